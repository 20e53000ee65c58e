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

private:
    void DoDataExchange(bool save);

    std::string m_Acknowledgements; // shown in box 1029

    QPlainTextEdit* m_Box = nullptr;
};
