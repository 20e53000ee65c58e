/*
 * Asks for two uncertainties in dB and hands them back through getters. The spin boxes keep the
 * values in range, so OK is wired straight to accept with no check of its own. The dialog keeps no
 * copy of the numbers: the getters read the boxes, so they need the dialog to be alive.
 */
#include "ui/BandDlg.h"

#include "survey/DensityBand.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

using namespace trelvane;

namespace {

QDoubleSpinBox* SigmaBox(double value, const char* name, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // A full stop whatever the locale, as in every box of the program.
    box->setLocale(QLocale::c());
    // Range and decimals are set before the value because setValue clamps and rounds to them. A
    // starting value of 2.468 is held as 2.47, and the getter returns that even if the user
    // changes nothing.
    box->setRange(0, MAX_SIGMA);
    box->setDecimals(2);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" dB"));
    box->setValue(value);
    return box;
}

} // namespace

BandDlg::BandDlg(double sigmaLevel, double sigmaThreshold, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BandDlg"));
    setWindowTitle(tr("Uncertainty Band"));
    m_Level = SigmaBox(sigmaLevel, "editSigmaLevel", this);
    m_Level->setAccessibleName(tr("Uncertainty of the call's source level"));
    m_Threshold = SigmaBox(sigmaThreshold, "editSigmaThreshold", this);
    m_Threshold->setAccessibleName(tr("Uncertainty of the detector's threshold"));

    // For example, 3 dB and 4 dB give sigma = 5 dB, so the level is moved by 8.225 dB each way.
    auto* explanation = new QLabel(
        tr("The level band of a survey's densities holds the densities computed with the "
           "call's level above the threshold lowered and raised by 1.645 sigma, sigma = "
           "sqrt(level² + threshold²): a 90 % band, shared by every period of the survey. "
           "0 and 0 turn it off."),
        this);
    explanation->setWordWrap(true);
    explanation->setTextFormat(Qt::PlainText);

    auto* form = new QFormLayout;
    form->addRow(tr("Source &level:"), m_Level);
    form->addRow(tr("Detector &threshold:"), m_Threshold);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The height comes from the finished layout, so this has to follow the adding of the widgets.
    resize(420, sizeHint().height());
}

// Cancel does not restore the starting value, so the caller has to look at the dialog's result
// before using this.
double BandDlg::SigmaLevel() const
{
    return m_Level->value();
}

double BandDlg::SigmaThreshold() const
{
    return m_Threshold->value();
}
