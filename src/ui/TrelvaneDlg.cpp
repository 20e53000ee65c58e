#include "ui/TrelvaneDlg.h"

#include "recalc/NewCallFlow.h"
#include "calc/PlotScale.h"
#include "files/BatCall.h"
#include "files/DefinitionList.h"
#include "files/Detector.h"
#include "files/Presets.h"
#include "platform/CNumeric.h"
#include "platform/FileDialog.h"
#include "platform/HeldMessages.h"
#include "platform/Messages.h"
#include "platform/Progress.h"
#include "platform/WaitCursor.h"
#include "platform/WarningList.h"
#include "recalc/CallProvenance.h"
#include "recalc/ResultBoxTexts.h"
#include "recalc/ZoneCaption.h"
#include "survey/BatchRun.h"
#include "survey/SurveyPath.h"
#include "ui/AboutDlg.h"
#include "ui/HelpDlg.h"
#include "ui/AppIcon.h"
#include "ui/DialogGetBat.h"
#include "ui/DialogUnits.h"
#include "ui/BandDlg.h"
#include "ui/ResultsWindow.h"
#include "ui/NumberBox.h"
#include "ui/SavePicture.h"
#include "ui/ZonePlot.h"
#include "ui/folderchooser/FolderChooser.h"
#include "platform/PathUtil.h"

#include "Version.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#ifdef Q_OS_WIN
#ifndef NOMINMAX // MinGW's C++ library defines it already
#define NOMINMAX
#endif
#include <windows.h>
#endif

using namespace trelvane;

namespace {

const char* const CAPTION = "Trelvane - for calculating bat detection volumes";
const char* const ACTIVITY_FILTER = "Activity Files (*_activity.txt)|*_activity.txt||";
const char* const RESULTS_FILTER = "Results Files (*_actdens.txt)|*_actdens.txt||";
const char* const SAVE_PLOT_NAME = "zone.png";
const char* const SAVE_PLOT_SUFFIX = "png";
const char* const PLOT_NOT_SAVED = "Cannot save the plot file";
const char* const PRESET_TIP =
    "A bat call preset installed with Trelvane: a species' published source level converted "
    "to dB re 1 \u00b5Pa at 1 cm. A call of this name in the definitions folder replaces it.";

// The window in dialog units, and the few sizes the controls share.
constexpr int DIALOG_WIDTH = 321;
constexpr int DIALOG_HEIGHT = 250;
constexpr int STATUS_TOP = 238; // the status line, the window's whole width below the rest
constexpr int STATUS_HEIGHT = 12;
constexpr int EDIT_WIDTH = 28;
constexpr int EDIT_HEIGHT = 12;
constexpr int LIST_HEIGHT = 13; // the closed list; the dropped part sizes itself
constexpr int CTL_NEW_BUTTON = 1053;
#ifdef Q_OS_WIN
// The About entry's command in the window's system menu.
constexpr unsigned IDM_ABOUTBOX = 0x0010;
#endif

// How much of the window's colour covers a plot that is not current.
constexpr int STALE_VEIL_ALPHA = 176;

const char* const GROUP_STYLE =
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 0.5em; padding: 0 2px; }";

// The fixed labels, each with the control it names (0: none); that control's
// accessible name is the label's caption, so a screen reader reads the box
// as the eye does. The four result labels start with their template
// captions, which the first exchange replaces.
struct Caption {
    int id; // 0 for a label nothing refers to
    const char* text;
    int x, y, width, height;
    int names;
};
const Caption CAPTIONS[] = {
    {0, "Elev (m)", 12, 20, 26, 8, CTL_ELEV},
    {0, "P (atmos)", 12, 36, 30, 8, CTL_P},
    {0, "T (C)", 101, 20, 16, 8, CTL_T},
    {0, "RH (%)", 101, 36, 23, 8, CTL_RH},
    {0, "F (kHz)", 247, 41, 24, 8, CTL_F},
    {0, "Abat (dB re 1uPa@1cm)", 193, 57, 78, 8, CTL_ABAT},
    {CTL_SENS_LABEL, "Sens Setting", 24, 86, 41, 8, CTL_SENS_SETTING},
    {0, "Diam (mm)", 55, 106, 34, 8, CTL_DIAM},
    {0, "Tdet (dB re 1uPa)", 55, 121, 57, 8, CTL_TDET},
    {0, "Vs (m per s)", 38, 149, 38, 8, CTL_VS},
    {0, "W (mm)", 38, 170, 25, 8, CTL_W},
    {0, "AA (dB per m)", 38, 191, 44, 8, CTL_AA},
    {0, "Se (dB)", 38, 212, 24, 8, CTL_SE},
    {CTL_ZONE_TEXT, "Zone of Reception from theory", 173, 77, 141, 8, 0},
    {CTL_DMAX_TEXT, "Dmax = ", 173, 213, 88, 8, 0},
    {CTL_VOL_TEXT, "Vol =", 173, 223, 88, 8, 0},
    {0, "Height =", 275, 213, 39, 8, 0},
    {CTL_HEIGHT_TEXT, "?", 275, 223, 39, 8, 0},
};

// The window's font: the user's sans-serif face at about the 8 points of
// the layout, as large as lets every caption fit the width the layout gives
// it. The layout's widths were made for a narrow face; a wider one is
// condensed first, and only then made smaller.
QFont FittedFont(QFont font)
{
    constexpr int largest = 11; // pixels: 8 points at 96 dots per inch
    constexpr int smallest = 8;
    const int stretches[] = {QFont::Unstretched, QFont::SemiCondensed, QFont::Condensed};
    for (int size = largest; size >= smallest; --size) {
        for (int stretch : stretches) {
            font.setPixelSize(size);
            font.setStretch(stretch);
            const QFontMetrics metrics(font);
            bool fits = true;
            for (const Caption& c : CAPTIONS)
                fits = fits && metrics.horizontalAdvance(QString::fromLatin1(c.text)) <=
                                   DialogUnitsX(c.width);
            if (fits)
                return font;
        }
    }
    return font;
}

