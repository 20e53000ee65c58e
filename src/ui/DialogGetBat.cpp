/*
 * Collects a name and either a measured Dmax or a published level with its distance, and closes as
 * accepted only when CheckNewCall answers READY. The caller fills the public fields, OnInitDialog
 * copies them into the controls, and accept reads the chosen way back and passes it on with
 * m_Record. DoDataExchange carries values in both directions, while OnWay keeps the boxes in step
 * with the radios. The record is held by reference, so it must outlive the dialog.
 */
#include "ui/DialogGetBat.h"

#include "recalc/NewCallFlow.h"
#include "platform/CNumeric.h"
#include "platform/Messages.h"
#include "recalc/CalcRecord.h"
#include "ui/DialogUnits.h"
#include "ui/NumberBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const char* const CAPTION = "New Bat Call";
const char* const ELEVATION_LABEL = "Elevation (m)";
const char* const PRESSURE_LABEL = "Pressure (atmos)";
// The level convention, where the user types and reads levels.
const char* const LEVELS_TIP =
    "Levels in dB re 1 \u00b5Pa: the detector threshold in dB re 1 \u00b5Pa "
    "(a threshold in dB SPL plus 26.02 dB); the new call's source amplitude "
    "in dB re 1 \u00b5Pa at 1 cm (a source level in dB SPL at 10 cm plus 46.02 dB "
    "plus 0.09 \u03b1, at 1 m plus 66.02 dB plus 0.99 \u03b1, with \u03b1 the absorption "
    "in dB/m at the call's frequency).";

// By this formula 100 dB SPL at 0.1 m gives 100 + 26.02 + 20 = 146.02 dB, plus 0.09 m times the
// absorption.
const char* const LEVEL_TIP =
    "A source level as the literature gives it: dB SPL (re 20 \u00b5Pa) at the "
    "distance below, on the call's axis. It is converted to the amplitude in dB re "
    "1 \u00b5Pa at 1 cm as L + 26.02 + 20\u00b7log10(d / 0.01 m) + "
    "\u03b1\u00b7(d \u2212 0.01 m), with the absorption \u03b1 at the call's "
    "frequency in the main window's weather: about L + 46.02 at 10 cm, "
    "L + 66.02 + \u03b1 at 1 m.";
const char* const DISTANCE_TIP =
    "The distance from the bat at which the level is published, m: 0.1 for 10 cm, "
    "1 for 1 m. The amplitude is in dB re 1 \u00b5Pa at 1 cm.";

// Identifiers of the dialog's controls, also their object names.
constexpr int CTL_PRESS_OR_ELEV = 1042;
constexpr int CTL_TEMP = 1045;
constexpr int CTL_HUMID = 1046;
constexpr int CTL_THRESH = 1047;
constexpr int CTL_DMAX = 1048;
constexpr int CTL_FREQ = 1049;
constexpr int CTL_NAME = 1050;
constexpr int CTL_PRESS_OR_ELEV_LABEL = 1052;
constexpr int CTL_LEVEL = 1054;
constexpr int CTL_DISTANCE = 1055;
constexpr int CTL_FROM_DMAX = 1056;
constexpr int CTL_FROM_LEVEL = 1057;

// Layout in dialog units, as the main window's.
constexpr int DIALOG_WIDTH = 232;
constexpr int DIALOG_HEIGHT = 204;
constexpr int FRAME_X = 7, FRAME_WIDTH = 160;
constexpr int LABEL_X = 14;
constexpr int BOX_X = 120, BOX_WIDTH = 40, BOX_HEIGHT = 12;
// Distance from one row to the next. A box is 12 units high, which leaves 3 units between rows;
// the read-only boxes start at 18, 33, 48, 63 and 78.
constexpr int ROW = 15;
constexpr int BUTTON_X = 175, BUTTON_WIDTH = 50, BUTTON_HEIGHT = 14;

} // namespace

