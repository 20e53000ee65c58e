// The folder tree's logic on a tree and a file system in memory: the top
// level, listing on demand, changed and missing media, vanished folders,
// following a path, and bringing an opened drive up to date.

#include "FolderFakes.h"

#include "folders/FolderTreeMaker.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;
using Node = FakeTreeView::Node;

// A Windows machine: documents under C:, a floppy A: without a disk, an
// empty CD drive D:, a stick in E:, a network drive N: and a RAM disk R:.
class WindowsTreeTest : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, so m_Fs exists before m_Maker takes it.
    // The body fills the file system first and builds the tree last.
    WindowsTreeTest() : m_Fs(PathForm::WINDOWS), m_Maker(m_Fs)
    {
        // AddDrive returns the new drive, so its medium or identity can be set in the same line;
        // otherwise a drive has its medium in and identity 1.
        m_Fs.AddDrive("A:\\", DriveKind::REMOVABLE).m_Medium = false;
        m_Fs.AddDrive("C:\\", DriveKind::FIXED);
        m_Fs.AddDrive("D:\\", DriveKind::CDROM).m_Medium = false;
        m_Fs.AddDrive("E:\\", DriveKind::REMOVABLE).m_Identity = 0x1111;
        m_Fs.AddDrive("N:\\", DriveKind::REMOTE);
        m_Fs.AddDrive("R:\\", DriveKind::RAMDISK);
        m_Fs.m_Documents = "C:\\Users\\ann\\Documents";
        // Adds the folders above it as well, so "C:\Users", "ann" and "Documents" need no lines of
        // their own.
        m_Fs.AddFolder("C:\\Users\\ann\\Documents\\Bats");
        m_Fs.AddFolder("C:\\Data\\Bats\\Noctule");
        m_Fs.AddFolder("C:\\Data\\Weather");
        // The lower-case name shows whether sorting ignores case: by character codes "data2" would
        // come after "Temp".
        m_Fs.AddFolder("C:\\data2");
        m_Fs.AddFolder("C:\\$Hidden");
        m_Fs.AddFolder("C:\\Temp");
        // The files are there to be left out: the listing returns them beside the folders, and no
        // test expects an item for them.
        m_Fs.AddFile("C:\\pagefile.sys");
        m_Fs.AddFile("C:\\Data\\readme.txt");
        m_Fs.AddFolder("E:\\Survey 2016");
        // Connects the view to the maker as a real view would be: selecting another item calls
        // OnSelChanged, and the view records the answer in m_Verdicts.
        m_Tree.m_OnSelChanged = [this](TreeItem item) { return m_Maker.OnSelChanged(item); };
        // InitTree reads the drives and the documents folder, so these must be in place by now.
        // Folders may still change later, because they are listed when an item is opened.
        m_Maker.InitTree(m_Tree);
    }

    // Fails the test when the item is missing. That matters because the fake view takes nullptr
    // for the top level, so Children of a missing item would quietly return the drives. ASSERT
    // cannot be used in a function that returns a value.
    Node* At(const Strings& texts) const
    {
        Node* node = m_Tree.At(texts);
        EXPECT_TRUE(node) << "no item " << ::testing::PrintToString(texts);
        return node;
    }

    // Opens an item as a click on its expand button does.
    FolderTreeMaker::Expansion Expand(const Strings& texts)
    {
        Node* node = At(texts);
        // The maker fills in the children before the view opens the item, and its answer decides
        // whether the item opens at all. After ITEM_DELETED the node is gone, so it is touched
        // only on ALLOWED.
        const auto result = m_Maker.OnItemExpanding(node, true);
        if (result == FolderTreeMaker::Expansion::ALLOWED)
            m_Tree.SetExpanded(node, true);
        return result;
    }

    // Declared first so that it is built before m_Maker and destroyed after it; the same order
    // keeps the tree alive as long as the maker.
    FakeFileSystem m_Fs;
    FakeTreeView m_Tree;
    FolderTreeMaker m_Maker;
};

// The single child with an empty text that gives an unopened item its expand button. Finding
// exactly this list means that the item has not been listed, or has been reset.
const Strings PLACEHOLDER_ONLY = {""};