// The graph scale items of the Options menu, choice 0 .. 7.
const char* const SCALE_ITEMS[LAST_SCALE_CHOICE + 1] = {
    "&Auto",       "&1m x 1m",     "&3m x 3m",     "10m &square",
    "30m s&quare", "100m squ&are", "300m squa&re", "1&km x 1km",
};

// The number boxes in the order of the exchange.
const int NUMBER_BOXES[] = {CTL_AA, CTL_F,  CTL_P,    CTL_RH,   CTL_SE, CTL_TDET,        CTL_ABAT,
                            CTL_T,  CTL_VS, CTL_DIAM, CTL_ELEV, CTL_W,  CTL_SENS_SETTING};

// The boxes the recalculation fills, read-only, each with how it rounds.
const std::pair<int, ResultBox> COMPUTED_BOXES[] = {{CTL_VS, ResultBox::SPEED_OF_SOUND},
                                                    {CTL_W, ResultBox::WAVELENGTH},
                                                    {CTL_AA, ResultBox::ABSORPTION},
                                                    {CTL_SE, ResultBox::EXCESS_LEVEL}};

const ResultBox* ComputedBox(int id)
{
    for (const auto& [box, kind] : COMPUTED_BOXES)
        if (box == id)
            return &kind;
    return nullptr;
}

// The controls that show each input and result the recalculation turns on
// and off.
const std::pair<int, bool RecalcEnabled::*> ENABLED_CONTROLS[] = {
    {CTL_SENS_LABEL, &RecalcEnabled::m_SensSetting},
    {CTL_SENS_SETTING, &RecalcEnabled::m_SensSetting},
    {CTL_SHAPE, &RecalcEnabled::m_UsePolar},
    {CTL_TDET, &RecalcEnabled::m_Tdet},
    {CTL_DIAM, &RecalcEnabled::m_Diam},
    {CTL_F, &RecalcEnabled::m_F},
    {CTL_ABAT, &RecalcEnabled::m_Abat},
    {CTL_P, &RecalcEnabled::m_P},
    {CTL_ELEV, &RecalcEnabled::m_Elev},
    {CTL_VS, &RecalcEnabled::m_Vs},
    {CTL_AA, &RecalcEnabled::m_AA},
    {CTL_W, &RecalcEnabled::m_W},
    {CTL_SE, &RecalcEnabled::m_Se},
    {CTL_DMAX_TEXT, &RecalcEnabled::m_DmaxText},
    {CTL_VOL_TEXT, &RecalcEnabled::m_VolText}};

// What shows greyed while the results are not those of the boxes.
const int RESULTS[] = {CTL_VS,        CTL_W,         CTL_AA,       CTL_SE,
                       CTL_ZONE_TEXT, CTL_DMAX_TEXT, CTL_VOL_TEXT, CTL_HEIGHT_TEXT};

// The caption that names a box.
QString BoxCaption(int id)
{
    for (const Caption& c : CAPTIONS)
        if (c.names == id)
            return QString::fromLatin1(c.text);
    return QString();
}

void SetTextIfDifferent(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

TrelvaneDlg::TrelvaneDlg(QWidget* parent)
    : FirstShowDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                  Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("TrelvaneDlg"));
    setWindowTitle(QString::fromLatin1(CAPTION));
    setWindowIcon(AppIcon());
    setFont(FittedFont(font()));

    CreateMenu();
    CreateControls();
    SetTabOrder();
    ConnectHandlers();

    // The layout's own size is the smallest; a larger window gives the
    // room to the plot.
    const QRect all = DialogRect(0, 0, DIALOG_WIDTH, DIALOG_HEIGHT);
    m_DefaultSize = QSize(all.width(), all.bottom() + 1);
    setMinimumSize(m_DefaultSize);
    resize(m_DefaultSize);
    setSizeGripEnabled(true);
    PlaceGrowingParts();
}

TrelvaneDlg::~TrelvaneDlg() = default;

QRect TrelvaneDlg::DialogRect(int x, int y, int width, int height) const
{
    return DialogUnitRect(x, y, width, height).translated(0, m_MenuHeight);
}

int TrelvaneDlg::PlotGrowth() const
{
    return std::max(0,
                    std::min(width() - m_DefaultSize.width(), height() - m_DefaultSize.height()));
}

QRect TrelvaneDlg::ZonePlotRect() const
{
    const int growth = PlotGrowth();
    return ZONE_PLOT_RECT.translated(0, m_MenuHeight).adjusted(0, 0, growth, growth);
}

void TrelvaneDlg::PlaceGrowingParts()
{
    m_MenuBar->setGeometry(0, 0, width(), m_MenuHeight);
    const int growth = PlotGrowth();
    for (const auto& [label, rect] : m_BelowPlot)
        label->setGeometry(
            rect.translated(rect.left() > ZONE_PLOT_RECT.center().x() ? growth : 0, growth));
    // The status line keeps the window's whole width and its bottom edge.
    const QRect status = DialogRect(0, STATUS_TOP, DIALOG_WIDTH, STATUS_HEIGHT);
    m_StatusLine->setGeometry(0, height() - (m_DefaultSize.height() - status.top()), width(),
                              status.height());
    ShowStatusText();
}

void TrelvaneDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceGrowingParts();
    update();
}

QWidget* TrelvaneDlg::Control(int id) const
{
    return m_Controls.value(id, nullptr);
}

QLineEdit* TrelvaneDlg::Edit(int id) const
{
    return static_cast<QLineEdit*>(Control(id));
}

QLabel* TrelvaneDlg::Label(int id) const
{
    return static_cast<QLabel*>(Control(id));
}

