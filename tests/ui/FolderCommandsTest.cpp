// The main window's two folder commands end to end: the chooser they open,
// the folder they keep (with its trailing separator), the lists of a new
// definitions folder, and the next Run in a new data folder.

#include "platform/MessageRecorder.h"
#include "recalc/RecalcView.h"
#include "recalc/Recalculator.h"
#include "ui/TrelvaneDlg.h"
#include "ui/folderchooser/FolderChooser.h"
#include "ui/folderchooser/FolderTree.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace trelvane;

namespace {

const std::string SAMPLE_DEFINITIONS = TRELVANE_SAMPLES "definitions/";

std::string Folder(const QString& path)
{
    return QDir::toNativeSeparators(path).toLocal8Bit().toStdString() + "/";
}

QStringList Entries(const TrelvaneDlg& dlg, int id)
{
    auto* list = dlg.findChild<QComboBox*>(QStringLiteral("list%1").arg(id));
    QStringList entries;
    for (int i = 0; list && i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// What the test saw of the chooser a command opened.
struct Seen {
    QString title;
    std::string startedAt; // the chooser's path once it had opened
    bool lastShown = true;
    bool currentShown = true;
};

// Runs a menu command of the window; act works in the chooser it opens and
// must end it (OK or Cancel). Whatever act does, the chooser is cancelled if
// it is still open, so a failed check cannot hang the test.
Seen RunCommand(TrelvaneDlg& dlg, const char* action,
                const std::function<void(FolderChooser&)>& act)
{
    Seen seen;
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<FolderChooser*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        seen.title = chooser->windowTitle();
        seen.startedAt = chooser->m_ChosenPath;
        seen.lastShown = chooser->findChild<QPushButton*>("button2103")->isVisible();
        seen.currentShown = chooser->findChild<QPushButton*>("button2104")->isVisible();
        act(*chooser);
        if (chooser->isVisible())
            chooser->reject();
    });
    dlg.findChild<QAction*>(action)->trigger();
    return seen;
}

void ClickOK(FolderChooser& chooser)
{
    QTest::mouseClick(chooser.findChild<QPushButton*>("button1"), Qt::LeftButton);
}

} // namespace

class FolderCommandsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TrelvaneDlg> m_Dlg;
    std::unique_ptr<QTemporaryDir> m_Root;
    std::unique_ptr<MessageRecorder> m_Messages;

private slots:
    void init()
    {
        m_Messages = std::make_unique<MessageRecorder>();
        m_Root = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_Root->path()).mkpath("Empty definitions"));
        QVERIFY(QDir(m_Root->path()).mkpath("Survey 2016"));
        m_Dlg = std::make_unique<TrelvaneDlg>();
        CalcRecord& r = m_Dlg->Record();
        SetFirstStartValues(r);
        r.m_SensSetting = 8;
        r.m_PathDefinitions = SAMPLE_DEFINITIONS;
        r.m_PathData = Folder(m_Root->path());
        m_Dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_Dlg.get()));
    }

    void cleanup()
    {
        m_Dlg.reset();
        m_Messages.reset();
    }

    // The lists offer the new folder's names at once, not the old folder's.
    void definitionsFolderRefreshesTheLists()
    {
        const QStringList calls = Entries(*m_Dlg, CTL_CALL_LIST);
        QVERIFY(calls.size() > 1);
        const std::string chosen = Folder(m_Root->filePath("Empty definitions"));
        const Seen seen = RunCommand(*m_Dlg, "actionPathDefinitions", [&](FolderChooser& c) {
            c.m_Tree->SelectPath(chosen, true); // as the user's click would
            ClickOK(c);
        });
        QCOMPARE(seen.title, QString("Select Path to definition files "));
        QCOMPARE(seen.startedAt, SAMPLE_DEFINITIONS);
        QVERIFY(!seen.lastShown);
        QVERIFY(!seen.currentShown);
        QCOMPARE(m_Dlg->Record().m_PathDefinitions, chosen);
        QCOMPARE(Entries(*m_Dlg, CTL_CALL_LIST), QStringList{"None"});
        QCOMPARE(Entries(*m_Dlg, CTL_DETECTOR_LIST), QStringList{"None"});
        QVERIFY(m_Messages->m_Shown.empty());
    }

    // The next Run starts in the new folder, not on the last run's file.
    void dataFolderMadeWithNewFolderIsKept()
    {
        m_Dlg->Record().m_RunFilePath = Folder(m_Root->path()) + "old_activity.txt";
        const std::string made = Folder(m_Root->filePath("Survey 2016/Site B"));
        const Seen seen = RunCommand(*m_Dlg, "actionPathData", [&](FolderChooser& c) {
            c.m_Tree->SelectPath(Folder(m_Root->filePath("Survey 2016")), true);
            QTimer::singleShot(0, [] {
                QWidget* ask = QApplication::activeModalWidget();
                if (!ask || ask->objectName() != "DlgNewFolder")
                    return;
                QTest::keyClicks(ask->findChild<QWidget*>("edit3305"), "Site B");
                QTest::mouseClick(ask->findChild<QPushButton*>("button1"), Qt::LeftButton);
            });
            QTest::mouseClick(c.findChild<QPushButton*>("button3305"), Qt::LeftButton);
            ClickOK(c);
        });
        QCOMPARE(seen.title, QString("Select Path to Activity files "));
        QCOMPARE(seen.startedAt, Folder(m_Root->path()));
        QCOMPARE(m_Dlg->Record().m_PathData, made);
        QVERIFY(QDir(QString::fromStdString(made)).exists());
        QCOMPARE(m_Dlg->Record().m_RunFilePath, std::string());
    }

    void cancelKeepsTheFolder()
    {
        const std::string before = m_Dlg->Record().m_PathData;
        const std::string lastRun = before + "old_activity.txt";
        m_Dlg->Record().m_RunFilePath = lastRun;
        RunCommand(*m_Dlg, "actionPathData", [&](FolderChooser& c) {
            c.m_Tree->SelectPath(Folder(m_Root->filePath("Survey 2016")), true);
            QTest::mouseClick(c.findChild<QPushButton*>("button2"), Qt::LeftButton);
        });
        QCOMPARE(m_Dlg->Record().m_PathData, before);
        QCOMPARE(m_Dlg->Record().m_RunFilePath, lastRun);
    }

    // A folder the tree cannot reach comes back as it was given, now with
    // its trailing separator.
    void anUnreachableFolderIsKeptWithATrailingSeparator()
    {
        const std::string missing = m_Root->filePath("gone").toStdString();
        m_Dlg->Record().m_PathData = missing;
        RunCommand(*m_Dlg, "actionPathData", ClickOK);
        QCOMPARE(m_Dlg->Record().m_PathData, missing + "/");
        QVERIFY(m_Messages->m_Shown.empty());
    }
};

QTEST_MAIN(FolderCommandsTest)
#include "FolderCommandsTest.moc"
