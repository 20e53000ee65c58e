// The user guide from the window's Help menu and from F1.

#include "recalc/Recalculator.h"
#include "ui/HelpDlg.h"
#include "ui/TrelvaneDlg.h"

#include <QAccessible>
#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <memory>

namespace {

std::unique_ptr<TrelvaneDlg> OpenWindow()
{
    auto dlg = std::make_unique<TrelvaneDlg>();
    SetFirstStartValues(dlg->Record());
    dlg->show();
    if (!QTest::qWaitForWindowActive(dlg.get()))
        qWarning("the window did not become active");
    return dlg;
}

// The guide windows open now, whoever opened them.
QList<HelpDlg*> OpenGuides()
{
    QList<HelpDlg*> open;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<HelpDlg*>(top); help && help->isVisible())
            open << help;
    return open;
}

QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void guideIsFoundBesideTheBuild()
    {
        QVERIFY2(!HelpDlg::FindGuide().isEmpty(),
                 qPrintable(HelpDlg::GuideFolders().join(QStringLiteral(", "))));
    }

    // The menu entry, chosen as a user does, and F1 each open the guide,
    // rendered: its headings are text, not Markdown marks.
    void menuAndF1OpenTheRenderedGuide_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Help > Trelvane Help") << false;
        QTest::newRow("F1") << true;
    }
    void menuAndF1OpenTheRenderedGuide()
    {
        QFETCH(bool, byKey);
        auto dlg = OpenWindow();
        QVERIFY(OpenGuides().isEmpty());
        if (byKey) {
            QTest::keyClick(dlg.get(), Qt::Key_F1);
        } else {
            auto* menu = dlg->findChild<QMenu*>(QStringLiteral("menuHelp"));
            QVERIFY(menu);
            QCOMPARE(menu->title(), QStringLiteral("&Help"));
            auto* entry = dlg->findChild<QAction*>(QStringLiteral("actionHelp"));
            QVERIFY(entry && menu->actions().contains(entry));
            QCOMPARE(entry->text().remove(QLatin1Char('&')), QStringLiteral("Trelvane Help"));
            entry->trigger();
        }
        const QList<HelpDlg*> guides = OpenGuides();
        QCOMPARE(guides.size(), 1);
        HelpDlg* help = guides.first();
        QCOMPARE(help->windowTitle(), QStringLiteral("Trelvane Help"));
        QCOMPARE(AccessibleName(help), QStringLiteral("Trelvane Help"));
        auto* text = help->findChild<QTextBrowser*>(QStringLiteral("helpText"));
        QVERIFY(text);
        QCOMPARE(AccessibleName(text), QStringLiteral("User guide"));
        const QString shown = text->toPlainText();
        QVERIFY2(shown.contains(QStringLiteral("Sound levels and what Dmax means")),
                 qPrintable(shown.left(200)));
        QVERIFY(!shown.contains(QStringLiteral("## ")));

        // The method page, as the guide's link opens it: rendered too.
        text->setSource(QUrl(QStringLiteral("method.md")));
        const QString method = text->toPlainText();
        QVERIFY2(method.contains(QStringLiteral("The uncertainty band")),
                 qPrintable(method.left(200)));
        QVERIFY(!method.contains(QStringLiteral("## ")));

        // Asked again, the one guide window comes to the front.
        QTest::keyClick(dlg.get(), Qt::Key_F1);
        QCOMPARE(OpenGuides().size(), 1);
        QCOMPARE(OpenGuides().first(), help);
    }

    // A Contents link, clicked, brings its heading to the top of the page.
    void contentsLinksMoveToTheirHeadings()
    {
        auto* help = HelpDlg::ShowGuide(nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        auto* text = help->findChild<QTextBrowser*>(QStringLiteral("helpText"));
        QTextDocument* document = text->document();
        // The link to a heading far down the guide.
        const QString heading = QStringLiteral("Dates and times in survey files");
        QTextCursor link = document->find(heading);
        QVERIFY(!link.isNull());
        QVERIFY(link.charFormat().isAnchor());
        QCOMPARE(link.charFormat().anchorHref(),
                 QStringLiteral("#dates-and-times-in-survey-files"));
        QCOMPARE(text->verticalScrollBar()->value(), 0);
        QTextCursor inside = link;
        inside.setPosition(link.selectionStart() + 3);
        const QPoint at = text->cursorRect(inside).center();
        QCOMPARE(text->anchorAt(at), QStringLiteral("#dates-and-times-in-survey-files"));
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, at);
        // The heading, not the link, is at the top now.
        QTRY_VERIFY(text->verticalScrollBar()->value() > 0);
        const QTextCursor top = text->cursorForPosition(QPoint(10, 10));
        QCOMPARE(top.block().text(), heading);
        QVERIFY(top.block().blockFormat().headingLevel() > 0);
        help->close();
    }

    // Ctrl+F opens the find bar; Enter finds the text, and again the next
    // place, round the end; a text the guide does not hold is said so.
    void ctrlFFindsText()
    {
        auto* help = HelpDlg::ShowGuide(nullptr);
        QVERIFY(QTest::qWaitForWindowActive(help));
        auto* text = help->findChild<QTextBrowser*>(QStringLiteral("helpText"));
        auto* find = help->findChild<QLineEdit*>(QStringLiteral("findText"));
        QVERIFY(find && !find->isVisible());
        QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(find->isVisible());
        QCOMPARE(QApplication::focusWidget(), find);
        QTest::keyClicks(find, QStringLiteral("sampled volume"));
        QTest::keyClick(find, Qt::Key_Return);
        QCOMPARE(text->textCursor().selectedText().toLower(), QStringLiteral("sampled volume"));
        find->clear();
        QTest::keyClicks(find, QStringLiteral("detector"));
        QTest::keyClick(find, Qt::Key_Return);
        const int first = text->textCursor().position();
        QTest::keyClick(find, Qt::Key_Return);
        QVERIFY(text->textCursor().position() != first);
        find->clear();
        QTest::keyClicks(find, QStringLiteral("no such words in the guide"));
        QTest::keyClick(find, Qt::Key_Return);
        QCOMPARE(help->findChild<QLabel*>(QStringLiteral("findState"))->text(),
                 QStringLiteral("Not found"));
        // Escape leaves the find bar, then closes the guide.
        QTest::keyClick(find, Qt::Key_Escape);
        QVERIFY(!find->isVisible());
        QVERIFY(help->isVisible());
        help->close();
    }

    // Code lines wrap inside the page: no scrolling sideways.
    void codeWrapsInsideThePage()
    {
        auto* help = HelpDlg::ShowGuide(nullptr);
        help->resize(640, 500); // wider than the guide's pictures
        QVERIFY(QTest::qWaitForWindowExposed(help));
        auto* text = help->findChild<QTextBrowser*>(QStringLiteral("helpText"));
        QTRY_COMPARE(text->horizontalScrollBar()->maximum(), 0);
        bool code = false;
        for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next())
            code = code || b.charFormat().fontFixedPitch() ||
                   QFontInfo(b.charFormat().font()).fixedPitch();
        QVERIFY(code);
        help->close();
    }

    // The guide's anchors are the names its links use.
    void headingAnchors()
    {
        QCOMPARE(HelpDlg::HeadingAnchor(
                     QStringLiteral("The zone on the command line: trelvane-cli zone and newcall")),
                 QStringLiteral("the-zone-on-the-command-line-trelvane-cli-zone-and-newcall"));
        QCOMPARE(HelpDlg::HeadingAnchor(QStringLiteral("The activity densities as a table: --csv")),
                 QStringLiteral("the-activity-densities-as-a-table---csv"));
    }
};

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
