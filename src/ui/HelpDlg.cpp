/*
 * Finds the Markdown user guide on disk and shows it in a text browser with a find bar under it.
 * ShowGuide keeps one window for the whole program; the constructor builds the widgets, connects
 * them, then loads the guide through FindGuide. Each time the browser's source changes,
 * PrepareDocument goes over the new document to name its headings and let code wrap, since links
 * to headings need those names. The find bar stays hidden until ShowFind, and FindNext moves the
 * browser's own cursor, so a search carries on from the last match.
 */
#include "ui/HelpDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <QHash>
#include <QPointer>

namespace {

const char* const HELP_CAPTION = "Trelvane Help";
const char* const GUIDE_FILE = "user-guide.md";

} // namespace

QStringList HelpDlg::GuideFolders()
{
    const QDir programs(QCoreApplication::applicationDirPath());
    QStringList folders;
    // Taken from the program's own folder, not the working directory: a program in /opt/t/bin
    // looks in /opt/t/share/doc/trelvane once cleanPath has folded the "..".
    folders << QDir::cleanPath(programs.filePath(QStringLiteral("../share/doc/trelvane")));
#ifdef TRELVANE_BUILD_DOCS
    folders << QStringLiteral(TRELVANE_BUILD_DOCS);
#endif
    return folders;
}

QString HelpDlg::FindGuide()
{
    for (const QString& folder : GuideFolders()) {
        const QFileInfo guide(QDir(folder).filePath(QString::fromLatin1(GUIDE_FILE)));
        // A folder that happens to bear the guide's name does not count, and the search goes on to
        // the next place.
        if (guide.isFile())
            return guide.absoluteFilePath();
    }
    return QString();
}

// Works character by character, and runs of spaces are not merged: "Nights & gaps" becomes
// "nights--gaps", because the "&" is dropped and both spaces round it turn into hyphens. Numbering
// of repeated headings is left to PrepareDocument.
QString HelpDlg::HeadingAnchor(const QString& heading)
{
    QString anchor;
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            anchor += c;
        else if (c == QLatin1Char(' '))
            anchor += QLatin1Char('-');
    }
    return anchor;
}

HelpDlg::HelpDlg(QWidget* parent) : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpDlg"));
    setWindowTitle(QString::fromLatin1(HELP_CAPTION));
    setAccessibleName(QString::fromLatin1(HELP_CAPTION));
    resize(760, 640);

    m_Browser = new QTextBrowser(this);
    m_Browser->setObjectName(QStringLiteral("helpText"));
    m_Browser->setAccessibleName(tr("User guide"));
    // Web links go to the desktop's browser; the guide's own pages open here.
    m_Browser->setOpenExternalLinks(true);

    m_FindBar = new QWidget(this);
    m_FindBar->setObjectName(QStringLiteral("findBar"));
    m_FindText = new QLineEdit(m_FindBar);
    m_FindText->setObjectName(QStringLiteral("findText"));
    m_FindText->setAccessibleName(tr("Find in the guide"));
    m_FindText->setPlaceholderText(tr("Find in the guide"));
    m_FindText->setClearButtonEnabled(true);
    auto* next = new QPushButton(tr("&Next"), m_FindBar);
    next->setObjectName(QStringLiteral("findNext"));
    auto* previous = new QPushButton(tr("&Previous"), m_FindBar);
    previous->setObjectName(QStringLiteral("findPrevious"));
    // In a dialog, push buttons are auto-default, so Enter in the find box would also click one of
    // them, on top of the search that returnPressed starts.
    for (QPushButton* b : {next, previous})
        b->setAutoDefault(false);
    m_FindState = new QLabel(m_FindBar);
    m_FindState->setObjectName(QStringLiteral("findState"));
    auto* findLayout = new QHBoxLayout(m_FindBar);
    findLayout->setContentsMargins(6, 4, 6, 4);
    findLayout->addWidget(m_FindText, 1);
    findLayout->addWidget(previous);
    findLayout->addWidget(next);
    findLayout->addWidget(m_FindState);
    m_FindBar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_Browser, 1);
    layout->addWidget(m_FindBar);

    // Made on the dialog itself, so Ctrl+F works whether the focus is in the text or in the find
    // bar.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &HelpDlg::ShowFind);
    connect(m_FindText, &QLineEdit::returnPressed, this, [this] { FindNext(); });
    connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(previous, &QPushButton::clicked, this, [this] { FindNext(true); });
    // A page opened from a link gets its anchors too; the browser has
    // looked for the link's heading before they were there, so it is looked
    // for again once they are.
    connect(m_Browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        // This connection is made before the guide is loaded below, so the first page passes
        // through here as well.
        PrepareDocument();
        if (url.hasFragment())
            QTimer::singleShot(0, this, [this, url] { m_Browser->scrollToAnchor(url.fragment()); });
    });

    const QString guide = FindGuide();
    if (guide.isEmpty()) {
        m_Browser->setPlainText(
            tr("The user guide %1 was not found. It is looked for in:\n\n%2")
                .arg(QString::fromLatin1(GUIDE_FILE),
                     QDir::toNativeSeparators(GuideFolders().join(QStringLiteral("\n")))));
        // The window still opens, with the list of searched folders as its text.
        return;
    }
    // Relative links and pictures in the guide are looked up beside the guide file.
    m_Browser->setSearchPaths({QFileInfo(guide).absolutePath()});
    m_Browser->setSource(QUrl::fromLocalFile(guide), QTextDocument::MarkdownResource);
    PrepareDocument();
}