void TrelvaneDlg::CreateMenu()
{
    m_MenuBar = new QMenuBar(this);
    m_MenuBar->setObjectName(QStringLiteral("menuBar"));

    QMenu* file = m_MenuBar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("menuFile"));
    m_ActionOpenResults = file->addAction(tr("Open &Results..."));
    m_ActionOpenResults->setObjectName(QStringLiteral("actionOpenResults"));
    m_ActionSavePlot = file->addAction(tr("Save Plot &As..."));
    m_ActionSavePlot->setObjectName(QStringLiteral("actionSavePlotAs"));
    file->addSeparator();
    m_ActionExit = file->addAction(tr("E&xit"));
    m_ActionExit->setObjectName(QStringLiteral("actionExit"));

    m_MenuOptions = m_MenuBar->addMenu(tr("&Options"));
    m_MenuOptions->setObjectName(QStringLiteral("menuOptions"));
    m_ActionPathDefinitions = m_MenuOptions->addAction(tr("&Path for Definition files"));
    m_ActionPathDefinitions->setObjectName(QStringLiteral("actionPathDefinitions"));
    m_ActionPathData = m_MenuOptions->addAction(tr("Path for &Data files"));
    m_ActionPathData->setObjectName(QStringLiteral("actionPathData"));
    m_ActionBand = m_MenuOptions->addAction(tr("Uncertainty &Band..."));
    m_ActionBand->setObjectName(QStringLiteral("actionUncertaintyBand"));
    m_MenuOptions->addSeparator();
    m_ActionScaleHeading = m_MenuOptions->addAction(tr("Graph Scale:"));
    m_ActionScaleHeading->setObjectName(QStringLiteral("actionGraphScaleHeading"));
    m_ActionScaleHeading->setEnabled(false);
    for (int scale = FITTED_SCALE_CHOICE; scale <= LAST_SCALE_CHOICE; ++scale) {
        QAction* action = m_MenuOptions->addAction(tr(SCALE_ITEMS[scale]));
        action->setObjectName(QStringLiteral("actionGraphScale%1").arg(scale));
        action->setCheckable(true);
        m_ActionScale.push_back(action);
    }

    m_ActionRefresh = m_MenuBar->addAction(tr("R&efresh"));
    m_ActionRefresh->setObjectName(QStringLiteral("actionRefresh"));
    m_ActionRecalc = m_MenuBar->addAction(tr("Re&Calc"));
    m_ActionRecalc->setObjectName(QStringLiteral("actionRecalc"));
    m_ActionRun = m_MenuBar->addAction(tr("&Run"));
    m_ActionRun->setObjectName(QStringLiteral("actionRun"));

    QMenu* help = m_MenuBar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("menuHelp"));
    m_ActionHelp = help->addAction(tr("Trelvane &Help"));
    m_ActionHelp->setObjectName(QStringLiteral("actionHelp"));
    m_ActionHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // The About entry belongs in the window's system menu. Windows has one
    // (AddAboutToSystemMenu puts it there); other window managers offer no
    // place in theirs, so there it joins the Help menu.
    m_ActionAbout = new QAction(tr("&About Trelvane..."), this);
    m_ActionAbout->setObjectName(QStringLiteral("actionAbout"));
#ifndef Q_OS_WIN
    help->addAction(m_ActionAbout);
#endif

    m_MenuHeight = m_MenuBar->isNativeMenuBar() ? 0 : m_MenuBar->sizeHint().height();
}

QLineEdit* TrelvaneDlg::AddEdit(int id, int x, int y)
{
    auto* edit = ComputedBox(id) ? new ResultBoxEdit(this) : new QLineEdit(this);
    edit->setObjectName(QStringLiteral("edit%1").arg(id));
    edit->setGeometry(DialogRect(x, y, EDIT_WIDTH, EDIT_HEIGHT));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_Controls.insert(id, edit);
    return edit;
}

void TrelvaneDlg::AddLabels()
{
    for (const Caption& c : CAPTIONS) {
        auto* label = new QLabel(QString::fromLatin1(c.text), this);
        label->setGeometry(DialogRect(c.x, c.y, c.width, c.height));
        if (c.id > 0) {
            label->setObjectName(QStringLiteral("label%1").arg(c.id));
            m_Controls.insert(c.id, label);
        }
        if (c.names > 0)
            Control(c.names)->setAccessibleName(label->text());
        if (c.y >= 213 && c.x >= 173) // the texts below the plot
            m_BelowPlot.emplace_back(label, label->geometry());
    }
}

