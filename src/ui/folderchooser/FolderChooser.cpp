/*
 * Lets the user pick a folder from a tree, by typing a path or by making a new folder. These
 * routes meet in m_ChosenPath, the full path, which ShowChosenPath writes shortened to the label
 * and whole to the path edit. OnInitDialog reads m_ChosenPath, m_CurrentPath, m_LastPath and
 * m_Title, so the caller sets them before the dialog is shown. SelectPath can come back through
 * OnTreeSelChanged and replace m_ChosenPath, so the methods that call it show the path again
 * afterwards. OK goes through TakeTypedPath first, and a typed path that is no folder keeps the
 * dialog open.
 */
#include "ui/folderchooser/FolderChooser.h"

#include "platform/Messages.h"
#include "ui/DialogUnits.h"
#include "ui/folderchooser/DlgNewFolder.h"
#include "ui/folderchooser/FolderTree.h"
#include "platform/PathUtil.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <climits>

namespace {

const char* const TEMPLATE_CAPTION = "Choose Directory";
const char* const NEW_FOLDER = "New Folder";
constexpr int DIALOG_WIDTH = 221;
constexpr int DIALOG_HEIGHT = 252;
constexpr std::size_t LABEL_LIMIT = 50; // characters of the path label

const char* const WHITE_SPACE = " \t\r\n\v\f";

std::string Trim(const std::string& text)
{
    // For " ab " the first kept index is 1 and the last 2, giving a length of 2. Text of white
    // space alone has to leave early, as substr would throw on npos.
    const std::size_t first = text.find_first_not_of(WHITE_SPACE);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(WHITE_SPACE) - first + 1);
}

