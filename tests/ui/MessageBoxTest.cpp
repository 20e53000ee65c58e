// The message boxes show texts from files as the characters they are: no
// markup is drawn, no picture loaded, no control character passed on.

#include "ui/QtSeams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// What the open box shows: every label's text and whether any would draw
// markup. Closes the box with its first button.
struct Shown {
    QStringList m_Texts;
    bool m_Markup = false;
};

void ReadAndClose(Shown& shown)
{
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            shown.m_Texts << label->text();
            shown.m_Markup = shown.m_Markup || label->textFormat() != Qt::PlainText;
        }
        box->buttons().first()->click();
    });
}

} // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void TextsFromFilesArePlain_data()
    {
        QTest::addColumn<bool>("question");
        QTest::addColumn<QString>("file");
        QTest::newRow("message") << false << QStringLiteral("<b>x</b>_batcall.txt");
        QTest::newRow("question") << true << QString();
    }

    void TextsFromFilesArePlain()
    {
        QFETCH(bool, question);
        QFETCH(QString, file);
        QtMessageBoxes boxes;
        const std::string text = "<h1>Loud</h1><img src='/tmp/x.png'>\x1b[2J";
        Shown shown;
        ReadAndClose(shown);
        if (question) {
            boxes.AskYesNo(text);
        } else {
            MessageLocation location(file.toStdString(), 3);
            location.m_Reason = "<i>why</i>\x07";
            boxes.ShowAt(text, location);
        }
        QVERIFY(!shown.m_Markup);
        QStringList expected{QStringLiteral("<h1>Loud</h1><img src='/tmp/x.png'>\\x1b[2J")};
        if (!question)
            expected << QStringLiteral("<b>x</b>_batcall.txt, line 3\n<i>why</i>\\x07");
        QCOMPARE(shown.m_Texts, expected);
    }

    // Enter on a question answers No: a key pressed in haste replaces no
    // bat call definition.
    void enterAnswersNo()
    {
        QtMessageBoxes boxes;
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()),
                     box->button(QMessageBox::No));
            QTest::keyClick(box, Qt::Key_Return);
        });
        QVERIFY(!boxes.AskYesNo("Replace the existing bat call definition x?"));
    }
};

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
