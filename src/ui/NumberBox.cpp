#include "ui/NumberBox.h"

#include "platform/CNumeric.h"
#include "platform/Messages.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QString>

#include <cctype>
#include <string>

namespace {

const char* const ENTER_A_NUMBER = "Enter a number.";

// The longest text the exchange reads from a box.
constexpr int READ_LIMIT = 399;

} // namespace

bool ReadNumberText(const QString& text, double& value)
{
    const std::string bytes = text.left(READ_LIMIT).toStdString();
    char* end = nullptr;
    const double number = StrtodC(bytes.c_str(), &end);
    if (end == bytes.c_str())
        return false;
    // Anything but white space after the number makes the text no number:
    // "12,5" is not 12, and "8O" is not 8.
    for (; *end != '\0'; ++end)
        if (!std::isspace(static_cast<unsigned char>(*end)))
            return false;
    value = number;
    return true;
}

bool ReadNumberBox(QLineEdit* box, double& value)
{
    if (ReadNumberText(box->text(), value))
        return true;
    ShowMessage(ENTER_A_NUMBER);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return false;
}

ResultBoxEdit::ResultBoxEdit(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
}

void ResultBoxEdit::SetValue(const QString& shown, const QString& full)
{
    m_Full = full;
    setToolTip(full);
    if (text() != shown)
        setText(shown);
    // From the first digit, as a number is read, whatever the focus.
    setCursorPosition(0);
}

void ResultBoxEdit::CopyFull() const
{
    QGuiApplication::clipboard()->setText(m_Full);
}

void ResultBoxEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Tabbed into, a line edit selects its text with the cursor at the end,
    // which scrolls a long value to its last digits: keep the selection but
    // put the cursor at the start, so the value is read from its first digit.
    if (hasSelectedText() && selectedText() == text())
        setSelection(static_cast<int>(text().size()), -static_cast<int>(text().size()));
}

void ResultBoxEdit::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        CopyFull();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ResultBoxEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's own Copy would take the rounded text.
    if (auto* copy = menu->findChild<QAction*>(QStringLiteral("edit-copy"))) {
        copy->disconnect();
        copy->setEnabled(true);
        connect(copy, &QAction::triggered, this, [this] { CopyFull(); });
    }
    menu->popup(event->globalPos());
}
