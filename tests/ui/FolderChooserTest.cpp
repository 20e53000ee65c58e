// The folder chooser on the offscreen platform over a temporary folder tree:
// starting at a path, choosing with the mouse, "New Folder", OK and Cancel,
// the shortcut buttons, and folders that vanish while the dialog is open.

#include "platform/MessageRecorder.h"
#include "ui/folderchooser/DlgNewFolder.h"
#include "ui/folderchooser/FolderChooser.h"
#include "ui/folderchooser/FolderTree.h"
#include "platform/PathUtil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Drives the folder chooser through real widgets: controls are looked up by object name, mouse and
// key events are sent to them, and the results are read from m_ChosenPath, the dialog result, the
// tree and the label. Each test starts from a fresh temporary tree made by init(), opens the
// dialog with Open() and acts on it with ClickFolder() or NewFolder(). Expected paths are built
// with Folder(), so they carry the trailing separator that the dialog is expected to report. The
// order of calls matters in two places: start values must be set before the dialog is shown, and
// the answer to the nested New Folder dialog must be queued before the click that opens it.
std::string Folder(const QString& path)
{
    return AddTrailingBackslash(QDir::toNativeSeparators(path).toLocal8Bit().toStdString());
}

// Never returns null: a missing control ends the whole run through qFatal, so callers use the
// result unchecked. Asking for a base class such as QWidget also finds controls of derived types.
template <typename T>
T* Find(const QWidget& parent, const QString& name)
{
    T* child = parent.findChild<T*>(name);
    if (!child)
        qFatal("no control %s", qPrintable(name));
    return child;
}

QPushButton* Button(const QWidget& dlg, int id)
{
    return Find<QPushButton>(dlg, QStringLiteral("button%1").arg(id));
}

QString Label(const FolderChooser& dlg)
{
    return Find<QLabel>(dlg, "label3259")->text();
}

// Opens the chooser (not modally, so the test can act on it) at a start path.
std::unique_ptr<FolderChooser> Open(const std::string& start,
                                    const std::function<void(FolderChooser&)>& tweak = {})
{
    // The start path and whatever tweak sets are in place before show(), because the tests expect
    // the selection, the label and the shortcut buttons to be right as soon as the window appears.
    auto dlg = std::make_unique<FolderChooser>();
    dlg->m_ChosenPath = start;
    if (tweak)
        tweak(*dlg);
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get()))
        qWarning("the chooser was not shown");
    return dlg;
}

// The tree's item for a folder path, or nullptr; opens nothing.
QTreeWidgetItem* ItemFor(FolderTree* tree, const QString& path)
{
    // The walk starts at the top-level item "/", so an empty path gives that item. For "/tmp/x" it
    // goes from "/" to its child "tmp" and then to "x". Once a name is not found, item is null and
    // the inner loop is skipped for the remaining names, so the result stays null. A folder whose
    // parent has not been filled in yet is therefore reported as absent.
    QTreeWidgetItem* item = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == "/")
            item = tree->topLevelItem(i);
    }
    for (const QString& name : path.split('/', Qt::SkipEmptyParts)) {
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; item && i < item->childCount(); ++i) {
            if (item->child(i)->text(0) == name)
                next = item->child(i);
        }
        item = next;
    }
    return item;
}

// Opens the tree along a folder's path with the expand buttons, as a user
// does, and clicks the folder.
void ClickFolder(FolderTree* tree, const QString& path)
{
    // For "/a/b" the loop expands "/" (walked is still empty) and then "/a"; the last folder is
    // clicked but not expanded. Expanding comes before the next lookup because ItemFor sees only
    // children the tree already holds. A failed check here returns from this helper alone.
    const QStringList names = path.split('/', Qt::SkipEmptyParts);
    QString walked;
    for (int i = 0; i < names.size(); ++i) {
        QTreeWidgetItem* above = ItemFor(tree, walked);
        QVERIFY2(above, qPrintable(walked));
        above->setExpanded(true);
        walked += "/" + names[i];
    }
    QTreeWidgetItem* item = ItemFor(tree, path);
    QVERIFY2(item, qPrintable(path));
    // visualItemRect is in viewport coordinates, so the item has to be scrolled into view first or
    // the click would land outside the visible area.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Answers the New Folder dialog: replaces the proposed name by typing, then
// OK (or Cancel when accept is false). Returns what the dialog proposed.
QString AnswerNewFolder(const QString& typed, bool accept)
{
    // Runs from a timer while the New Folder dialog is modal, so the dialog is found as the active
    // modal widget and not through a pointer.
    auto* ask = qobject_cast<DlgNewFolder*>(QApplication::activeModalWidget());
    if (!ask)
        return "(no dialog)";
    auto* edit = Find<QLineEdit>(*ask, "edit3305");
    // The proposal counts only if it is wholly selected and has the focus, since that is what lets
    // a user's typing replace it. Otherwise the marker text is returned and the caller's
    // comparison fails.
    const QString proposed = edit->selectedText() == edit->text() && ask->focusWidget() == edit
                                 ? edit->text()
                                 : "(not selected)";
    QTest::keyClicks(edit, typed);
    QTest::mouseClick(Button(*ask, accept ? 1 : 2), Qt::LeftButton);
    return proposed;
}

} // namespace