// Drives appear in the order the file system names them, without sorting. Those without a medium
// are shown like the others.
TEST_F(WindowsTreeTest, TopLevelIsTheDocumentsFolderThenEveryDriveInOrder)
{
    EXPECT_EQ(m_Tree.Children(nullptr),
              (Strings{"My Documents", "A:\\", "C:\\", "D:\\", "E:\\", "N:\\", "R:\\"}));
    const std::pair<std::string, TreeImage> images[] = {
        {"My Documents", TreeImage::DOCUMENTS}, {"A:\\", TreeImage::REMOVABLE_DRIVE},
        {"C:\\", TreeImage::FIXED_DRIVE},       {"D:\\", TreeImage::CDROM_DRIVE},
        {"E:\\", TreeImage::REMOVABLE_DRIVE},   {"N:\\", TreeImage::NETWORK},
        {"R:\\", TreeImage::RAMDISK},
    };
    for (const auto& [text, image] : images) {
        Node* node = At({text});
        EXPECT_EQ(node->m_Image, image) << text;
        // The documents item has an open form for when it is selected; a drive shows the same
        // image in both states.
        EXPECT_EQ(node->m_SelectedImage, text == "My Documents" ? TreeImage::DOCUMENTS_OPEN : image)
            << text;
        // Even the empty drives A: and D: get a placeholder, so the user can try to open them once
        // a medium is in.
        EXPECT_EQ(m_Tree.Children(node), PLACEHOLDER_ONLY) << text;
    }
    EXPECT_EQ(m_Maker.m_MyDocumentsPath, "C:\\Users\\ann\\Documents");
    EXPECT_EQ(m_Maker.GetSelectedPath(), "");
}

TEST_F(WindowsTreeTest, NoDocumentsItemWithoutADocumentsFolderAndNoItemForAnUnknownDrive)
{
    m_Fs.m_Documents.clear();
    m_Fs.AddDrive("Q:\\", DriveKind::UNKNOWN);
    // The constructor has already built a tree. This second InitTree has to replace it, or the
    // expected list would hold the old items as well.
    m_Maker.InitTree(m_Tree);
    EXPECT_EQ(m_Tree.Children(nullptr), (Strings{"A:\\", "C:\\", "D:\\", "E:\\", "N:\\", "R:\\"}));
    EXPECT_EQ(m_Maker.m_MyDocumentsPath, "");
}

// The fake returns its entries in reverse and adds ".", ".." and files, so the result shows that
// the maker filters and sorts by itself. Sub-folders get a placeholder without being listed.
TEST_F(WindowsTreeTest, ExpandingListsOnlyFoldersInAlphabeticalOrderEachWithAPlaceholder)
{
    EXPECT_EQ(Expand({"C:\\"}), FolderTreeMaker::Expansion::ALLOWED);
    EXPECT_EQ(m_Tree.Children(At({"C:\\"})),
              (Strings{"$Hidden", "Data", "data2", "Temp", "Users"}));
    Node* data = At({"C:\\", "Data"});
    EXPECT_EQ(data->m_Image, TreeImage::FOLDER);
    EXPECT_EQ(data->m_SelectedImage, TreeImage::FOLDER_OPEN);
    EXPECT_EQ(m_Tree.Children(data), PLACEHOLDER_ONLY);

    // The pointer to Data is still good here, because opening an item replaces its children and
    // not the item itself.
    EXPECT_EQ(Expand({"C:\\", "Data"}), FolderTreeMaker::Expansion::ALLOWED);
    EXPECT_EQ(m_Tree.Children(data), (Strings{"Bats", "Weather"}));
}

// The listing of Temp succeeds but holds just "." and "..". With no sub-folder to show, the
// expansion is cancelled and the placeholder removed.
TEST_F(WindowsTreeTest, AFolderWithoutSubFoldersLosesItsExpandButton)
{
    Expand({"C:\\"});
    EXPECT_EQ(Expand({"C:\\", "Temp"}), FolderTreeMaker::Expansion::CANCELLED);
    EXPECT_EQ(m_Tree.Children(At({"C:\\", "Temp"})), Strings{});
}