void TrelvaneDlg::CreateControls()
{
    // Group boxes first, so the controls they frame lie above them.
    auto group = [this](const char* caption, int x, int y, int w, int h) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), this);
        box->setGeometry(DialogRect(x, y, w, h));
        // The layout puts the frame's top line through the middle of the
        // caption; most styles draw it below the caption, on the controls.
        box->setStyleSheet(QString::fromLatin1(GROUP_STYLE));
        return box;
    };
    group("Weather", 7, 7, 152, 47);
    const QGroupBox* callGroup = group("BatCall", 173, 7, 136, 67);
    const QGroupBox* detectorGroup = group("Detector", 7, 56, 152, 82);

    // Weather.
    AddEdit(CTL_ELEV, 43, 18);
    m_RadioElevation = new QRadioButton(this);
    m_RadioElevation->setObjectName(QStringLiteral("radio%1").arg(CTL_RADIO_ELEVATION));
    m_RadioElevation->setGeometry(DialogRect(75, 21, 16, 8));
    m_RadioElevation->setAccessibleName(tr("Elevation input"));
    AddEdit(CTL_P, 43, 34);
    m_RadioPressure = new QRadioButton(this);
    m_RadioPressure->setObjectName(QStringLiteral("radio%1").arg(CTL_RADIO_PRESSURE));
    m_RadioPressure->setGeometry(DialogRect(75, 37, 16, 8));
    m_RadioPressure->setAccessibleName(tr("Pressure input"));
    m_RadioGroup = new QButtonGroup(this);
    m_RadioGroup->addButton(m_RadioElevation, 0);
    m_RadioGroup->addButton(m_RadioPressure, 1);
    m_Controls.insert(CTL_RADIO_ELEVATION, m_RadioElevation);
    m_Controls.insert(CTL_RADIO_PRESSURE, m_RadioPressure);
    AddEdit(CTL_T, 125, 18);
    AddEdit(CTL_RH, 125, 33);

    // Bat call.
    m_ListCall = new QComboBox(this);
    m_ListCall->setObjectName(QStringLiteral("list%1").arg(CTL_CALL_LIST));
    m_ListCall->setGeometry(DialogRect(180, 18, 123, LIST_HEIGHT));
    m_ListCall->setAccessibleName(callGroup->title());
    m_Controls.insert(CTL_CALL_LIST, m_ListCall);
    m_ButtonNew = new QPushButton(tr("New"), this);
    m_ButtonNew->setObjectName(QStringLiteral("button%1").arg(CTL_NEW_BUTTON));
    m_ButtonNew->setGeometry(DialogRect(180, 38, 50, 14));
    // Enter recalculates wherever the focus is, except on this button.
    m_ButtonNew->setAutoDefault(false);
    m_Controls.insert(CTL_NEW_BUTTON, m_ButtonNew);
    AddEdit(CTL_F, 273, 39);
    AddEdit(CTL_ABAT, 273, 55);

    // Detector.
    m_ListDetector = new QComboBox(this);
    m_ListDetector->setObjectName(QStringLiteral("list%1").arg(CTL_DETECTOR_LIST));
    m_ListDetector->setGeometry(DialogRect(20, 67, 126, LIST_HEIGHT));
    m_ListDetector->setAccessibleName(detectorGroup->title());
    m_Controls.insert(CTL_DETECTOR_LIST, m_ListDetector);
    AddEdit(CTL_SENS_SETTING, 67, 84);
    m_CheckShape = new QCheckBox(tr("Shape"), this);
    m_CheckShape->setObjectName(QStringLiteral("check%1").arg(CTL_SHAPE));
    m_CheckShape->setGeometry(DialogRect(108, 85, 37, 10));
    m_Controls.insert(CTL_SHAPE, m_CheckShape);
    AddEdit(CTL_DIAM, 114, 103);
    AddEdit(CTL_TDET, 114, 119);

    // Derived quantities.
    AddEdit(CTL_VS, 87, 147);
    AddEdit(CTL_W, 87, 168);
    AddEdit(CTL_AA, 87, 189);
    AddEdit(CTL_SE, 87, 210);

    // Every label last: the boxes they name exist by now.
    AddLabels();

    m_StatusLine = new QLabel(this);
    m_StatusLine->setObjectName(QStringLiteral("statusLine"));
    m_StatusLine->setGeometry(DialogRect(0, STATUS_TOP, DIALOG_WIDTH, STATUS_HEIGHT));
    m_StatusLine->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_StatusLine->setTextFormat(Qt::PlainText);
    // Read out by its text, as the eye reads it.
    m_StatusLine->setAccessibleDescription(tr("Status line"));
    m_StatusLine->setIndent(4);
}

void TrelvaneDlg::SetTabOrder()
{
    // As the eye reads the window: group by group, each down its columns,
    // every input before the computed values below them.
    const int order[] = {CTL_ELEV,
                         CTL_RADIO_ELEVATION,
                         CTL_P,
                         CTL_RADIO_PRESSURE,
                         CTL_T,
                         CTL_RH,
                         CTL_CALL_LIST,
                         CTL_NEW_BUTTON,
                         CTL_F,
                         CTL_ABAT,
                         CTL_DETECTOR_LIST,
                         CTL_SENS_SETTING,
                         CTL_SHAPE,
                         CTL_DIAM,
                         CTL_TDET,
                         CTL_VS,
                         CTL_W,
                         CTL_AA,
                         CTL_SE};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(Control(order[i]), Control(order[i + 1]));
}

void TrelvaneDlg::ConnectHandlers()
{
    connect(m_ActionOpenResults, &QAction::triggered, this, &TrelvaneDlg::OnOpenResults);
    connect(m_ActionSavePlot, &QAction::triggered, this, &TrelvaneDlg::OnSavePlotAs);
    connect(m_ActionExit, &QAction::triggered, this, &TrelvaneDlg::OnExit);
    connect(m_ActionPathDefinitions, &QAction::triggered, this, &TrelvaneDlg::OnPathDefinitions);
    connect(m_ActionPathData, &QAction::triggered, this, &TrelvaneDlg::OnPathData);
    connect(m_ActionBand, &QAction::triggered, this, &TrelvaneDlg::OnUncertaintyBand);
    for (int scale = FITTED_SCALE_CHOICE; scale <= LAST_SCALE_CHOICE; ++scale)
        connect(m_ActionScale[scale], &QAction::triggered, this,
                [this, scale] { OnGraphScale(scale); });
    connect(m_MenuOptions, &QMenu::aboutToShow, this, &TrelvaneDlg::OnUpdateGraphScale);
    connect(m_ActionRefresh, &QAction::triggered, this, &TrelvaneDlg::OnRefresh);
    connect(m_ActionRecalc, &QAction::triggered, this, &TrelvaneDlg::RecalcAndRedraw);
    connect(m_ActionRun, &QAction::triggered, this, &TrelvaneDlg::OnRun);
    connect(m_ActionAbout, &QAction::triggered, this, &TrelvaneDlg::OnAbout);
    connect(m_ActionHelp, &QAction::triggered, this, &TrelvaneDlg::OnHelp);
    // activated, not currentIndexChanged: only the user's choice counts,
    // never the list being filled.
    connect(m_ListDetector, &QComboBox::activated, this, &TrelvaneDlg::OnSelectDetector);
    connect(m_ListCall, &QComboBox::activated, this, &TrelvaneDlg::OnSelectCall);
    connect(m_RadioElevation, &QRadioButton::clicked, this, &TrelvaneDlg::OnRadioElevation);
    connect(m_RadioPressure, &QRadioButton::clicked, this, &TrelvaneDlg::OnRadioPressure);
    for (int id : NUMBER_BOXES) {
        if (ComputedBox(id))
            continue; // read-only: only the exchange changes them
        connect(Edit(id), &QLineEdit::textChanged, this, [this, id] { OnBoxChanged(id); });
        // After the focus has settled, so a box shown then does not fight
        // the move, and after an Enter has run its own recalculation.
        connect(Edit(id), &QLineEdit::editingFinished, this,
                [this] { QTimer::singleShot(0, this, &TrelvaneDlg::OnBoxLeft); });
    }
    connect(m_CheckShape, &QCheckBox::clicked, this, &TrelvaneDlg::OnShape);
    connect(m_ButtonNew, &QPushButton::clicked, this, &TrelvaneDlg::OnNewBatCall);
}