class FolderChooserTest : public QObject {
    Q_OBJECT

private:
    // Replaced by init() before each test. Destroying the old object also deletes its folder tree
    // from disk.
    std::unique_ptr<QTemporaryDir> m_Root;

    QString At(const QString& relative) const { return m_Root->filePath(relative); }

    // "New Folder" with a typed name; returns what the dialog proposed.
    QString NewFolder(FolderChooser& dlg, const QString& typed, bool accept = true)
    {
        QString proposed;
        // The click below does not return until the nested modal dialog has closed, so the answer
        // is queued first and fires inside that dialog's own event loop. That is also why proposed
        // is already filled in when it is returned.
        QTimer::singleShot(0, [&] { proposed = AnswerNewFolder(typed, accept); });
        QTest::mouseClick(Button(dlg, 3305), Qt::LeftButton);
        return proposed;
    }

private slots:
    // Qt Test calls this before every test function and again for each data row, so a row never
    // sees folders made or removed by an earlier one. Later child counts rely on Surveys holding
    // exactly two folders here, "Site A" and "Weather".
    void init()
    {
        m_Root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_Root->isValid());
        QDir root(m_Root->path());
        QVERIFY(root.mkpath("Surveys/Site A/2016 meadow transects/north hedgerow"));
        QVERIFY(root.mkpath("Surveys/Weather"));
    }

    void layoutAndCaptions()
    {
        auto dlg = Open(Folder(At("Surveys")), [](FolderChooser& c) { c.m_Title = "Pick one "; });
        QCOMPARE(dlg->windowTitle(), QString("Pick one "));
        QVERIFY(!(dlg->windowFlags() & Qt::WindowCloseButtonHint));
        struct Control {
            const char* name;
            const char* caption;
            QRect rect; // dialog units
        };
        const Control controls[] = {
            {"label3259", nullptr, {7, 7, 207, 11}},
            {"edit3306", nullptr, {7, 21, 207, 12}},
            {"tree3304", nullptr, {7, 36, 207, 190}},
            {"button3305", "New Folder", {7, 231, 43, 14}},
            {"button2103", "Last", {58, 231, 36, 14}},
            {"button2104", "Current", {96, 231, 36, 14}},
            {"button1", "OK", {138, 231, 36, 14}},
            {"button2", "Cancel", {178, 231, 36, 14}},
        };
        for (const Control& c : controls) {
            auto* widget = Find<QWidget>(*dlg, c.name);
            const QRect& u = c.rect;
            // Dialog units become pixels with factors 3/2 across and 13/8 down, cut to whole
            // numbers. For label3259, {7, 7, 207, 11} gives x = 21/2 = 10, y = 91/8 = 11, width =
            // 621/2 = 310 and height = 143/8 = 17.
            QCOMPARE(widget->geometry(),
                     QRect(u.x() * 3 / 2, u.y() * 13 / 8, u.width() * 3 / 2, u.height() * 13 / 8));
            if (c.caption)
                QCOMPARE(qobject_cast<QPushButton*>(widget)->text(), QString(c.caption));
        }
        QVERIFY(Button(*dlg, 1)->isDefault());
        // Neither a last nor a current path was given to this dialog, so both shortcut buttons
        // stay hidden.
        QVERIFY(!Button(*dlg, 2103)->isVisible());
        QVERIFY(!Button(*dlg, 2104)->isVisible());
        QCOMPARE(QApplication::focusWidget(), Button(*dlg, 1));
        // Tab order: OK, Cancel, the path field, tree, New Folder (Last and
        // Current are hidden).
        const QWidget* order[] = {Button(*dlg, 2), Find<QLineEdit>(*dlg, "edit3306"), dlg->m_Tree,
                                  Button(*dlg, 3305), Button(*dlg, 1)};
        // The focus starts on OK, so five Tab presses go once round the ring and end on OK again.
        // Each key goes to whichever control has the focus at that moment.
        for (const QWidget* next : order) {
            QTest::keyClick(dlg->focusWidget(), Qt::Key_Tab);
            QCOMPARE(dlg->focusWidget(), next);
        }
    }

    void startsAtAPathAndOkReturnsItWithATrailingSeparator()
    {
        // Written without the separator, as a user types it.
        const std::string start =
            At("Surveys/Site A/2016 meadow transects").toLocal8Bit().toStdString();
        auto dlg = Open(start);
        const std::string expected = start + "/";
        QCOMPARE(dlg->m_Tree->currentItem()->text(0), QString("2016 meadow transects"));
        // The separator is added while the dialog opens, before any button is pressed. The same
        // value is checked again after OK, which must not add a second one.
        QCOMPARE(dlg->m_ChosenPath, expected);
        QCOMPARE(Label(*dlg).toStdString(), AbbreviatePath(expected, 50));
        // "Surveys/Site A/2016 meadow transects/" is already 37 characters, which leaves 13 for
        // the temporary folder and its slash before the text has to be shortened.
        QVERIFY(Label(*dlg).size() <= 50);
        QTest::mouseClick(Button(*dlg, 1), Qt::LeftButton);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(dlg->m_ChosenPath, expected);
    }

    // A path typed or pasted into the field is chosen with Enter; one that
    // names no folder is refused with a message and the dialog stays open.
    void aTypedPathIsChosenOrRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exists");
        QTest::newRow("a folder") << "Surveys/Site A" << true;
        QTest::newRow("with a separator") << "Surveys/Weather/" << true;
        QTest::newRow("no such folder") << "Surveys/Site B" << false;
        QTest::newRow("a file") << "Surveys/notes.txt" << false;
    }

    void aTypedPathIsChosenOrRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, exists);
        // An existing file for the "a file" row, which shows that a path must name a folder and
        // not merely exist.
        QFile notes(At("Surveys/notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        MessageRecorder messages;
        auto dlg = Open(Folder(At("Surveys")));
        auto* field = Find<QLineEdit>(*dlg, "edit3306");
        // The field holds the full path, unlike the label, which is shortened to 50 characters.
        QCOMPARE(field->text().toStdString(), dlg->m_ChosenPath);
        field->setFocus();
        // Selecting everything makes the typed path replace the start path instead of being
        // inserted into it.
        field->selectAll();
        QTest::keyClicks(field, At(typed));
        QTest::keyClick(field, Qt::Key_Return);
        if (exists) {
            QVERIFY(messages.m_Shown.empty());
            QCOMPARE(dlg->result(), int(QDialog::Accepted));
            QCOMPARE(dlg->m_ChosenPath, Folder(At(typed)));
        } else {
            // A refusal gives one message that carries the path as typed. The comparison returns
            // on failure, so front() on the next line is reached only when there is an entry.
            QCOMPARE(messages.m_Shown, std::vector<std::string>{FolderChooser::NO_SUCH_FOLDER});
            QCOMPARE(messages.m_Locations.front().m_File, At(typed).toStdString());
            QVERIFY(dlg->isVisible());
            // The refused text does not reach m_ChosenPath, and the focus stays in the field so
            // the user can correct it.
            QCOMPARE(dlg->m_ChosenPath, Folder(At("Surveys")));
            QCOMPARE(QApplication::focusWidget(), field);
        }
    }

    void aFolderClickedInTheTreeIsChosenAndCancelReportsCancel()
    {
        auto dlg = Open(Folder(At("Surveys")));
        ClickFolder(dlg->m_Tree, At("Surveys/Weather"));
        // The choice is written on the click, not on OK. After Cancel a caller must therefore go
        // by the dialog result and not by m_ChosenPath.
        QCOMPARE(dlg->m_ChosenPath, Folder(At("Surveys/Weather")));
        QCOMPARE(Label(*dlg).toStdString(), AbbreviatePath(Folder(At("Surveys/Weather")), 50));
        QTest::mouseClick(Button(*dlg, 2), Qt::LeftButton);
        QCOMPARE(dlg->result(), int(QDialog::Rejected));

        dlg = Open(Folder(At("Surveys")));
        ClickFolder(dlg->m_Tree, At("Surveys/Weather"));
        QTest::keyClick(dlg.get(), Qt::Key_Escape);
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
    }

    void aStartPathTheTreeCannotFollowIsReturnedUnchanged_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("empty") << "";
        QTest::newRow("shorter than 3") << "ab";
        QTest::newRow("relative") << "Surveys/Weather/";
        // A placeholder: Qt Test runs the data function before init(), so the temporary folder for
        // this row does not exist yet and the real path is built in the test body.
        QTest::newRow("missing folder") << "MISSING";
    }
    void aStartPathTheTreeCannotFollowIsReturnedUnchanged()
    {
        QFETCH(QString, start);
        const std::string path =
            start == "MISSING" ? At("Surveys/Missing/x").toStdString() : start.toStdString();
        auto dlg = Open(path);
        // Nothing is selected, not even for "Surveys/Missing/x", whose first folder does exist:
        // the tree does not settle for the nearest parent.
        QCOMPARE(dlg->m_Tree->currentItem(), nullptr);
        QCOMPARE(Label(*dlg).toStdString(), AbbreviatePath(path, 50));
        QTest::mouseClick(Button(*dlg, 1), Qt::LeftButton);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // The path comes back exactly as given, with no separator added: "ab" stays "ab".
        QCOMPARE(dlg->m_ChosenPath, path);
    }

    void newFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("made");    // the folder made under Surveys, "" for none
        QTest::addColumn<QString>("message"); // the message shown, "" for none
        const QString notOne = FolderChooser::NOT_ONE_FOLDER_NAME;
        QTest::newRow("trimmed") << "  Site B  " << true << "Site B"
                                 << "";
        // Trimming leaves an empty name, which is treated like a cancel: no folder and no message.
        QTest::newRow("spaces only") << "   " << true << ""
                                     << "";
        QTest::newRow("cancelled") << "Site C" << false << ""
                                   << "";
        // A name already in use also passes without a message, and the choice stays on Surveys
        // instead of moving to the existing folder.
        QTest::newRow("exists already") << "Weather" << true << ""
                                        << "";
        QTest::newRow("slash") << "Site D/x" << true << "" << notOne;
        QTest::newRow("backslash") << "Site D\\x" << true << "" << notOne;
        // Trimming comes before the name check, so " .. " is refused as "..".
        QTest::newRow("up") << " .. " << true << "" << notOne;
    }
    void newFolder()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QFETCH(QString, made);
        QFETCH(QString, message);
        MessageRecorder messages;
        const std::string surveys = Folder(At("Surveys"));
        auto dlg = Open(surveys);
        // Comparing whole listings also catches a folder made under an unexpected name, such as a
        // "Site D" left over from "Site D/x".
        const QStringList before = QDir(At("Surveys")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);

        QCOMPARE(NewFolder(*dlg, typed, accept), QString("New Folder"));

        const QStringList after = QDir(At("Surveys")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(messages.m_Shown, message.isEmpty()
                                       ? std::vector<std::string>{}
                                       : std::vector<std::string>{message.toStdString()});
        if (made.isEmpty()) {
            QCOMPARE(after, before);
            QCOMPARE(dlg->m_ChosenPath, surveys);
            return;
        }
        // One more entry together with the expected name means that exactly this folder was added.
        QCOMPARE(after.size(), before.size() + 1);
        QVERIFY(after.contains(made));
        const std::string path = Folder(At("Surveys/" + made));
        QCOMPARE(dlg->m_ChosenPath, path);
        QCOMPARE(dlg->m_Tree->currentItem()->text(0), made);
        QCOMPARE(Label(*dlg).toStdString(), AbbreviatePath(path, 50));
        // It stays when the dialog is then cancelled.
        QTest::mouseClick(Button(*dlg, 2), Qt::LeftButton);
        QVERIFY(QDir(At("Surveys/" + made)).exists());
    }

    void aNewFolderPathOverTheSystemsLimitIsRefused()
    {
        MessageRecorder messages;
        // The start path alone is over the limit, since it has MAX_PATH_LENGTH letters after the
        // Surveys folder, so any name added to it is too long. The tree cannot follow it, which
        // leaves it in m_ChosenPath unchanged.
        const std::string start =
            Folder(At("Surveys")) + std::string(FolderChooser::MAX_PATH_LENGTH, 'x') + "/";
        auto dlg = Open(start);
        NewFolder(*dlg, "Site B");
        QCOMPARE(messages.m_Shown, std::vector<std::string>{FolderChooser::PATH_TOO_LONG});
        QCOMPARE(dlg->m_ChosenPath, start);
    }

    void lastAndCurrentAreShownOnlyWithTheirPathsAndSelectThem()
    {
        const std::string last = Folder(At("Surveys/Site A"));
        const std::string current = Folder(At("Surveys/Weather"));
        // The empty start path leaves nothing selected, so the paths checked below can come only
        // from the two buttons.
        auto dlg = Open("", [&](FolderChooser& c) {
            c.m_LastPath = last;
            c.m_CurrentPath = current;
        });
        QVERIFY(Button(*dlg, 2103)->isVisible());
        QVERIFY(Button(*dlg, 2104)->isVisible());
        QTest::mouseClick(Button(*dlg, 2103), Qt::LeftButton);
        QCOMPARE(dlg->m_ChosenPath, last);
        QCOMPARE(Label(*dlg).toStdString(), AbbreviatePath(last, 50));
        QTest::mouseClick(Button(*dlg, 2104), Qt::LeftButton);
        QCOMPARE(dlg->m_ChosenPath, current);
    }

    // Another program removes folders while the dialog is open: the tree
    // drops them when it meets them, and the choice falls back to a folder
    // that is there.
    void foldersRemovedWhileTheDialogIsOpen()
    {
        const std::string surveys = Folder(At("Surveys"));
        auto dlg = Open(surveys);
        // Besides choosing Site A, this expands Surveys, so the tree already has an item for
        // Weather when that folder is deleted below.
        ClickFolder(dlg->m_Tree, At("Surveys/Site A"));
        QTreeWidgetItem* surveysItem = ItemFor(dlg->m_Tree, At("Surveys"));
        QCOMPARE(surveysItem->childCount(), 2);

        QVERIFY(QDir(At("Surveys/Weather")).removeRecursively());
        // Surveys is already expanded, so expanding it again does not list it anew and the
        // outdated Weather item is still there to be clicked. The click is what finds the folder
        // gone.
        ClickFolder(dlg->m_Tree, At("Surveys/Weather"));
        QCOMPARE(surveysItem->childCount(), 1);
        // The choice falls back to the parent of the vanished folder, not to Site A, which was
        // chosen before.
        QCOMPARE(dlg->m_ChosenPath, surveys);
        QCOMPARE(dlg->m_Tree->currentItem(), surveysItem);

        // The chosen folder itself goes: "New Folder" makes nothing, silently.
        MessageRecorder messages;
        QVERIFY(QDir(At("Surveys")).removeRecursively());
        // The missing parent must not be created again just to hold the new folder.
        NewFolder(*dlg, "Site B");
        QVERIFY(messages.m_Shown.empty());
        QVERIFY(!QDir(At("Surveys")).exists());
        // Closing and opening it again finds it gone.
        surveysItem->setExpanded(false);
        QCOMPARE(ItemFor(dlg->m_Tree, At("Surveys")), nullptr);
        QCOMPARE(dlg->m_ChosenPath, Folder(m_Root->path()));
        QTest::mouseClick(Button(*dlg, 1), Qt::LeftButton);
        QCOMPARE(dlg->m_ChosenPath, Folder(m_Root->path()));
    }

    void aFolderThatCannotBeListedHasNoChildren()
    {
        QFile::setPermissions(At("Surveys"), QFileDevice::WriteOwner);
        // Some users, such as root, can list a folder without read permission. The case cannot be
        // set up for them, so the test is skipped.
        if (!QDir(At("Surveys")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
            QSKIP("this user lists every folder");
        auto dlg = Open(Folder(At("Surveys")));
        QTreeWidgetItem* surveys = ItemFor(dlg->m_Tree, At("Surveys"));
        surveys->setExpanded(true);
        QCOMPARE(surveys->childCount(), 0);
        // An expansion that finds no children does not leave the item marked as open.
        QVERIFY(!surveys->isExpanded());
        // Full access is needed again so that the temporary folder can delete what is inside
        // Surveys.
        QFile::setPermissions(At("Surveys"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);
    }

    // A refresh asked for from outside brings an opened drive up to date.
    void refreshDriveShowsANewFolder()
    {
        auto dlg = Open(Folder(At("Surveys")));
        QTreeWidgetItem* surveys = ItemFor(dlg->m_Tree, At("Surveys"));
        surveys->setExpanded(true);
        QCOMPARE(surveys->childCount(), 2);
        QVERIFY(QDir(At("Surveys")).mkdir("Activity"));
        dlg->m_Tree->RefreshDrive(0); // "/"
        // The item pointer from before the refresh is used again here, so RefreshDrive has to
        // update the items of existing folders in place and not rebuild them.
        QCOMPARE(surveys->childCount(), 3);
        // The new folder takes its place in name order, ahead of "Site A", instead of being added
        // at the end.
        QCOMPARE(surveys->child(0)->text(0), QString("Activity"));
    }
};

// Supplies main() with a QApplication and runs the private slots. The .moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(FolderChooserTest)
#include "FolderChooserTest.moc"