TEST_F(WindowsTreeTest, AFolderThatCannotBeListedShowsNothingButADriveStaysExpandable)
{
    Expand({"C:\\"});
    // The drive's key is "N:" without the separator, because the fake cuts a trailing separator
    // before it looks up a folder here.
    m_Fs.m_Unlistable = {m_Fs.Key("C:\\Data"), m_Fs.Key("N:")};
    EXPECT_EQ(Expand({"C:\\", "Data"}), FolderTreeMaker::Expansion::CANCELLED);
    EXPECT_EQ(m_Tree.Children(At({"C:\\", "Data"})), Strings{});
    EXPECT_EQ(Expand({"N:\\"}), FolderTreeMaker::Expansion::CANCELLED);
    // Unlike the folder above, the drive keeps its placeholder, so it can be tried again when it
    // answers.
    EXPECT_EQ(m_Tree.Children(At({"N:\\"})), PLACEHOLDER_ONLY);
}

TEST_F(WindowsTreeTest, AnEmptyCdDriveCancelsTheExpansionAndStaysExpandableUntilADiscIsIn)
{
    // The second attempt shows that a failed one leaves the placeholder in place; without it the
    // drive could not be opened again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(Expand({"D:\\"}), FolderTreeMaker::Expansion::CANCELLED);
        EXPECT_EQ(m_Tree.Children(At({"D:\\"})), PLACEHOLDER_ONLY);
        EXPECT_FALSE(m_Tree.IsExpanded(At({"D:\\"})));
    }
    // Once the medium is in, the same item opens without a new InitTree.
    m_Fs.DriveAt("D:\\").m_Medium = true;
    m_Fs.AddFolder("D:\\Calls");
    EXPECT_EQ(Expand({"D:\\"}), FolderTreeMaker::Expansion::ALLOWED);
    EXPECT_EQ(m_Tree.Children(At({"D:\\"})), Strings{"Calls"});
}

// A drive's medium is known by its volume identity. When that differs from the one seen before,
// everything below the drive is out of date, so the drive is collapsed to its placeholder and
// listed again at the next expansion.
TEST_F(WindowsTreeTest, AnotherStickInTheSameDriveResetsTheDriveOnceThenListsTheNewStick)
{
    // Opening the drive makes the maker note identity 0x1111, against which the later looks are
    // compared.
    Expand({"E:\\"});
    Expand({"E:\\", "Survey 2016"});
    m_Fs.ClearDrive("E:\\");
    m_Fs.DriveAt("E:\\").m_Identity = 0x2222;
    m_Fs.AddFolder("E:\\Survey 2017");

    // The first look inside the drive collapses and resets it ...
    m_Tree.Select(At({"E:\\", "Survey 2016"}));
    // One verdict of 0: the selection is turned down, and its move to the drive when the item is
    // deleted is not reported as a second change.
    EXPECT_EQ(m_Tree.m_Verdicts, std::vector<int>{0});
    EXPECT_EQ(m_Maker.GetSelectedPath(), "");
    EXPECT_FALSE(m_Tree.IsExpanded(At({"E:\\"})));
    EXPECT_EQ(m_Tree.Children(At({"E:\\"})), PLACEHOLDER_ONLY);
    // ... and the next one lists the new stick.
    EXPECT_EQ(Expand({"E:\\"}), FolderTreeMaker::Expansion::ALLOWED);
    EXPECT_EQ(m_Tree.Children(At({"E:\\"})), Strings{"Survey 2017"});

    // An expansion below the drive is reset the same way, and the item goes.
    Expand({"E:\\", "Survey 2017"});
    m_Fs.DriveAt("E:\\").m_Identity = 0x3333;
    // The item asked about lies below the drive and is deleted by the reset, so the caller gets
    // ITEM_DELETED and must not use its pointer again.
    EXPECT_EQ(m_Maker.OnItemExpanding(At({"E:\\", "Survey 2017"}), true),
              FolderTreeMaker::Expansion::ITEM_DELETED);
    EXPECT_EQ(m_Tree.Children(At({"E:\\"})), PLACEHOLDER_ONLY);
}

