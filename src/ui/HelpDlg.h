#pragma once

#include <QDialog>
#include <QStringList>

class QTextBrowser;

// The user guide in a window of the program: docs/user-guide.md, rendered
// from its Markdown, so no browser is needed. It does not block the main
// window, so the guide can stay open beside it.
class HelpDlg : public QDialog {
    Q_OBJECT

public:
    explicit HelpDlg(QWidget* parent = nullptr);

    // Where the guide is looked for, in order: the folder an install puts it
    // in (share/doc/trelvane beside the program's bin/), then the copy a
    // build tree keeps (docs/ of the build folder).
    static QStringList GuideFolders();
    // The guide's path, or an empty text when no folder holds it.
    static QString FindGuide();

private:
    QTextBrowser* m_Browser = nullptr;
};