// Only builds and places the controls. The number boxes stay empty until OnInitDialog, so the
// caller can set the public fields between construction and showing.
DialogGetBat::DialogGetBat(const CalcRecord& record, QWidget* parent)
    : FirstShowDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_Record(record)
{
    setObjectName(QStringLiteral("DialogGetBat"));
    setWindowTitle(QString::fromLatin1(CAPTION));
    if (parent)
        setFont(parent->font());

    // The frames are siblings of the controls, not their parents, so positions inside them are
    // still counted from the dialog's corner. They are created first so that the later controls
    // lie on top of them.
    auto frame = [this](const char* caption, int y, int height) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), this);
        box->setGeometry(DialogUnitRect(FRAME_X, y, FRAME_WIDTH, height));
    };
    frame("From main window - cannot be changed", 7, 90);
    frame("Enter new value here", 101, 70);
    frame("Enter a name to save as file", 173, 26);

    // The first caption is set when the dialog opens: elevation or pressure.
    m_LabelPressOrElev = AddLabel(CTL_PRESS_OR_ELEV_LABEL, "", LABEL_X, 20, 100);
    // This pair does not go through row below, which copies the caption into the accessible name
    // at once: the caption is still empty here, and DoDataExchange sets both later.
    m_BoxPressOrElev = AddBox(CTL_PRESS_OR_ELEV, BOX_X, 18, false);
    m_LabelPressOrElev->setBuddy(m_BoxPressOrElev);
    // Adds a caption and its box on one line. The label sits 2 units lower to line up with the
    // text in the box and is as wide as the gap to the box column, 106 units from x = 14. Its
    // identifier 0 means that the label gets no object name.
    const auto row = [this](const char* caption, int id, int y, bool editable, int x = LABEL_X) {
        QLabel* label = AddLabel(0, caption, x, y + 2, BOX_X - x);
        QLineEdit* box = AddBox(id, BOX_X, y, editable);
        label->setBuddy(box);
        box->setAccessibleName(label->text());
        return box;
    };
    m_BoxTemp = row("Temp (C)", CTL_TEMP, 18 + ROW, false);
    m_BoxHumid = row("RH (%)", CTL_HUMID, 18 + 2 * ROW, false);
    m_BoxThresh = row("Detector Treshold (dB)", CTL_THRESH, 18 + 3 * ROW, false);
    m_BoxFreq = row("Freq (kHz)", CTL_FREQ, 18 + 4 * ROW, false);
    // Two ways to the amplitude, each behind a radio.
    const auto way = [this](int id, const char* caption, int y, int width) {
        // Both radios have the dialog as parent, and Qt makes radio buttons with the same parent
        // exclusive, so no button group is needed.
        auto* radio = new QRadioButton(QString::fromLatin1(caption), this);
        radio->setObjectName(QStringLiteral("radio%1").arg(id));
        radio->setGeometry(DialogUnitRect(LABEL_X - 2, y + 1, width, 10));
        return radio;
    };
    // The radio has no caption because the row's own label stands beside it, hence the separate
    // accessible name. It spans 12 to 22 units, clear of the label at 24.
    m_RadioDmax = way(CTL_FROM_DMAX, "", 112, 10);
    m_RadioDmax->setAccessibleName(QStringLiteral("from Dmax"));
    constexpr int WAY_X = LABEL_X + 10; // beside the radios
    m_BoxDmax = row("Dmax (m)", CTL_DMAX, 112, true, WAY_X);
    m_RadioLevel = way(CTL_FROM_LEVEL, "from a published level", 127, FRAME_WIDTH - 10);
    m_BoxLevel = row("Level (dB SPL)", CTL_LEVEL, 140, true, WAY_X);
    m_BoxDistance = row("at distance (m)", CTL_DISTANCE, 155, true, WAY_X);
    m_BoxName = row("Name", CTL_NAME, 184, true);
    // The tips contain characters outside Latin-1 and are read as UTF-8, unlike the plain
    // captions.
    setToolTip(QString::fromUtf8(LEVELS_TIP));
    m_BoxThresh->setToolTip(QString::fromUtf8(LEVELS_TIP));
    m_BoxDmax->setToolTip(QString::fromUtf8(LEVELS_TIP));
    m_RadioDmax->setToolTip(QString::fromUtf8(LEVELS_TIP));
    m_BoxLevel->setToolTip(QString::fromUtf8(LEVEL_TIP));
    m_RadioLevel->setToolTip(QString::fromUtf8(LEVEL_TIP));
    m_BoxDistance->setToolTip(QString::fromUtf8(DISTANCE_TIP));
    // Replaces the place that row gave the box: a name needs more room than a number, so it runs
    // from 50 to 160 units, 110 wide instead of 40, and is aligned left.
    m_BoxName->setGeometry(DialogUnitRect(50, 184, BOX_X + BOX_WIDTH - 50, BOX_HEIGHT));
    m_BoxName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("button1"));
    ok->setGeometry(DialogUnitRect(BUTTON_X, 7, BUTTON_WIDTH, BUTTON_HEIGHT));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("button2"));
    cancel->setGeometry(DialogUnitRect(BUTTON_X, 24, BUTTON_WIDTH, BUTTON_HEIGHT));

    // The read-only copies are not worth a tab stop.
    setTabOrder(m_RadioDmax, m_BoxDmax);
    setTabOrder(m_BoxDmax, m_RadioLevel);
    setTabOrder(m_RadioLevel, m_BoxLevel);
    setTabOrder(m_BoxLevel, m_BoxDistance);
    setTabOrder(m_BoxDistance, m_BoxName);
    setTabOrder(m_BoxName, ok);
    setTabOrder(ok, cancel);

    // A change of way toggles both radios, so OnWay can run twice; it merely sets states from the
    // radio, so repeating it does no harm.
    connect(m_RadioDmax, &QRadioButton::toggled, this, &DialogGetBat::OnWay);
    connect(m_RadioLevel, &QRadioButton::toggled, this, &DialogGetBat::OnWay);
    connect(ok, &QPushButton::clicked, this, &DialogGetBat::accept);
    connect(cancel, &QPushButton::clicked, this, &DialogGetBat::reject);

    // 232 by 204 units give 348 by 331 pixels.
    const QRect all = DialogUnitRect(0, 0, DIALOG_WIDTH, DIALOG_HEIGHT);
    setFixedSize(all.size());
}

