#include "ui/HelpDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char* const HELP_CAPTION = "Trelvane Help";
const char* const GUIDE_FILE = "user-guide.md";

} // namespace

QStringList HelpDlg::GuideFolders()
{
    const QDir programs(QCoreApplication::applicationDirPath());
    QStringList folders;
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
        if (guide.isFile())
            return guide.absoluteFilePath();
    }
    return QString();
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
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Browser);

    const QString guide = FindGuide();
    if (guide.isEmpty()) {
        m_Browser->setPlainText(
            tr("The user guide %1 was not found. It is looked for in:\n\n%2")
                .arg(QString::fromLatin1(GUIDE_FILE),
                     QDir::toNativeSeparators(GuideFolders().join(QStringLiteral("\n")))));
        return;
    }
    m_Browser->setSearchPaths({QFileInfo(guide).absolutePath()});
    m_Browser->setSource(QUrl::fromLocalFile(guide), QTextDocument::MarkdownResource);
}