// A folder that no longer exists loses its item, whereas one that exists but cannot be listed
// keeps it. The check is made when the item is used, so Weather and Temp stay visible until then.
TEST_F(WindowsTreeTest, AVanishedFolderIsDeletedWhenSelectedOrExpanded)
{
    Expand({"C:\\"});
    Expand({"C:\\", "Data"});
    m_Fs.RemoveFolder("C:\\Data\\Weather");
    m_Fs.RemoveFolder("C:\\Temp");

    m_Tree.Select(At({"C:\\", "Data", "Weather"}));
    // The verdict 0 and the empty path belong together: after a failed selection no stale path is
    // left for a caller to use.
    EXPECT_EQ(m_Tree.m_Verdicts, std::vector<int>{0});
    EXPECT_EQ(m_Maker.GetSelectedPath(), "");
    EXPECT_EQ(m_Tree.Children(At({"C:\\", "Data"})), Strings{"Bats"});

    EXPECT_EQ(Expand({"C:\\", "Temp"}), FolderTreeMaker::Expansion::ITEM_DELETED);
    EXPECT_EQ(m_Tree.Children(At({"C:\\"})), (Strings{"$Hidden", "Data", "data2", "Users"}));
}

TEST_F(WindowsTreeTest, CollapsingForgetsTheListingSoTheNextExpansionIsFresh)
{
    Expand({"C:\\"});
    Expand({"C:\\", "Data"});
    Node* data = At({"C:\\", "Data"});
    // The view closes the item first, then the maker is told with false as the second argument. It
    // deletes the children and puts the placeholder back.
    m_Tree.SetExpanded(data, false);
    EXPECT_EQ(m_Maker.OnItemExpanding(data, false), FolderTreeMaker::Expansion::ALLOWED);
    EXPECT_EQ(m_Tree.Children(data), PLACEHOLDER_ONLY);
    // Added while Data is closed, so its appearance below proves that the folder was listed again.
    m_Fs.AddFolder("C:\\Data\\Activity");
    Expand({"C:\\", "Data"});
    EXPECT_EQ(m_Tree.Children(data), (Strings{"Activity", "Bats", "Weather"}));
}

// The path is put together from the texts of the item and its parents. A drive's text already ends
// with a separator, so "C:\" does not get a second one.
TEST_F(WindowsTreeTest, SelectingAFolderGivesItsPathWithATrailingSeparator)
{
    Expand({"C:\\"});
    m_Tree.Select(At({"C:\\", "Data"}));
    EXPECT_EQ(m_Tree.m_Verdicts, std::vector<int>{1});
    EXPECT_EQ(m_Maker.GetSelectedPath(), "C:\\Data\\");
    m_Tree.Select(At({"C:\\"}));
    EXPECT_EQ(m_Maker.GetSelectedPath(), "C:\\");
}

// Windows names match without regard to case, but the result uses the names as the tree shows
// them. The separator at the end of the input makes no difference.
TEST_F(WindowsTreeTest, SelectPathInAnotherLetterCaseSelectsTheFolderAsItIsNamed)
{
    EXPECT_TRUE(m_Maker.SelectPath("c:\\data\\bats\\", true));
    EXPECT_EQ(m_Tree.m_Selected, At({"C:\\", "Data", "Bats"}));
    // A single verdict: opening C: and Data on the way reports nothing, just the final selection
    // does.
    EXPECT_EQ(m_Tree.m_Verdicts, std::vector<int>{1});
    EXPECT_EQ(m_Maker.GetSelectedPath(), "C:\\Data\\Bats\\");
    EXPECT_TRUE(m_Tree.IsExpanded(At({"C:\\"})));
    EXPECT_TRUE(m_Tree.IsExpanded(At({"C:\\", "Data"})));
    // The last folder is selected but not opened; the items above it are.
    EXPECT_FALSE(m_Tree.IsExpanded(At({"C:\\", "Data", "Bats"})));
}

// The items above the target are opened as before, but the selection stays empty and no folder is
// reported.
TEST_F(WindowsTreeTest, SelectPathWithoutSelectOpensTheTreeOnly)
{
    EXPECT_TRUE(m_Maker.SelectPath("C:\\Data\\Bats", false));
    EXPECT_EQ(m_Tree.m_Selected, nullptr);
    EXPECT_TRUE(m_Tree.IsExpanded(At({"C:\\", "Data"})));
}