// --- data exchange -------------------------------------------------------------

bool TrelvaneDlg::ExchangeNumber(int id, double& field, bool save)
{
    QLineEdit* edit = Edit(id);
    if (const ResultBox* kind = ComputedBox(id)) {
        auto* box = static_cast<ResultBoxEdit*>(edit);
        // Read back whole, never as rounded for the eye.
        if (save) {
            double value = 0;
            if (ReadNumberText(box->FullText(), value))
                field = value;
        } else {
            box->SetValue(QString::fromStdString(ResultBoxText(*kind, field)),
                          QString::fromStdString(FullValueText(field)));
        }
        return true;
    }
    if (save) {
        return ReadNumberBox(edit, field);
    }
    if (id == m_KeepTextOf)
        return true;
    const QString text = QString::fromStdString(FullValueText(field));
    if (edit->text() != text) {
        edit->setText(text);
        // A number longer than its box shows its leading digits, as a
        // written number is read, unless the user is typing in the box.
        if (!edit->hasFocus())
            edit->setCursorPosition(0);
    }
    return true;
}

void TrelvaneDlg::ExchangeText(int id, std::string& field, bool save)
{
    QLabel* label = Label(id);
    if (save)
        field = label->text().toStdString();
    else
        SetTextIfDifferent(label, QString::fromStdString(field));
}

bool TrelvaneDlg::Exchange(CalcRecord& r, bool save)
{
    const QScopedValueRollback<bool> exchanging(m_InExchange, true);
    if (!ExchangeNumber(CTL_AA, r.m_AA, save) || !ExchangeNumber(CTL_F, r.m_F, save) ||
        !ExchangeNumber(CTL_P, r.m_P, save) || !ExchangeNumber(CTL_RH, r.m_RH, save) ||
        !ExchangeNumber(CTL_SE, r.m_Se, save) || !ExchangeNumber(CTL_TDET, r.m_Tdet, save) ||
        !ExchangeNumber(CTL_ABAT, r.m_Abat, save) || !ExchangeNumber(CTL_T, r.m_T, save) ||
        !ExchangeNumber(CTL_VS, r.m_Vs, save) || !ExchangeNumber(CTL_DIAM, r.m_Diam, save) ||
        !ExchangeNumber(CTL_ELEV, r.m_Elev, save) || !ExchangeNumber(CTL_W, r.m_W, save))
        return false;

    if (save)
        r.m_UsePolar = m_CheckShape->isChecked() ? 1 : 0;
    else
        m_CheckShape->setChecked(r.m_UsePolar != 0);

    if (!ExchangeNumber(CTL_SENS_SETTING, r.m_SensSetting, save))
        return false;

    if (save) {
        r.m_UseP = m_RadioGroup->checkedId();
    } else if (r.m_UseP == 0 || r.m_UseP == 1) {
        m_RadioGroup->button(r.m_UseP)->setChecked(true);
    } else {
        // Neither button: an exclusive group cannot uncheck its last one.
        m_RadioGroup->setExclusive(false);
        m_RadioElevation->setChecked(false);
        m_RadioPressure->setChecked(false);
        m_RadioGroup->setExclusive(true);
    }

    ExchangeText(CTL_DMAX_TEXT, r.m_DmaxText, save);
    ExchangeText(CTL_VOL_TEXT, r.m_VolText, save);
    ExchangeText(CTL_ZONE_TEXT, r.m_ZoneText, save);
    ExchangeText(CTL_HEIGHT_TEXT, r.m_HeightText, save);
    return true;
}

bool TrelvaneDlg::DoDataExchange(bool save)
{
    return Exchange(Record(), save);
}

bool TrelvaneDlg::ReadControls(CalcRecord& record)
{
    return Exchange(record, true);
}

void TrelvaneDlg::ShowRecord(const CalcRecord& record)
{
    // A load only reads the record; the exchange takes it by reference for
    // both directions.
    Exchange(const_cast<CalcRecord&>(record), false);
}

void TrelvaneDlg::ShowEnabled(const RecalcEnabled& enabled)
{
    for (const auto& [id, field] : ENABLED_CONTROLS)
        Control(id)->setEnabled(enabled.*field);
}

void TrelvaneDlg::Redraw()
{
    ShowCurrentState();
    repaint();
}

int TrelvaneDlg::FirstNonNumberBox() const
{
    double value = 0;
    for (int id : NUMBER_BOXES)
        if (!ReadNumberText(Edit(id)->text(), value))
            return id;
    return 0;
}

