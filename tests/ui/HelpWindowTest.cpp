// The user guide from the window's Help menu and from F1.

#include "recalc/Recalculator.h"
#include "ui/HelpDlg.h"
#include "ui/TrelvaneDlg.h"

#include <QAccessible>
#include <QAction>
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
};

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
