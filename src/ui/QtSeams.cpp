#include "ui/QtSeams.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStringList>

using namespace trelvane;

namespace {

const char* const MESSAGE_CAPTION = "Trelvane";
const char* const OPEN_CAPTION = "Open";
const char* const SAVE_CAPTION = "Save As";
const char* const PROGRESS_LABEL = "Reading the activity file...";
const char* const CANCEL_TEXT = "Cancel";

} // namespace

namespace {

// Runs a message box with the ordinary pointer over it, even while a wait
// cursor is up, and puts the wait cursor back after.
int ExecWithPointer(QMessageBox& box)
{
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
    return answer;
}

} // namespace

void QtMessageBoxes::Show(const std::string& text)
{
    ShowAt(text, MessageLocation());
}

void QtMessageBoxes::ShowAt(const std::string& text, const MessageLocation& location)
{
    QtProgress::CloseOpen();
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(MESSAGE_CAPTION),
                    QString::fromStdString(EscapeControls(text, true)), QMessageBox::Ok,
                    QApplication::activeWindow());
    // Texts from files are shown as they stand: as rich text, a bat call's
    // "<img src=...>" would load a picture into the box.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QString::fromStdString(LocationLines(location)));
    // The box sets no format on the label of its informative text, which
    // holds file names.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    ExecWithPointer(box);
}

bool QtMessageBoxes::AskYesNo(const std::string& text)
{
    QtProgress::CloseOpen();
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(MESSAGE_CAPTION),
                    QString::fromStdString(EscapeControls(text, true)),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Enter answers as the program does with no one to ask: No, so a key
    // pressed in haste replaces no file.
    box.setDefaultButton(QMessageBox::No);
    return ExecWithPointer(box) == QMessageBox::Yes;
}

bool QtFileDialog::ChooseSaveFile(const std::string& filter, const std::string& initialFile,
                                  const std::string& defaultSuffix, std::string& path)
{
    QFileDialog dialog(QApplication::activeWindow(), QString::fromLatin1(SAVE_CAPTION),
                       StartPlace(initialFile), DialogFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromStdString(defaultSuffix));
    // A name typed without a suffix takes the one of the chosen file type.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& chosen) {
                         const qsizetype dot = chosen.indexOf(QLatin1String("(*."));
                         const qsizetype end = chosen.indexOf(QLatin1Char(')'), dot);
                         if (dot >= 0 && end > dot)
                             dialog.setDefaultSuffix(chosen.mid(dot + 3, end - dot - 3));
                     });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = QDir::toNativeSeparators(dialog.selectedFiles().constFirst()).toStdString();
    return true;
}

void QtWaitCursor::Begin()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtWaitCursor::End()
{
    QApplication::restoreOverrideCursor();
}

QString QtFileDialog::DialogFilter(const std::string& filter)
{
    // Pairs of description and pattern, ended by an empty field.
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList descriptions;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        descriptions << parts[i];
    }
    return descriptions.join(QStringLiteral(";;"));
}

QString QtFileDialog::StartPlace(const std::string& initialFile)
{
    const QString place = QString::fromStdString(initialFile);
    if (place.isEmpty())
        return QDir::currentPath();
    const QFileInfo info(place);
    if (info.fileName().contains(QLatin1Char('*')))
        return info.path();
    if (!info.dir().exists())
        return QDir::currentPath();
    return place;
}

bool QtFileDialog::ChooseOpenFile(const std::string& filter, const std::string& initialFile,
                                  std::string& path, std::string& name)
{
    const QString chosen = QFileDialog::getOpenFileName(
        QApplication::activeWindow(), QString::fromLatin1(OPEN_CAPTION), StartPlace(initialFile),
        DialogFilter(filter));
    if (chosen.isEmpty())
        return false;
    path = QDir::toNativeSeparators(chosen).toStdString();
    name = QFileInfo(chosen).fileName().toStdString();
    return true;
}

QtProgress* QtProgress::s_Open = nullptr;

QtProgress::~QtProgress()
{
    if (s_Open == this)
        s_Open = nullptr;
    delete m_Dialog;
}

void QtProgress::CloseOpen()
{
    if (s_Open)
        delete s_Open->m_Dialog;
}

void QtProgress::Begin()
{
    s_Open = this;
    delete m_Dialog;
    m_Dialog =
        new QProgressDialog(QString::fromLatin1(PROGRESS_LABEL), QString::fromLatin1(CANCEL_TEXT),
                            0, STEPS, QApplication::activeWindow());
    m_Dialog->setObjectName(QStringLiteral("progress"));
    m_Dialog->setWindowTitle(QString::fromLatin1(MESSAGE_CAPTION));
    // Modal to the window: while it shows, the window is painted but takes
    // no clicks, so no second run or recalculation can start underneath.
    m_Dialog->setWindowModality(Qt::WindowModal);
    m_Dialog->setMinimumDuration(m_ShowAfterMs);
    m_Dialog->setAutoClose(false);
    m_Dialog->setAutoReset(false);
    m_Dialog->setValue(0);
}

bool QtProgress::Report(double share)
{
    if (!m_Dialog)
        return true;
    const int step = static_cast<int>(share * STEPS);
    // The first steps must move the bar on, or the dialog never decides to
    // show; the last is kept for End.
    m_Dialog->setValue(qBound(1, step, STEPS - 1));
    return !m_Dialog->wasCanceled();
}

void QtProgress::End()
{
    if (s_Open == this)
        s_Open = nullptr;
    delete m_Dialog;
}

QtSeams::QtSeams()
    : m_PreviousMessages(SetMessageHandler(&m_Messages)),
      m_PreviousWaitCursor(SetWaitCursorHandler(&m_WaitCursor)),
      m_PreviousFileDialog(SetFileDialogHandler(&m_FileDialog)),
      m_PreviousProgress(SetProgressHandler(&m_Progress))
{
}

QtSeams::~QtSeams()
{
    SetProgressHandler(m_PreviousProgress);
    SetFileDialogHandler(m_PreviousFileDialog);
    SetWaitCursorHandler(m_PreviousWaitCursor);
    SetMessageHandler(m_PreviousMessages);
}