DialogGetBat::~DialogGetBat() = default;

QLineEdit* DialogGetBat::AddBox(int id, int x, int y, bool editable)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("edit%1").arg(id));
    box->setGeometry(DialogUnitRect(x, y, BOX_WIDTH, BOX_HEIGHT));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setReadOnly(!editable);
    if (!editable)
        box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// An id of 0 leaves the label without an object name.
QLabel* DialogGetBat::AddLabel(int id, const char* caption, int x, int y, int width)
{
    auto* label = new QLabel(QString::fromLatin1(caption), this);
    label->setGeometry(DialogUnitRect(x, y, width, 8));
    if (id > 0)
        label->setObjectName(QStringLiteral("label%1").arg(id));
    return label;
}

// A save that returns false may already have changed m_FromLevel, and m_Level too if the distance
// was the box that failed. The name is read last, after the numbers. Values of the way not chosen
// keep what they held before.
bool DialogGetBat::DoDataExchange(bool save)
{
    if (save) {
        // Only the way chosen is read: the other's boxes may hold anything.
        m_FromLevel = m_RadioLevel->isChecked() ? 1 : 0;
        if (m_FromLevel) {
            // The level is read first, and a failure there skips the distance, so the user deals
            // with one box at a time.
            if (!ReadNumberBox(m_BoxLevel, m_Level) || !ReadNumberBox(m_BoxDistance, m_Distance))
                return false;
        } else if (!ReadNumberBox(m_BoxDmax, m_Dmax)) {
            return false;
        }
        m_NewName = m_BoxName->text().toStdString();
        return true;
    }
    // Fifteen significant digits show 0.1 as 0.1, where seventeen would bring out the binary
    // rounding as 0.10000000000000001.
    const auto number = [](double value) {
        return QString::fromStdString(FormatC("%.*g", 15, value));
    };
    m_LabelPressOrElev->setText(QString::fromStdString(m_PressOrElevLabel));
    m_BoxPressOrElev->setAccessibleName(QString::fromStdString(m_PressOrElevLabel));
    m_BoxPressOrElev->setText(number(m_PressOrElev));
    m_BoxTemp->setText(number(m_Temp));
    m_BoxHumid->setText(number(m_Humid));
    m_BoxThresh->setText(number(m_Thresh));
    m_BoxFreq->setText(number(m_Freq));
    m_BoxDmax->setText(number(m_Dmax));
    m_BoxLevel->setText(number(m_Level));
    m_BoxDistance->setText(number(m_Distance));
    (m_FromLevel ? m_RadioLevel : m_RadioDmax)->setChecked(true);
    m_BoxName->setText(QString::fromStdString(m_NewName));
    // Called directly because toggled is not emitted when the radio was already checked, and the
    // boxes must match the way in that case too.
    OnWay();
    return true;
}

// Works from the fields, not the controls, so a DoDataExchange(true) has to succeed first or the
// answer is out of date.
NewCallInput DialogGetBat::Input() const
{
    return m_FromLevel ? NewCallInput::FromLevel(m_Level, m_Distance)
                       : NewCallInput::FromDmax(m_Dmax);
}

// Disabling a box leaves its text in place, so switching back brings the earlier entry with it.
void DialogGetBat::OnWay()
{
    const bool fromLevel = m_RadioLevel->isChecked();
    m_BoxDmax->setEnabled(!fromLevel);
    m_BoxLevel->setEnabled(fromLevel);
    m_BoxDistance->setEnabled(fromLevel);
}

void DialogGetBat::OnInitDialog()
{
    // The caption is chosen here, so m_UseElevation has to be set before the dialog is shown.
    m_PressOrElevLabel = m_UseElevation ? ELEVATION_LABEL : PRESSURE_LABEL;
    DoDataExchange(false);
    // Focus comes after the exchange because a disabled box cannot take it, and the exchange
    // decides which boxes are enabled. Selecting the text lets the first key typed replace the old
    // number.
    QLineEdit* first = m_FromLevel ? m_BoxLevel : m_BoxDmax;
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
}

// Runs in place of the plain accept, so OK can leave the dialog open: when a number cannot be
// read, or when the check asks for another entry.
void DialogGetBat::accept()
{
    if (!DoDataExchange(true))
        return;
    // The check works on local copies, so m_Amplitude stays untouched and m_NewName keeps the text
    // as typed unless the answer is READY.
    double amplitude = 0;
    std::string name = m_NewName;
    switch (CheckNewCall(m_Record, Input(), name, amplitude)) {
    case NewCallCheck::READY:
        // The name is stored again because the check may have changed it.
        m_NewName = name;
        m_Amplitude = amplitude;
        QDialog::accept();
        return;
    case NewCallCheck::ENTER_AGAIN:
        return;
    // No other entry is asked for here: the dialog closes as if cancelled, and the caller sees a
    // rejected result.
    case NewCallCheck::IMPOSSIBLE:
        reject();
        return;
    }
}
