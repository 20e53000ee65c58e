#pragma once

// Finding and typing into the main window's and its dialogs' boxes, as the
// window tests do, by the object names the controls carry ("edit1048").

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>

// The box of that control number; a test without it cannot go on.
inline QLineEdit* Box(const QWidget& parent, int id)
{
    auto* box = parent.findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id));
    if (!box)
        qFatal("no box %d", id);
    return box;
}

// Replaces a box's text as a user does: select all, delete, type.
inline void Type(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// A list's entries in their order.
inline QStringList Entries(const QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}
