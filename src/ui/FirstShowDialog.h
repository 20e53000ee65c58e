#pragma once

#include <QDialog>

// A dialog that sets itself up when it is first shown: OnInitDialog runs
// once, after the dialog's own show, when its controls exist and it has its
// place on the screen. Later shows run nothing more.
class FirstShowDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    // The dialog's own set-up: typically the fields into the controls and
    // the focus on the first box.
    virtual void OnInitDialog() = 0;

    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        if (!m_Initialised) {
            m_Initialised = true;
            OnInitDialog();
        }
    }

private:
    bool m_Initialised = false;
};
