#pragma once

#include <QDialog>

#include <string>

class QPlainTextEdit;

// The About box: the program's icon, name and version, and a few lines of
// acknowledgements. Modal; closes with OK, Escape or the close box.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // "Trelvane Version <TRELVANE_VERSION>".
    static QString VersionText();

    std::string m_Acknowledgements; // shown in box 1029

private:
    void DoDataExchange(bool save);

    QPlainTextEdit* m_Box = nullptr;
};