QString Local(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

const char* const FolderChooser::PATH_TOO_LONG = "Suggested path is too long";
const char* const FolderChooser::NO_SUCH_FOLDER = "There is no folder at the path typed.";
const char* const FolderChooser::NOT_ONE_FOLDER_NAME =
    "A new folder name cannot hold \\ or / and cannot be \"..\".";

#if defined(_WIN32)
const std::size_t FolderChooser::MAX_PATH_LENGTH = 260;
#elif defined(PATH_MAX)
const std::size_t FolderChooser::MAX_PATH_LENGTH = PATH_MAX - 1; // PATH_MAX counts the final null
#else
// Used where the system defines no PATH_MAX; the same value the branch above gives for a PATH_MAX
// of 4096.
const std::size_t FolderChooser::MAX_PATH_LENGTH = 4095;
#endif

FolderChooser::FolderChooser(QWidget* parent, std::unique_ptr<FolderFileSystem> fileSystem)
    : FirstShowDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FolderChooser"));
    // Stands only until OnInitDialog puts m_Title in its place.
    setWindowTitle(QString::fromLatin1(TEMPLATE_CAPTION));
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    m_Label = new QLabel(this);
    m_Label->setObjectName(QStringLiteral("label3259"));
    m_Label->setGeometry(DialogUnitRect(7, 7, 207, 11));
    m_Label->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_Label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Keeps a folder name that looks like markup from being rendered as rich text.
    m_Label->setTextFormat(Qt::PlainText);

    // A path typed or pasted here is chosen with Enter or OK.
    m_PathEdit = new QLineEdit(this);
    m_PathEdit->setObjectName(QStringLiteral("edit3306"));
    m_PathEdit->setGeometry(DialogUnitRect(7, 21, 207, 12));
    m_PathEdit->setAccessibleName(tr("Folder path"));
    m_PathEdit->setPlaceholderText(tr("Type or paste a folder path"));

    // The tree takes over the file system object; from here on it is reached through
    // m_Tree->FileSystem().
    m_Tree = new FolderTree(this, std::move(fileSystem));
    m_Tree->setObjectName(QStringLiteral("tree3304"));
    m_Tree->setGeometry(DialogUnitRect(7, 36, 207, 190));

    auto button = [this](int id, const char* caption, int x, int width) {
        auto* b = new QPushButton(tr(caption), this);
        b->setObjectName(QStringLiteral("button%1").arg(id));
        b->setGeometry(DialogUnitRect(x, 231, width, 14));
        // Otherwise a focused button would take over as the default, and Enter would press it
        // instead of OK.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* newFolder = button(3305, NEW_FOLDER, 7, 43);
    m_ButtonLast = button(2103, "Last", 58, 36);
    m_ButtonCurrent = button(2104, "Current", 96, 36);
    m_ButtonOK = button(1, "OK", 138, 36);
    m_ButtonOK->setDefault(true);
    QPushButton* cancel = button(2, "Cancel", 178, 36);

    // The tab chain starts at OK, which also gets the first focus in OnInitDialog.
    setTabOrder(m_ButtonOK, cancel);
    setTabOrder(cancel, m_PathEdit);
    setTabOrder(m_PathEdit, m_Tree);
    setTabOrder(m_Tree, newFolder);
    setTabOrder(newFolder, m_ButtonLast);
    setTabOrder(m_ButtonLast, m_ButtonCurrent);

    connect(m_ButtonOK, &QPushButton::clicked, this, &FolderChooser::accept);
    connect(cancel, &QPushButton::clicked, this, &FolderChooser::reject);
    connect(newFolder, &QPushButton::clicked, this, &FolderChooser::OnNewFolder);
    connect(m_Tree, &FolderTree::SelChanged, this, &FolderChooser::OnTreeSelChanged);
    connect(m_ButtonCurrent, &QPushButton::clicked, this, &FolderChooser::OnCurrent);
    connect(m_ButtonLast, &QPushButton::clicked, this, &FolderChooser::OnLast);

    setFixedSize(DialogUnitRect(0, 0, DIALOG_WIDTH, DIALOG_HEIGHT).size());
}

// Saving takes the label's text, so after OK m_PathText holds the shortened path; the full one is
// in m_ChosenPath.
void FolderChooser::DoDataExchange(bool save)
{
    if (save)
        m_PathText = m_Label->text().toLocal8Bit().toStdString();
    else
        m_Label->setText(Local(m_PathText));
}

void FolderChooser::OnInitDialog()
{
    // A shortcut button with no path behind it is hidden as well as disabled.
    m_ButtonCurrent->setVisible(!m_CurrentPath.empty());
    m_ButtonCurrent->setEnabled(!m_CurrentPath.empty());
    m_ButtonLast->setVisible(!m_LastPath.empty());
    m_ButtonLast->setEnabled(!m_LastPath.empty());
    m_Tree->InitTree();
    // When the tree reaches and selects the folder, OnTreeSelChanged takes
    // the tree's own path of it.
    if (m_ChosenPath.size() >= 3)
        m_Tree->SelectPath(m_ChosenPath, true);
    // Needed even after SelectPath: a path that is too short or not reached brings no selection
    // change to show it.
    ShowChosenPath();
    setWindowTitle(Local(m_Title));
    m_ButtonOK->setFocus();
}

void FolderChooser::ShowChosenPath()
{
    m_PathText = AbbreviatePath(m_ChosenPath, LABEL_LIMIT);
    DoDataExchange(false);
    m_PathEdit->setText(Local(m_ChosenPath));
    // Read back from the edit, so that TakeTypedPath compares like with like and any difference is
    // the user's typing.
    m_TypedFrom = m_PathEdit->text();
}

// Returns false only when the typed text names no existing folder. An edit cleared by the user
// counts as nothing typed.
bool FolderChooser::TakeTypedPath()
{
    const std::string typed = Trim(m_PathEdit->text().toLocal8Bit().toStdString());
    if (m_PathEdit->text() == m_TypedFrom || typed.empty())
        return true; // nothing typed: the tree's choice stands
    FolderEntry entry;
    // A path that leads to a file is refused just like one that leads nowhere.
    if (!m_Tree->FileSystem().FindEntry(typed, entry) || !entry.m_Directory) {
        ShowMessage(NO_SUCH_FOLDER, MessageLocation(typed));
        m_PathEdit->setFocus(Qt::OtherFocusReason);
        m_PathEdit->selectAll();
        return false;
    }
    // The tree's own spelling of the folder when it can reach it.
    m_ChosenPath = AddTrailingBackslash(typed);
    // m_ChosenPath is set before this call, so the typed path stands if the tree cannot reach the
    // folder.
    m_Tree->SelectPath(m_ChosenPath, true);
    ShowChosenPath();
    return true;
}

void FolderChooser::accept()
{
    // Has to come before the exchange, since a typed path changes the label that DoDataExchange
    // reads.
    if (!TakeTypedPath())
        return;
    DoDataExchange(true);
    QDialog::accept();
}

void FolderChooser::OnTreeSelChanged(int verdict)
{
    if (verdict == 0)
        return;
    m_ChosenPath = m_Tree->GetSelectedPath();
    ShowChosenPath();
}

void FolderChooser::OnLast()
{
    // "C:\" is just long enough with its three characters; "C:" is passed over.
    if (m_LastPath.size() >= 3)
        m_Tree->SelectPath(m_LastPath, true);
    // Also drops text typed but not yet accepted, even when the tree's selection did not change.
    ShowChosenPath();
}

void FolderChooser::OnCurrent()
{
    if (m_CurrentPath.size() >= 3)
        m_Tree->SelectPath(m_CurrentPath, true);
    ShowChosenPath();
}

void FolderChooser::OnNewFolder()
{
    DlgNewFolder dlg(this);
    dlg.m_FolderName = NEW_FOLDER;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // A name left blank ends the command without a message, as Cancel does.
    const std::string name = Trim(dlg.m_FolderName);
    if (name.empty())
        return;
    // One new folder below the chosen one, never a folder elsewhere.
    if (name.find_first_of("\\/") != std::string::npos || name == "..") {
        ShowMessage(NOT_ONE_FOLDER_NAME);
        return;
    }
    const std::string path = AddTrailingBackslash(AddTrailingBackslash(m_ChosenPath) + name);
    // The length is in bytes of the local encoding and includes the closing separator; a path of
    // exactly MAX_PATH_LENGTH still passes.
    if (path.size() > MAX_PATH_LENGTH) {
        ShowMessage(PATH_TOO_LONG);
        return;
    }
    // A folder that exists already, a name the system refuses, or a folder
    // the user may not write in: nothing is made, and nothing is said.
    if (!m_Tree->FileSystem().MakeFolder(path))
        return;
    m_ChosenPath = path;
    // Refreshes the opened part of the drive, so the new folder shows, and
    // selects it.
    m_Tree->SelectPath(path, true);
    ShowChosenPath();
}
