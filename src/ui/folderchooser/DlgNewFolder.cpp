/*
 * Asks for a folder name in a small fixed-size dialog and hands it back through m_FolderName.
 * DoDataExchange is the one link between that string and the edit: OnInitDialog fills the edit
 * from it, and accept reads the edit back before closing. Cancel goes to reject, which copies
 * nothing, so m_FolderName then still holds the proposed name.
 */
#include "ui/folderchooser/DlgNewFolder.h"

#include "ui/DialogUnits.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

const char* const CAPTION = "New folder name";
constexpr int DIALOG_WIDTH = 128;
constexpr int DIALOG_HEIGHT = 45;

} // namespace

DlgNewFolder::DlgNewFolder(QWidget* parent)
    : FirstShowDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DlgNewFolder"));
    setWindowTitle(QString::fromLatin1(CAPTION));
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    m_Edit = new QLineEdit(this);
    m_Edit->setObjectName(QStringLiteral("edit3305"));
    m_Edit->setGeometry(DialogUnitRect(7, 7, 114, 14));
    m_Edit->setAccessibleName(QString::fromLatin1(CAPTION));

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("button1"));
    ok->setGeometry(DialogUnitRect(7, 26, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("button2"));
    cancel->setGeometry(DialogUnitRect(71, 26, 50, 14));

    connect(ok, &QPushButton::clicked, this, &DlgNewFolder::accept);
    connect(cancel, &QPushButton::clicked, this, &DlgNewFolder::reject);

    setFixedSize(DialogUnitRect(0, 0, DIALOG_WIDTH, DIALOG_HEIGHT).size());
}

// The string is in the system's local 8-bit encoding, so a character that encoding lacks does not
// survive the trip from the edit.
void DlgNewFolder::DoDataExchange(bool save)
{
    if (save)
        m_FolderName = m_Edit->text().toLocal8Bit().toStdString();
    else
        m_Edit->setText(QString::fromLocal8Bit(m_FolderName.data(),
                                               static_cast<qsizetype>(m_FolderName.size())));
}

void DlgNewFolder::OnInitDialog()
{
    DoDataExchange(false);
    m_Edit->selectAll();
    m_Edit->setFocus();
}

// The name is taken as typed, blank or not; the caller has to trim and check it.
void DlgNewFolder::accept()
{
    DoDataExchange(true);
    QDialog::accept();
}