TEST_F(WindowsTreeTest, SelectPathThatCannotBeFollowedSelectsNothing)
{
    struct Case {
        const char* path;
        bool result;
    };
    // The last row returns true although nothing is selected, so the result alone does not tell a
    // caller whether the folder was found; GetSelectedPath does.
    const Case cases[] = {
        {"Q:\\Data", false},             // a drive letter the machine lacks
        {"C:\\Data\\Missing\\x", false}, // a folder that is not there
        {"D:\\Calls", false},            // an empty CD drive
        {"\\rooted\\nowhere", false},    // no root
        {"C:\\Temp\\Deeper", true},      // a folder without sub-folders: opened, nothing selected
    };
    for (const Case& c : cases) {
        // Starts each case from a closed tree, so what one path opened cannot help the next.
        m_Maker.InitTree(m_Tree);
        EXPECT_EQ(m_Maker.SelectPath(c.path, true), c.result) << c.path;
        EXPECT_EQ(m_Tree.m_Selected, nullptr) << c.path;
        EXPECT_EQ(m_Maker.GetSelectedPath(), "") << c.path;
    }
    // InitTree does not clear the recorded verdicts, so this covers all the cases at once.
    EXPECT_EQ(m_Tree.m_Verdicts, std::vector<int>{});
    // Asks the view directly, because the fixture's At would fail the test for a missing item. An
    // unknown drive letter is not added to the tree, unlike a network share.
    EXPECT_EQ(m_Tree.At({"Q:\\"}), nullptr);
    // The tree stays opened as far as the path went.
    m_Maker.InitTree(m_Tree);
    m_Maker.SelectPath("C:\\Data\\Missing\\x", true);
    EXPECT_TRUE(m_Tree.IsExpanded(At({"C:\\", "Data"})));
}

// A share is not among the drives: the fake reports its type as unknown and gives no volume
// identity, and it must open all the same. Its root is shown in capitals, while the folders below
// keep their own spelling.
TEST_F(WindowsTreeTest, SelectPathOnANetworkShareAddsTheShareAndOpensItWithoutARefresh)
{
    m_Fs.AddFolder("\\\\server\\share\\dir\\deeper");
    EXPECT_TRUE(m_Maker.SelectPath("\\\\server\\share\\dir", true));
    Node* share = At({"\\\\SERVER\\SHARE\\"});
    EXPECT_EQ(m_Tree.Children(nullptr).back(), "\\\\SERVER\\SHARE\\");
    EXPECT_EQ(share->m_Image, TreeImage::NETWORK);
    EXPECT_EQ(m_Tree.m_Selected, At({"\\\\SERVER\\SHARE\\", "dir"}));
    EXPECT_EQ(m_Maker.GetSelectedPath(), "\\\\SERVER\\SHARE\\dir\\");
    // One listing, the share's own: the opened share is not refreshed.
    EXPECT_EQ(m_Fs.m_Listings, 1);
    // A second visit finds the same item.
    EXPECT_TRUE(m_Maker.SelectPath("\\\\Server\\Share\\dir\\deeper", true));
    // Seven items from InitTree and the share. Another spelling of the same share must not add a
    // ninth.
    EXPECT_EQ(m_Tree.Children(nullptr).size(), 8u);
}

// Two different items stand for the same folder. Under "My Documents" the path starts from
// m_MyDocumentsPath in place of the item's text, so both give the same string.
TEST_F(WindowsTreeTest, TheDocumentsFolderGivesTheSamePathUnderMyDocumentsAndUnderItsDrive)
{
    Expand({"My Documents"});
    m_Tree.Select(At({"My Documents", "Bats"}));
    const std::string viaDocuments = m_Maker.GetSelectedPath();
    EXPECT_TRUE(m_Maker.SelectPath("C:\\Users\\ann\\Documents\\Bats", true));
    EXPECT_EQ(m_Tree.m_Selected, At({"C:\\", "Users", "ann", "Documents", "Bats"}));
    EXPECT_EQ(m_Maker.GetSelectedPath(), viaDocuments);
    EXPECT_EQ(viaDocuments, "C:\\Users\\ann\\Documents\\Bats\\");
}

