#include "ui/NumberBox.h"

#include "platform/CNumeric.h"
#include "platform/Messages.h"

#include <QLineEdit>
#include <QString>

#include <string>

namespace {

const char* const ENTER_A_NUMBER = "Enter a number.";

// The longest text the exchange reads from a box.
constexpr int READ_LIMIT = 399;

} // namespace

bool ReadLeadingNumber(const QString& text, double& value)
{
    const std::string bytes = text.left(READ_LIMIT).toStdString();
    char* end = nullptr;
    const double number = StrtodC(bytes.c_str(), &end);
    if (end == bytes.c_str())
        return false;
    value = number;
    return true;
}

bool ReadNumberBox(QLineEdit* box, double& value)
{
    if (ReadLeadingNumber(box->text(), value))
        return true;
    ShowMessage(ENTER_A_NUMBER);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return false;
}
