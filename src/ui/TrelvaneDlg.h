#pragma once

#include "platform/HeldMessages.h"
#include "recalc/RecalcView.h"
#include "recalc/Recalculator.h"
#include "survey/DensityBand.h"
#include "ui/ControlIds.h"
#include "ui/FirstShowDialog.h"

#include <QHash>
#include <QPointer>
#include <QRect>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPainter;
class QPushButton;
class QRadioButton;

// The one window of Trelvane: every input and result in a labelled box, the
// two lists of definitions, the menu, and the routing of each user action to
// the recalculation, the batch run and the other dialogs. Every number and
// decision comes from the core; the window moves values between its controls
// and the calculation record (DoDataExchange) and shows what the core
// computed.
//
// Controls carry object names after their identifiers ("edit1000",
// "list1033", "button1053", "check1037", "radio1027", "label1030"), the
// menu commands "action..." names, so tests and automation find them.
class TrelvaneDlg : public FirstShowDialog, public RecalcView {
    Q_OBJECT

public:
    explicit TrelvaneDlg(QWidget* parent = nullptr);
    ~TrelvaneDlg() override;

    // The calculation record; the start-up loads the persisted values into
    // it before the window opens and saves them after it has closed.
    CalcRecord& Record() { return m_Recalc.Record(); }

    // Moves every bound value between the controls and the record: save true
    // reads the controls, false writes them. A box that does not start with
    // a number stops a save with "Enter a number." and the focus on that box;
    // the fields after it keep their values and the result is false.
    bool DoDataExchange(bool save);

    // Fills both lists from the definitions folder, selects the remembered
    // names, and recalculates.
    void RefreshLists();

    void RecalcAndRedraw();

    // RecalcView: the recalculation reaches the controls only through these.
    bool ReadControls(CalcRecord& record) override;
    void ShowRecord(const CalcRecord& record) override;
    void ShowEnabled(const RecalcEnabled& enabled) override;
    void Redraw() override;

    // A rectangle given in dialog units as pixels in the window: x and
    // widths times 3/2, y and heights times 13/8, below the menu bar.
    QRect DialogRect(int x, int y, int width, int height) const;

    // The square of the zone plot in the window: ZONE_PLOT_RECT below the
    // menu bar at the window's first size, growing with the window.
    QRect ZonePlotRect() const;

    // The size of one square of the plot's grid ("square 2.1 m"), and where
    // the window writes it: in the plot's top-left corner, on the plot.
    QString GridLabel() const;
    QRect GridLabelRect() const;

    // The control with one of the identifiers of ui/ControlIds.h (or 1053,
    // the "New" button); nullptr for any other.
    QWidget* Control(int id) const;

    // The one line along the bottom of the window: why the results are not
    // current or the zone cannot be calculated, or what the last Run did;
    // empty otherwise.
    QString StatusText() const;