void TrelvaneDlg::ShowCurrentState()
{
    const bool current = FirstNonNumberBox() == 0;
    if (current != m_ResultsCurrent) {
        m_ResultsCurrent = current;
        // Greyed as disabled text is, but still enabled: a box being
        // mended keeps the focus. A palette without roles of its own gives
        // the window's colours back.
        QPalette shades;
        if (!current) {
            for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
                shades.setColor(role, palette().color(QPalette::Disabled, role));
        }
        for (int id : RESULTS)
            Control(id)->setPalette(shades);
    }
    ShowStatusText();
}

void TrelvaneDlg::ShowStatusText()
{
    const QString status = StatusText();
    // A text longer than the line ends in "..."; the tip, and a screen
    // reader, have it whole.
    const int room = m_StatusLine->contentsRect().width() - 2 * m_StatusLine->indent();
    SetTextIfDifferent(m_StatusLine,
                       m_StatusLine->fontMetrics().elidedText(status, Qt::ElideRight, room));
    m_StatusLine->setToolTip(status);
    m_StatusLine->setAccessibleName(status);
}

QString TrelvaneDlg::StatusText() const
{
    if (const int id = FirstNonNumberBox())
        return tr("Results not current: %1 does not hold a number").arg(BoxCaption(id));
    // What a recalculation as the user typed could not say in a box.
    for (const HeldMessage& held : m_Held)
        if (!held.m_Warning)
            return QString::fromStdString(HeldMessageLine(held));
    if (!m_Recalc.Record().m_ZoneValid && !m_Recalc.FailReason().empty())
        return QString::fromStdString(m_Recalc.FailReason());
    // An implausible input stays in view until it is mended.
    if (!m_Recalc.Warnings().empty())
        return QString::fromStdString(m_Recalc.WarningLine());
    for (const HeldMessage& held : m_Held)
        return QString::fromStdString(HeldMessageLine(held));
    return QString::fromStdString(m_RunOutcome);
}

// --- lists -----------------------------------------------------------------------

void TrelvaneDlg::FillList(QComboBox* list, const std::vector<std::string>& names,
                           std::string& name, const std::vector<std::string>& presets)
{
    std::vector<std::string> entries;
    entries.reserve(names.size() + presets.size() + 1);
    entries.emplace_back(NONE_ENTRY);
    entries.insert(entries.end(), names.begin(), names.end());
    entries.insert(entries.end(), presets.begin(), presets.end());

    list->clear();
    // Each entry carries its name; a preset's text is marked as one.
    const std::size_t firstPreset = names.size() + 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QString entry = QString::fromStdString(entries[i]);
        if (i < firstPreset) {
            list->addItem(entry, entry);
            continue;
        }
        list->addItem(entry + QString::fromLatin1(PRESET_MARK), entry);
        list->setItemData(static_cast<int>(i), QString::fromUtf8(PRESET_TIP), Qt::ToolTipRole);
    }
    // The remembered name stays as it was when an entry begins with it.
    int index = FindEntryByPrefix(entries, name);
    if (index < 0) {
        name = NONE_ENTRY;
        index = 0;
    }
    list->setCurrentIndex(index);
}

void TrelvaneDlg::RefreshLists()
{
    CalcRecord& r = Record();
    FillList(m_ListDetector, ListDefinitionNames(r.m_PathDefinitions, DETECTOR_SUFFIX),
             r.m_NameDetector);
    // The folder's own calls, then the presets they leave: a call of a
    // preset's name in the folder is the one a load finds.
    const std::vector<std::string> calls = ListDefinitionNames(r.m_PathDefinitions, BATCALL_SUFFIX);
    FillList(m_ListCall, calls, r.m_NameCall, UnshadowedPresets(calls));
    RecalcAndRedraw();
}

void TrelvaneDlg::RecalcAndRedraw()
{
    // A command: its messages are shown as boxes, and the status line
    // keeps the first of them.
    m_Held.clear();
    m_HeldShown = true;
    {
        HeldMessages shown(m_Held, true);
        m_Recalc.RecalcAndRedraw();
    }
    ShowCurrentState();
}

void TrelvaneDlg::Quietly(const std::function<void()>& work)
{
    m_Held.clear();
    m_HeldShown = false;
    {
        HeldMessages hold(m_Held);
        work();
    }
    ShowCurrentState();
}

void TrelvaneDlg::OnBoxLeft()
{
    // A value the user has finished with and that cannot be used is said
    // in a box once; while typing, the status line said it. Not when the
    // focus went to another window, nor under a box or dialog of ours.
    if (m_HeldShown || !isActiveWindow() ||
        (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this))
        return;
    const std::vector<HeldMessage> held = m_Held;
    m_HeldShown = true;
    for (const HeldMessage& message : held)
        if (!message.m_Warning)
            ShowMessage(message.m_Text, message.m_Location);
}

// --- opening and closing -----------------------------------------------------------

void TrelvaneDlg::AddAboutToSystemMenu()
{
#ifdef Q_OS_WIN
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE);
    if (!menu)
        return;
    const std::wstring text = m_ActionAbout->text().toStdWString();
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, text.c_str());
#endif
}

bool TrelvaneDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
#ifdef Q_OS_WIN
    // The system menu's About entry; the low four bits of a system command
    // are the system's own.
    const MSG* msg = static_cast<const MSG*>(message);
    if (eventType == "windows_generic_MSG" && msg->message == WM_SYSCOMMAND &&
        (msg->wParam & 0xFFF0) == IDM_ABOUTBOX) {
        m_ActionAbout->trigger();
        *result = 0;
        return true;
    }
#endif
    return QDialog::nativeEvent(eventType, message, result);
}

void TrelvaneDlg::OnInitDialog()
{
    AddAboutToSystemMenu();
    m_Recalc.TakeOwnValues();
    DoDataExchange(false);
    // The window opens without a box in front of it: why there is no zone
    // is on its status line.
    Quietly([this] { RefreshLists(); });
    Edit(CTL_T)->setFocus(Qt::OtherFocusReason);
}

