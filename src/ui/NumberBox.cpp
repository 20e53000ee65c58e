#include "ui/NumberBox.h"

#include "platform/CNumeric.h"
#include "platform/Messages.h"

#include <QLineEdit>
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