HelpDlg* HelpDlg::ShowGuide(QWidget* owner)
{
    // Becomes null by itself when the window is deleted on closing, so the next call builds a new
    // one. While a window is open, owner is ignored and the window keeps its first parent.
    static QPointer<HelpDlg> guide;
    if (!guide) {
        guide = new HelpDlg(owner);
        guide->setAttribute(Qt::WA_DeleteOnClose);
    }
    guide->show();
    guide->raise();
    guide->activateWindow();
    return guide;
}

void HelpDlg::PrepareDocument()
{
    QTextDocument* document = m_Browser->document();
    // Code wider than the window wraps inside the page, anywhere if it must.
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);

    // Counts the headings met so far by their plain anchor. Three headings "Notes" get notes,
    // notes-1 and notes-2. The count starts afresh on every call, so running twice over one
    // document gives the same names.
    QHash<QString, int> used;
    QTextCursor cursor(document);
    // Groups all the format changes into one edit, so the document is not laid out again after
    // every heading.
    cursor.beginEditBlock();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.nonBreakableLines()) {
            // A block marked non-breakable ignores the wrap mode set above. The format is a copy
            // of the block's own, so its margins and other settings survive being set back.
            format.setNonBreakableLines(false);
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
        if (format.headingLevel() == 0 || block.text().trimmed().isEmpty())
            continue;
        // A repeated heading is linked with -1, -2, ... after its name.
        QString anchor = HeadingAnchor(block.text());
        const int seen = used.value(anchor, 0);
        used.insert(anchor, seen + 1);
        if (seen > 0)
            anchor += QStringLiteral("-%1").arg(seen);
        cursor.setPosition(block.position());
        // A block's length includes its paragraph separator; one less selects just the heading's
        // text.
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        QTextCharFormat named;
        named.setAnchor(true);
        named.setAnchorNames({anchor});
        // Merging changes the anchor properties alone and leaves the heading's font and size as
        // they are.
        cursor.mergeCharFormat(named);
    }
    cursor.endEditBlock();
}

void HelpDlg::ShowFind()
{
    m_FindBar->show();
    m_FindText->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it and Enter repeats the last search.
    m_FindText->selectAll();
}

bool HelpDlg::FindNext(bool backward)
{
    const QString text = m_FindText->text();
    if (text.isEmpty()) {
        m_FindState->clear();
        return false;
    }
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // A match is selected in the browser, and the next search starts from that selection. Without
    // a case flag the search takes upper and lower case as equal.
    bool found = m_Browser->find(text, flags);
    if (!found) {
        // Round the end (or the start) of the guide.
        const QTextCursor keep = m_Browser->textCursor();
        m_Browser->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
        found = m_Browser->find(text, flags);
        // Neither search matched, so the reader's place and selection are put back after the jump
        // to the end or start.
        if (!found)
            m_Browser->setTextCursor(keep);
    }
    m_FindState->setText(found ? QString() : tr("Not found"));
    return found;
}

void HelpDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the find bar first, then closes the guide as before.
    if (event->key() == Qt::Key_Escape && m_FindBar->isVisible()) {
        m_FindBar->hide();
        m_Browser->setFocus(Qt::OtherFocusReason);
        // Returning here keeps the key from QDialog, which would close the window on Escape.
        return;
    }
    QDialog::keyPressEvent(event);
}