void TrelvaneDlg::done(int result)
{
    OnDestroy();
    QDialog::done(result);
}

void TrelvaneDlg::OnDestroy()
{
    m_Recalc.KeepOwnValues();
}

// --- handlers ----------------------------------------------------------------------

void TrelvaneDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape would close the window, and every results and Help window
    // with it, at one key: the window is left with File > Exit or its close
    // box only.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (focusWidget() == m_ButtonNew)
            m_ButtonNew->click();
        else
            OnEnter();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TrelvaneDlg::OnEnter()
{
    RecalcAndRedraw();
}

void TrelvaneDlg::OnExit()
{
    if (DoDataExchange(true))
        accept();
}

void TrelvaneDlg::OnRefresh()
{
    RefreshLists();
}

namespace {

// What only the window does for a run: the question as a Yes/No box, and
// the wait cursor and the progress dialog with its Cancel button while the
// periods are read and written.
class WindowRunHost final : public RunHost {
public:
    bool UseDetectorTable(const std::string& question) override { return AskYesNo(question); }
    void BeginWork() override
    {
        m_Wait.emplace();
        m_Progress.emplace();
    }
    bool ReportWork(double share) override { return m_Progress->Report(share); }
    void EndWork() override
    {
        m_Progress.reset();
        m_Wait.reset();
    }

private:
    std::optional<WaitCursor> m_Wait;
    std::optional<Progress> m_Progress;
};

} // namespace

void TrelvaneDlg::OnRun()
{
    CalcRecord& r = Record();
    const std::string initial =
        r.m_RunFilePath.empty() ? r.m_PathData + "*" + ACTIVITY_SUFFIX : r.m_RunFilePath;
    std::string path;
    std::string name;
    // A cancelled file dialog changes nothing, the status line included.
    if (!ChooseOpenFile(ACTIVITY_FILTER, initial, path, name))
        return;
    // Remembered before any check, so a run that fails still offers this file
    // next time.
    r.m_RunFilePath = path;

    // A survey with many slips would otherwise stop the run with a box for
    // each; they are shown together once it ends (the run's summary
    // counts them for the status line).
    WarningList warnings;
    RunRequest request;
    request.activityFile = path;
    request.definitions = r.m_PathDefinitions;
    request.band = Band();
    request.programVersion = TRELVANE_VERSION; // recorded with the results
    WindowRunHost host;
    const RunReport report = RunSurvey(request, host);
    m_RunOutcome = RunSummaryText(report.summary);
    // A run that failed before its output leaves the reason it gave.
    if (report.summary.GetOutcome() == RunSummary::FAILED && !report.stop.text.empty())
        m_RunOutcome = "Run failed: " + HeldMessageLine({report.stop.text, report.stop.location});
    ShowCurrentState();
    warnings.ShowOnce();
    ResultsWindow::ShowRunResults(report.written, this, Band(), r.m_PathDefinitions);
}

void TrelvaneDlg::OnOpenResults()
{
    std::string path;
    std::string name;
    if (ChooseOpenFile(RESULTS_FILTER,
                       ResultsWindow::DialogStart(Record().m_RunFilePath, Record().m_PathData),
                       path, name))
        ResultsWindow::Open(path, this, Band(), Record().m_PathDefinitions);
}

void TrelvaneDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void TrelvaneDlg::OnHelp()
{
    // One guide window, brought to the front when it is already open.
    HelpDlg::ShowGuide(this);
}

// A choice in the window recalculates as typing does: why the zone cannot be
// calculated goes to the status line, not into a box.
void TrelvaneDlg::OnSelectCall(int index)
{
    // The item's data is the name the engine loads: a preset's entry reads
    // "NAME (preset)".
    const std::string name = m_ListCall->itemData(index).toString().toStdString();
    Quietly([&] { m_Recalc.OnSelectCall(name); });
}

void TrelvaneDlg::OnSelectDetector(int index)
{
    const std::string name = m_ListDetector->itemData(index).toString().toStdString();
    Quietly([&] { m_Recalc.OnSelectDetector(name); });
}

void TrelvaneDlg::OnRadioElevation()
{
    Quietly([this] { m_Recalc.OnRadioElevation(); });
}

void TrelvaneDlg::OnRadioPressure()
{
    Quietly([this] { m_Recalc.OnRadioPressure(); });
}

void TrelvaneDlg::OnBoxChanged(int id)
{
    if (m_InExchange)
        return;
    // A text on its way to a number ("", "-", ".", "1e") or any other text
    // that is not one leaves the results greyed, with the reason in the
    // status line, and no message while the user types. A number
    // recalculates at once but keeps the user's text, so "1." can become
    // "1.5"; a computed box shows the computed value again.
    if (FirstNonNumberBox() != 0) {
        ShowCurrentState();
        update();
        return;
    }
    const QScopedValueRollback<int> keep(m_KeepTextOf, id);
    Quietly([this, id] {
        if (id == CTL_ELEV)
            m_Recalc.OnChangeElev();
        else
            m_Recalc.RecalcAndRedraw();
    });
}

void TrelvaneDlg::OnShape()
{
    Quietly([this] { m_Recalc.OnShape(); });
}

void TrelvaneDlg::OnGraphScale(int scale)
{
    Record().m_Scale = scale;
    // The triggered entry has toggled its own mark; the menu shows the
    // chosen one only, whenever it opens or stays open.
    OnUpdateGraphScale();
    Quietly([this] { m_Recalc.RecalcAndRedraw(); });
}

void TrelvaneDlg::OnUpdateGraphScale()
{
    const int chosen = Record().m_Scale;
    for (int scale = FITTED_SCALE_CHOICE; scale <= LAST_SCALE_CHOICE; ++scale)
        m_ActionScale[scale]->setChecked(scale == chosen);
}

