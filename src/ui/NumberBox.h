#pragma once

class QLineEdit;
class QString;

// Reading a number out of an edit box, shared by every dialog that exchanges
// numbers with its boxes: the leading number of the text, the rest ignored.
bool ReadLeadingNumber(const QString& text, double& value);

// The same, and when the box holds no number: "Enter a number.", the focus on
// that box with its text selected, and false, so the exchange stops there.
bool ReadNumberBox(QLineEdit* box, double& value);