// Compares the opened part of the tree with the file system: new folders are inserted in order,
// vanished ones deleted, and the rest keep their items. Folders that are closed are not listed.
TEST_F(WindowsTreeTest, RefreshDriveBringsTheOpenedPartUpToDate)
{
    m_Maker.SelectPath("C:\\Data\\Bats", true);
    m_Fs.AddFolder("C:\\Data\\Activity");
    m_Fs.AddFolder("C:\\Data\\Bats\\Pipistrelle"); // below a closed item: listed when opened
    m_Fs.RemoveFolder("C:\\Temp");
    m_Fs.RemoveFolder("C:\\Data\\Bats");
    m_Fs.AddFolder("C:\\Data\\BATS"); // the same name to this file system: kept as shown

    // Drives are counted from A: as 0, so 2 is C: and 4 in the next test is E:.
    m_Maker.RefreshDrive(2);
    EXPECT_EQ(m_Tree.Children(At({"C:\\"})), (Strings{"$Hidden", "Data", "data2", "Users"}));
    EXPECT_EQ(m_Tree.Children(At({"C:\\", "Data"})), (Strings{"Activity", "Bats", "Weather"}));
    // The new item gets a placeholder like those of a first listing, and the items that stayed
    // still have one, not two.
    for (const char* folder : {"Activity", "Bats", "Weather"})
        EXPECT_EQ(m_Tree.Children(At({"C:\\", "Data", folder})), PLACEHOLDER_ONLY) << folder;
    // A refresh of a drive that is not in the tree, or not a drive, does nothing.
    m_Maker.RefreshDrive(25);
    m_Maker.RefreshDrive(-1);
    m_Maker.RefreshDrive(99);
}

// The refresh checks the identity before it compares any folders: with another medium in, the
// drive is closed and reset instead of being merged with the old list.
TEST_F(WindowsTreeTest, RefreshDriveResetsADriveWhoseMediumChanged)
{
    Expand({"E:\\"});
    m_Fs.DriveAt("E:\\").m_Identity = 0x2222;
    m_Maker.RefreshDrive(4);
    EXPECT_EQ(m_Tree.Children(At({"E:\\"})), PLACEHOLDER_ONLY);
    EXPECT_FALSE(m_Tree.IsExpanded(At({"E:\\"})));
}

TEST_F(WindowsTreeTest, SelectionChangesWhileExpandingOrFollowingAPathAreNotTheUsers)
{
    Expand({"C:\\"});
    Node* data = At({"C:\\", "Data"});
    // The selection moved by the handling of another item's expansion.
    m_Maker.m_Expanding = true;
    m_Maker.m_ExpandingPath = "C:\\Temp";
    m_Maker.m_SelectedPath = "C:\\Temp\\";
    // The item differs from the one being expanded, so the change is ignored: the result is 0 and
    // the selected path stays.
    EXPECT_EQ(m_Maker.OnSelChanged(data), 0);
    EXPECT_EQ(m_Maker.m_SelectedPath, "C:\\Temp\\");
    // ... onto the item being expanded: a real change.
    m_Maker.m_ExpandingPath = "C:\\Data";
    EXPECT_EQ(m_Maker.OnSelChanged(data), 1);
    EXPECT_EQ(m_Maker.m_SelectedPath, "C:\\Data\\");
    m_Maker.m_Expanding = false;
    // While a path is followed the path is noted but not reported.
    m_Maker.m_Selecting = true;
    // Here the result 0 comes with a new path, unlike the ignored change above: m_SelectedPath
    // follows, but the caller is not told.
    EXPECT_EQ(m_Maker.OnSelChanged(At({"C:\\", "Temp"})), 0);
    EXPECT_EQ(m_Maker.m_SelectedPath, "C:\\Temp\\");
}

