#pragma once

class QLineEdit;
class QString;

// Reading a number out of an edit box, shared by every dialog that exchanges
// numbers with its boxes. A text is a number when, after any white space, a
// number starts it and nothing but white space follows; "12,5" or "8O" is
// not one. The number is read the same under any locale.
bool ReadNumberText(const QString& text, double& value);

// The same, and when the box holds no number: "Enter a number.", the focus on
// that box with its text selected, and false, so the exchange stops there.
bool ReadNumberBox(QLineEdit* box, double& value);
