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

// Identifiers of the dialog's controls, also their object names.
constexpr int CTL_PRESS_OR_ELEV = 1042;
constexpr int CTL_TEMP = 1045;
constexpr int CTL_HUMID = 1046;
constexpr int CTL_THRESH = 1047;
constexpr int CTL_DMAX = 1048;
constexpr int CTL_FREQ = 1049;
constexpr int CTL_NAME = 1050;
constexpr int CTL_PRESS_OR_ELEV_LABEL = 1052;

// Layout in dialog units, as the main window's.
constexpr int DIALOG_WIDTH = 232;
constexpr int DIALOG_HEIGHT = 160;
constexpr int FRAME_X = 7, FRAME_WIDTH = 160;
constexpr int LABEL_X = 14;
constexpr int BOX_X = 120, BOX_WIDTH = 40, BOX_HEIGHT = 12;
constexpr int ROW = 15;
constexpr int BUTTON_X = 175, BUTTON_WIDTH = 50, BUTTON_HEIGHT = 14;

} // namespace

DialogGetBat::DialogGetBat(const CalcRecord& record, QWidget* parent)
    : FirstShowDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_Record(record)
{
    setObjectName(QStringLiteral("DialogGetBat"));
    setWindowTitle(QString::fromLatin1(CAPTION));
    if (parent)
        setFont(parent->font());

    auto frame = [this](const char* caption, int y, int height) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), this);
        box->setGeometry(DialogUnitRect(FRAME_X, y, FRAME_WIDTH, height));
    };
    frame("From main window - cannot be changed", 7, 90);
    frame("Enter new value here", 101, 26);
    frame("Enter a name to save as file", 129, 26);

    // The first caption is set when the dialog opens: elevation or pressure.
    m_LabelPressOrElev = AddLabel(CTL_PRESS_OR_ELEV_LABEL, "", LABEL_X, 20, 100);
    m_BoxPressOrElev = AddBox(CTL_PRESS_OR_ELEV, BOX_X, 18, false);
    m_LabelPressOrElev->setBuddy(m_BoxPressOrElev);
    const auto row = [this](const char* caption, int id, int y, bool editable) {
        QLabel* label = AddLabel(0, caption, LABEL_X, y + 2, 100);
        QLineEdit* box = AddBox(id, BOX_X, y, editable);
        label->setBuddy(box);
        box->setAccessibleName(label->text());
        return box;
    };
    m_BoxTemp = row("Temp (C)", CTL_TEMP, 18 + ROW, false);
    m_BoxHumid = row("RH (%)", CTL_HUMID, 18 + 2 * ROW, false);
    m_BoxThresh = row("Detector Treshold (dB)", CTL_THRESH, 18 + 3 * ROW, false);
    m_BoxFreq = row("Freq (kHz)", CTL_FREQ, 18 + 4 * ROW, false);
    m_BoxDmax = row("Dmax (m)", CTL_DMAX, 112, true);
    m_BoxName = row("Name", CTL_NAME, 140, true);
    setToolTip(QString::fromUtf8(LEVELS_TIP));
    m_BoxThresh->setToolTip(QString::fromUtf8(LEVELS_TIP));
    m_BoxDmax->setToolTip(QString::fromUtf8(LEVELS_TIP));
    m_BoxName->setGeometry(DialogUnitRect(50, 140, BOX_X + BOX_WIDTH - 50, BOX_HEIGHT));
    m_BoxName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("button1"));
    ok->setGeometry(DialogUnitRect(BUTTON_X, 7, BUTTON_WIDTH, BUTTON_HEIGHT));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("button2"));
    cancel->setGeometry(DialogUnitRect(BUTTON_X, 24, BUTTON_WIDTH, BUTTON_HEIGHT));

    // The read-only copies are not worth a tab stop.
    setTabOrder(m_BoxDmax, m_BoxName);
    setTabOrder(m_BoxName, ok);
    setTabOrder(ok, cancel);

    connect(ok, &QPushButton::clicked, this, &DialogGetBat::accept);
    connect(cancel, &QPushButton::clicked, this, &DialogGetBat::reject);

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

QLabel* DialogGetBat::AddLabel(int id, const char* caption, int x, int y, int width)
{
    auto* label = new QLabel(QString::fromLatin1(caption), this);
    label->setGeometry(DialogUnitRect(x, y, width, 8));
    if (id > 0)
        label->setObjectName(QStringLiteral("label%1").arg(id));
    return label;
}

bool DialogGetBat::DoDataExchange(bool save)
{
    if (save) {
        if (!ReadNumberBox(m_BoxDmax, m_Dmax))
            return false;
        m_NewName = m_BoxName->text().toStdString();
        return true;
    }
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
    m_BoxName->setText(QString::fromStdString(m_NewName));
    return true;
}

void DialogGetBat::OnInitDialog()
{
    m_PressOrElevLabel = m_UseElevation ? ELEVATION_LABEL : PRESSURE_LABEL;
    DoDataExchange(false);
    m_BoxDmax->setFocus(Qt::OtherFocusReason);
    m_BoxDmax->selectAll();
}

void DialogGetBat::accept()
{
    if (!DoDataExchange(true))
        return;
    double amplitude = 0;
    std::string name = m_NewName;
    switch (CheckNewCall(m_Record, m_Dmax, name, amplitude)) {
    case NewCallCheck::READY:
        m_NewName = name;
        m_Amplitude = amplitude;
        QDialog::accept();
        return;
    case NewCallCheck::ENTER_AGAIN:
        return;
    case NewCallCheck::IMPOSSIBLE:
        reject();
        return;
    }
}