void TrelvaneDlg::OnSavePlotAs()
{
    // A picture of earlier values than the boxes hold is never saved.
    if (const int id = FirstNonNumberBox()) {
        double value = 0;
        ReadNumberBox(Edit(id), value);
        return;
    }
    std::string path;
    const std::string start = Record().m_PathData + SAVE_PLOT_NAME;
    if (!ChooseSaveFile(PICTURE_FILTER, start, SAVE_PLOT_SUFFIX, path))
        return;
    if (!SaveZoneReport(QString::fromStdString(path), Record(), palette()))
        ShowMessage(PLOT_NOT_SAVED);
}

// Lets the user choose a folder for one of the two folder commands; true
// when the folder is now another one.
static bool ChooseFolder(QWidget* parent, const char* title, std::string& folder)
{
    FolderChooser chooser(parent);
    chooser.m_Title = title;
    chooser.m_ChosenPath = folder;
    if (chooser.exec() != QDialog::Accepted)
        return false;
    const std::string chosen = AddTrailingBackslash(chooser.m_ChosenPath);
    if (chosen == folder)
        return false;
    folder = chosen;
    return true;
}

void TrelvaneDlg::OnPathData()
{
    // The next Run starts in the new folder, not in that of the last run.
    if (ChooseFolder(this, "Select Path to Activity files ", m_Recalc.Record().m_PathData))
        Record().m_RunFilePath.clear();
}

void TrelvaneDlg::OnPathDefinitions()
{
    // The lists offer the new folder's definitions at once: a name from the
    // old folder would only fail to open.
    if (ChooseFolder(this, "Select Path to definition files ", m_Recalc.Record().m_PathDefinitions))
        RefreshLists();
}

void TrelvaneDlg::OnUncertaintyBand()
{
    const BandSettings band = Band();
    BandDlg dialog(band.m_SigmaLevel, band.m_SigmaThreshold, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Record().m_SigmaLevel = dialog.SigmaLevel();
    Record().m_SigmaThreshold = dialog.SigmaThreshold();
}

BandSettings TrelvaneDlg::Band() const
{
    // Settings edited by hand may hold anything: the band takes the range.
    BandSettings band;
    band.m_SigmaLevel = std::clamp(m_Recalc.Record().m_SigmaLevel, 0.0, MAX_SIGMA);
    band.m_SigmaThreshold = std::clamp(m_Recalc.Record().m_SigmaThreshold, 0.0, MAX_SIGMA);
    return band;
}

void TrelvaneDlg::OnNewBatCall()
{
    CalcRecord& r = Record();
    // The dialog shows, and the derivation uses, what the boxes hold now;
    // a box that is not a number has been reported and stops here.
    if (!DoDataExchange(true))
        return;

    DialogGetBat dialog(r, this);
    dialog.m_UseElevation = r.m_UseP == 0 ? 1 : 0;
    dialog.m_PressOrElev = r.m_UseP == 0 ? r.m_Elev : r.m_P;
    dialog.m_Freq = r.m_F;
    dialog.m_Humid = r.m_RH;
    dialog.m_Temp = r.m_T;
    dialog.m_Thresh = r.m_Tdet;
    dialog.m_Dmax = 0;
    dialog.m_NewName.clear();
    // OK is taken only once the distance and the name have been accepted
    // and the amplitude derived (CheckNewCall).
    if (dialog.exec() != QDialog::Accepted)
        return;

    const std::string name = dialog.m_NewName;
    const double amplitude = dialog.m_Amplitude;
    // From the record as the dialog saw it, before the None entry takes over.
    const std::vector<std::string> provenance =
        NewCallProvenance(r, dialog.Input(), amplitude, TodayText());

    // The new amplitude becomes the user's own call, shown through the None
    // entry.
    m_ListCall->setCurrentIndex(0);
    m_Recalc.OnNewCallAmplitude(amplitude);

    if (name.empty())
        return;
    if (SaveNewCall(m_Recalc.ChosenCall(), r.m_PathDefinitions, name, r.m_F, amplitude, provenance))
        RefreshLists();
}

void TrelvaneDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    DrawZonePlot(painter);
}

QString TrelvaneDlg::GridLabel() const
{
    return QString::fromStdString(
        GridSquareText(m_Recalc.Record().m_Scale, m_Recalc.Record().m_PlotScale));
}

QRect TrelvaneDlg::GridLabelRect() const
{
    const QString square = GridLabel();
    if (square.isEmpty())
        return QRect();
    // Inside the border, clear of the first grid line's corner.
    const QSize text = fontMetrics().size(Qt::TextSingleLine, square) + QSize(4, 0);
    return QRect(ZonePlotRect().topLeft() + QPoint(5, 5), text);
}

void TrelvaneDlg::DrawZonePlot(QPainter& painter)
{
    const QRect plot = ZonePlotRect();
    if (plot.size() == ZONE_PLOT_RECT.size()) {
        PaintZonePlot(painter, Record(), plot.topLeft(), palette());
    } else {
        // A larger window shows the same plot magnified, drawn as lines.
        painter.save();
        painter.translate(plot.topLeft());
        const double scale = double(plot.width()) / ZONE_PLOT_RECT.width();
        painter.scale(scale, scale);
        PaintZonePlot(painter, Record(), QPoint(0, 0), palette(), false);
        painter.restore();
    }
    // The grid's scale, in the square's top-left corner, on the plot's own
    // colour so the grid lines stop short of the text.
    const QRect label = GridLabelRect();
    if (!label.isEmpty()) {
        painter.save();
        painter.setFont(font());
        painter.fillRect(label, QColor(192, 192, 255));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(label, Qt::AlignCenter, GridLabel());
        painter.restore();
    }
    if (!m_ResultsCurrent) {
        // Greyed as the results beside it: a veil of the window's colour.
        QColor veil = palette().color(QPalette::Window);
        veil.setAlpha(STALE_VEIL_ALPHA);
        painter.fillRect(ZonePlotRect(), veil);
    }
}
