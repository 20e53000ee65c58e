#pragma once

#include "recalc/NewCallFlow.h"
#include "ui/FirstShowDialog.h"

#include <string>

class QLabel;
class QLineEdit;
class QRadioButton;
struct CalcRecord;

// "New Bat Call": the main window's weather, threshold and frequency shown
// read-only, a measured maximum detection distance, or a source level as
// published with the distance it is given at, and a name typed by the
// user. OK is taken only once the derivation from the window's record
// (CheckNewCall) has accepted the distance and the name; after it
// m_Amplitude holds the derived source level. The numbers shown are copies
// for display: the derivation uses the record.
//
// Controls carry object names after their identifiers ("edit1048",
// "label1052"); OK is "button1", Cancel "button2".
class DialogGetBat : public FirstShowDialog {
    Q_OBJECT

public:
    DialogGetBat(const CalcRecord& record, QWidget* parent);
    ~DialogGetBat() override;

    // Moves the fields into the controls (save false) or reads the two
    // editable boxes (save true). A distance that does not start with a
    // number stops a save with "Enter a number." and the focus on its box.
    bool DoDataExchange(bool save);

    int m_UseElevation = 0;         // 1: m_PressOrElev is the elevation, 0: the pressure
    std::string m_PressOrElevLabel; // "Elevation (m)" or "Pressure (atmos)"
    double m_PressOrElev = 0;       // m or atm
    double m_Temp = 0;              // °C
    double m_Humid = 0;             // %
    double m_Thresh = 0;            // dB re 1 µPa
    double m_Freq = 0;              // kHz
    double m_Dmax = 0;              // m, typed by the user
    // Typed by the user; empty saves nothing. Once OK is taken, the name to
    // save under (a replaced definition's own spelling).
    std::string m_NewName;

    double m_Amplitude = 0; // dB re 1 µPa at 1 cm, set when OK is taken

    // The way in chosen, with its values, as the last exchange read them.
    NewCallInput Input() const;

public slots:
    void accept() override;

private:
    void OnInitDialog() override;
    // The boxes of the way not chosen are greyed.
    void OnWay();
    QLineEdit* AddBox(int id, int x, int y, bool editable);
    QLabel* AddLabel(int id, const char* caption, int x, int y, int width);

    const CalcRecord& m_Record;

    // The published level's way in, read by Input().
    int m_FromLevel = 0;     // 1: from a published level, 0: from Dmax
    double m_Level = 0;      // dB SPL (re 20 µPa), typed by the user ...
    double m_Distance = 0.1; // ... at this distance on the call's axis, m

    QLabel* m_LabelPressOrElev = nullptr;
    QLineEdit* m_BoxPressOrElev = nullptr;
    QLineEdit* m_BoxTemp = nullptr;
    QLineEdit* m_BoxHumid = nullptr;
    QLineEdit* m_BoxThresh = nullptr;
    QLineEdit* m_BoxFreq = nullptr;
    QLineEdit* m_BoxDmax = nullptr;
    QRadioButton* m_RadioDmax = nullptr;
    QRadioButton* m_RadioLevel = nullptr;
    QLineEdit* m_BoxLevel = nullptr;
    QLineEdit* m_BoxDistance = nullptr;
    QLineEdit* m_BoxName = nullptr;
};
