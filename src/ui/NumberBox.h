#pragma once

#include <QLineEdit>
#include <QString>

// Reading a number out of an edit box, shared by every dialog that exchanges
// numbers with its boxes. A text is a number when, after any white space, a
// number starts it and nothing but white space follows; "12,5" or "8O" is
// not one. The number is read the same under any locale.
bool ReadNumberText(const QString& text, double& value);

// The same, and when the box holds no number: "Enter a number.", the focus on
// that box with its text selected, and false, so the exchange stops there.
bool ReadNumberBox(QLineEdit* box, double& value);

// A box that shows a computed value, read-only, rounded to the precision its
// caption implies and from its first digit, with every digit in its tooltip
// and on the clipboard when the user copies from it.
class ResultBoxEdit : public QLineEdit {
public:
    explicit ResultBoxEdit(QWidget* parent = nullptr);

    // The text to show and the full value behind it.
    void SetValue(const QString& shown, const QString& full);
    QString FullText() const { return m_Full; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CopyFull() const;
    QString m_Full;
};