    // False while a box holds a text that is not a number: the results and
    // the plot shown are then those of earlier values, and show greyed.
    bool ResultsCurrent() const { return m_ResultsCurrent; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Escape does not close the window.
    void keyPressEvent(QKeyEvent* event) override;
    // Every way the window closes passes here: Exit and the close box.
    void done(int result) override;
    // The About entry of the system menu, where the platform has one.
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void CreateControls();
    // How much larger than the layout's own the plot's square is now, and
    // the parts that move as it grows: the texts below it, the status line.
    int PlotGrowth() const;
    void PlaceGrowingParts();
    void CreateMenu();
    void SetTabOrder();
    void AddAboutToSystemMenu();
    void ConnectHandlers();

    QLineEdit* AddEdit(int id, int x, int y);
    void AddLabels();
    QLineEdit* Edit(int id) const;
    QLabel* Label(int id) const;

    // One value of the exchange; false when a save met a box that is not a
    // number.
    bool ExchangeNumber(int id, double& field, bool save);
    void ExchangeText(int id, std::string& field, bool save);
    bool Exchange(CalcRecord& record, bool save);

    // The None entry, names, then presets marked as such; the remembered
    // name selects the first entry that begins with it.
    void FillList(QComboBox* list, const std::vector<std::string>& names, std::string& name,
                  const std::vector<std::string>& presets = {});

    // Opening and closing. OnDestroy keeps its long-standing name but runs as
    // the window closes, from done(), however it closes (OK, Escape, the close
    // box), while the controls still hold what the user left in them.
    void OnInitDialog() override;
    void OnDestroy();

    // Handlers, one per event, wired in ConnectHandlers.
    void OnExit();
    void OnRefresh();
    void OnRun();
    void OnOpenResults();
    void OnAbout();
    void OnHelp();
    void OnSelectCall(int index);
    void OnSelectDetector(int index);
    void OnRadioElevation();
    void OnRadioPressure();
    // Any number box changed as the user typed: recalculate once it holds a
    // number, mark the results not current while it does not.
    void OnBoxChanged(int id);
    void OnShape();
    void OnEnter();

    // The graph scale: choose one (0 .. 7) and recalculate; check the
    // chosen entry as the Options menu opens.
    void OnGraphScale(int scale);
    void OnUpdateGraphScale();
    // Writes the plot with its texts as a PNG image or an SVG drawing.
    void OnSavePlotAs();
    // Choose the data folder and the definitions folder in the folder chooser.
    void OnPathData();
    void OnPathDefinitions();
    // The two uncertainties of the level band (BandDlg).
    void OnUncertaintyBand();
    // The level band's settings as the run and the results window take them.
    BandSettings Band() const;
    // A new call from a measured distance: derive, apply, save, list.
    void OnNewBatCall();
    // Draws the zone in the plot area, at the end of every paint.
    void DrawZonePlot(QPainter& painter);

    // The first box, in exchange order, whose text is not a number; 0 when
    // every box holds one.
    int FirstNonNumberBox() const;
    // Greys the results while they are not current, and shows the status.
    void ShowCurrentState();
    void ShowStatusText();

    // Runs a recalculation the user did not give as a command (typing, a
    // list choice, a button): its messages are held for the status line.
    void Quietly(const std::function<void()>& work);
    // The focus left a box: what was held is shown in a box once.
    void OnBoxLeft();

    Recalculator m_Recalc{*this};

    int m_MenuHeight = 0;            // pixels above the dialog-unit area
    bool m_InExchange = false;       // notifications raised now are the exchange's own
    int m_KeepTextOf = 0;            // the box that keeps the user's text while it is read
    bool m_ResultsCurrent = true;    // the results shown are those of the boxes
    std::string m_RunOutcome;        // what the last Run did, for the status line
    std::vector<HeldMessage> m_Held; // messages of the last recalculation as the user typed
    bool m_HeldShown = false;        // they have been shown in a box once
    QSize m_DefaultSize;             // the layout's own size, the smallest
    std::vector<std::pair<QLabel*, QRect>> m_BelowPlot; // with their places at that size

    QHash<int, QWidget*> m_Controls;
    QComboBox* m_ListCall = nullptr;
    QComboBox* m_ListDetector = nullptr;
    QCheckBox* m_CheckShape = nullptr;
    QRadioButton* m_RadioElevation = nullptr;
    QRadioButton* m_RadioPressure = nullptr;
    QButtonGroup* m_RadioGroup = nullptr;
    QPushButton* m_ButtonNew = nullptr;
    QLabel* m_StatusLine = nullptr;

    QMenuBar* m_MenuBar = nullptr;
    QMenu* m_MenuOptions = nullptr;
    QAction* m_ActionOpenResults = nullptr;
    QAction* m_ActionSavePlot = nullptr;
    QAction* m_ActionExit = nullptr;
    QAction* m_ActionPathDefinitions = nullptr;
    QAction* m_ActionPathData = nullptr;
    QAction* m_ActionBand = nullptr;
    QAction* m_ActionScaleHeading = nullptr;
    std::vector<QAction*> m_ActionScale; // graph scale choices 0 .. 7
    QAction* m_ActionRefresh = nullptr;
    QAction* m_ActionRecalc = nullptr;
    QAction* m_ActionRun = nullptr;
    QAction* m_ActionAbout = nullptr;
    QAction* m_ActionHelp = nullptr;
};
