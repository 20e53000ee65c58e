#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QWidget;

// The user guide in a window of the program: docs/user-guide.md, rendered
// from its Markdown, so no browser is needed. It does not block the main
// window, so the guide can stay open beside it. Its headings are anchors
// under the names the guide's own links use, Ctrl+F finds text, and long
// lines of code wrap inside the page.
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

    // The anchor a heading is linked by, as the guide's pages write their
    // links: lower case, spaces as hyphens, other punctuation left out.
    static QString HeadingAnchor(const QString& heading);

    // Shows the one guide window, opening it (owned by owner, so it closes
    // with the main window) when none is open, and brings it to the front.
    static HelpDlg* ShowGuide(QWidget* owner);

    // Shows the find bar with the focus in it (Ctrl+F).
    void ShowFind();
    // Finds the find bar's text after (or before) the cursor, going round
    // the end of the guide; false when the guide does not hold it.
    bool FindNext(bool backward = false);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Gives each heading its anchor and lets code lines wrap.
    void PrepareDocument();

    QTextBrowser* m_Browser = nullptr;
    QWidget* m_FindBar = nullptr;
    QLineEdit* m_FindText = nullptr;
    QLabel* m_FindState = nullptr;
};
