#pragma once

#include <QDialog>

class QDoubleSpinBox;

// "Uncertainty Band": the two standard uncertainties behind the level band
// of the runs' tables and the results window, in dB, 0 to 30 each; 0 and 0
// turn the band off. The values are the window's, persisted with its other
// settings.
//
// Children carry object names ("editSigmaLevel", "editSigmaThreshold") for
// tests and automation.
class BandDlg : public QDialog {
    Q_OBJECT

public:
    BandDlg(double sigmaLevel, double sigmaThreshold, QWidget* parent);

    double SigmaLevel() const;
    double SigmaThreshold() const;

private:
    QDoubleSpinBox* m_Level = nullptr;
    QDoubleSpinBox* m_Threshold = nullptr;
};