// A POSIX machine: the documents folder, / and a stick mounted under /media.
class PosixTreeTest : public ::testing::Test {
protected:
    // Same order as on Windows: file system, selection handler, then InitTree. Paths use the slash
    // form throughout, and the stick's root is a folder below "/" as well as a drive.
    PosixTreeTest() : m_Fs(PathForm::POSIX), m_Maker(m_Fs)
    {
        m_Fs.AddDrive("/", DriveKind::FIXED);
        m_Fs.AddDrive("/media/ann/STICK/", DriveKind::REMOVABLE).m_Identity = 7;
        m_Fs.m_Documents = "/home/ann/Documents";
        m_Fs.AddFolder("/home/ann/Documents/Bats");
        // Two folders whose names differ in case alone; on the Windows form of the fake they would
        // be one entry.
        m_Fs.AddFolder("/home/ann/Data/bats");
        m_Fs.AddFolder("/home/ann/Data/Bats");
        m_Fs.AddFolder("/media/ann/STICK/Survey");
        m_Tree.m_OnSelChanged = [this](TreeItem item) { return m_Maker.OnSelChanged(item); };
        m_Maker.InitTree(m_Tree);
    }

    FakeFileSystem m_Fs;
    FakeTreeView m_Tree;
    FolderTreeMaker m_Maker;
};

TEST_F(PosixTreeTest, TopLevelAndPathsFollowTheSlashForm)
{
    EXPECT_EQ(m_Tree.Children(nullptr), (Strings{"My Documents", "/", "/media/ann/STICK/"}));
    EXPECT_EQ(m_Tree.At({"/media/ann/STICK/"})->m_Image, TreeImage::REMOVABLE_DRIVE);
    EXPECT_TRUE(m_Maker.SelectPath("/home/ann/Data/Bats/", true));
    EXPECT_EQ(m_Tree.m_Selected, m_Tree.At({"/", "home", "ann", "Data", "Bats"}));
    EXPECT_EQ(m_Maker.GetSelectedPath(), "/home/ann/Data/Bats/");
    // Names differ by case here, both are shown, and each is found only by its own name.
    EXPECT_EQ(m_Tree.Children(m_Tree.At({"/", "home", "ann", "Data"})), (Strings{"Bats", "bats"}));
    // With case significant, "HOME" is not "home" and the path fails at its first folder.
    EXPECT_FALSE(m_Maker.SelectPath("/HOME/ann", true));
    EXPECT_TRUE(m_Maker.SelectPath("/media/ann/STICK/Survey", true));
    // Checks the path and not the item, so it does not say whether the stick was reached by its
    // own item or through "/".
    EXPECT_EQ(m_Maker.GetSelectedPath(), "/media/ann/STICK/Survey/");
}

TEST_F(PosixTreeTest, AnotherStickMountedInTheSamePlaceResetsItsOwnItem)
{
    // The pointer is kept over the whole test, because a reset deletes what is below the stick and
    // not the stick's own item.
    TreeItem stick = m_Tree.At({"/media/ann/STICK/"});
    ASSERT_EQ(m_Maker.OnItemExpanding(stick, true), FolderTreeMaker::Expansion::ALLOWED);
    m_Tree.SetExpanded(stick, true);
    // The identity is all that changes; Survey is still there. So the reset follows from the
    // identity and not from a missing folder.
    m_Fs.DriveAt("/media/ann/STICK/").m_Identity = 8;
    m_Tree.Select(m_Tree.At({"/media/ann/STICK/", "Survey"}));
    EXPECT_EQ(m_Tree.m_Verdicts, std::vector<int>{0});
    EXPECT_EQ(m_Tree.Children(stick), PLACEHOLDER_ONLY);
    // The reset has taken over the new identity, so this expansion lists the stick instead of
    // resetting it again.
    EXPECT_EQ(m_Maker.OnItemExpanding(stick, true), FolderTreeMaker::Expansion::ALLOWED);
}

// The documents path is joined in the slash form too, with a separator between it and the folder
// and one at the end.
TEST_F(PosixTreeTest, DocumentsAreTheSameFolderUnderMyDocumentsAndUnderSlash)
{
    ASSERT_EQ(m_Maker.OnItemExpanding(m_Tree.At({"My Documents"}), true),
              FolderTreeMaker::Expansion::ALLOWED);
    m_Tree.Select(m_Tree.At({"My Documents", "Bats"}));
    EXPECT_EQ(m_Maker.GetSelectedPath(), "/home/ann/Documents/Bats/");
}

} // namespace
