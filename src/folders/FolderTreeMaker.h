#pragma once

#include "folders/FolderFileSystem.h"
#include "folders/FolderTreeView.h"
#include "platform/PathUtil.h"

#include <cstdint>
#include <map>
#include <string>

// The logic of the folder tree: the documents folder and the drives at the top
// level, sub-folders listed only when an item is opened, a changed medium and
// vanished folders noticed, a path followed and selected, and an opened part
// of a drive brought up to date. It works on a tree view and a file system of
// its own interfaces, so that all of it runs against fakes in tests.
//
// An item's path is built from the item up to the top level (GetItemPath);
// folders are always passed to the file system explicitly.
class FolderTreeMaker {
public:
    // The text of the documents folder's top-level item.
    static const char* const MY_DOCUMENTS;

    // What became of an item whose expansion was handled.
    enum class Expansion {
        ALLOWED,      // the item shows its folder, freshly listed
        CANCELLED,    // the item stays closed
        ITEM_DELETED, // the item is gone (vanished folder, or reset drive)
    };

    explicit FolderTreeMaker(FolderFileSystem& fileSystem);

    // Takes the tree, empties it and fills the top level.
    void InitTree(FolderTreeView& tree);

    // Opens the tree along path and, when select is true, selects the folder
    // at its end. False when the path has no root, names a drive the machine
    // lacks, or leads to a name the tree does not hold; the tree then stays
    // opened as far as the path could be followed and nothing is selected.
    // True without a selection when a folder on the way has no sub-folders.
    bool SelectPath(const std::string& path, bool select);

    // The selected folder with a trailing separator; "" when nothing valid is
    // selected.
    const std::string& GetSelectedPath() const { return m_SelectedPath; }

    // An item is about to open (expand true) or close. The view shows it
    // open only when the result is ALLOWED.
    Expansion OnItemExpanding(TreeItem item, bool expand);

    // The selection moved to item. Verdict 1: the chooser takes the new
    // path; 0: it ignores the change.
    int OnSelChanged(TreeItem item);

    // Brings the opened part of drive n up to date, or resets it when its
    // medium changed. Windows: n is the drive letter's number (0 for A);
    // POSIX: the number of the root in the file system's list of drives.
    void RefreshDrive(int n);

    // The steps the handlers are made of.
    void FillRoots();
    void AddMyDocuments();
    bool AddDrive(const std::string& root);
    void AddPlaceholder(TreeItem item);
    void DeleteChildren(TreeItem item);
    int FillFolder(TreeItem item, const std::string& path);
    static int ClassifyEntry(const FolderEntry& entry);
    std::string GetItemPath(TreeItem item) const;
    TreeItem FindItem(TreeItem from, const std::string& name) const;
    TreeItem TopAncestor(TreeItem item) const;
    bool CheckVolume(const std::string& path);
    bool PathExists(const std::string& path);
    void RefreshRoot(const std::string& root);
    void RefreshSubtree(TreeItem item, const std::string& folder);

    std::string m_MyDocumentsPath; // "" when the platform gives no documents folder
    std::string m_SelectedPath;    // see GetSelectedPath
    bool m_Expanding = false;      // an expansion is being handled ...
    std::string m_ExpandingPath;   // ... of the item with this path
    bool m_Selecting = false;      // SelectPath is following a path

    // The identity of the medium last seen in each removable or CD-ROM
    // drive, by drive root; a root without an entry has not been seen yet.
    std::map<std::string, std::uint64_t> m_VolumeSerials;

private:
    bool SameName(const std::string& a, const std::string& b) const;
    // The root of the top-level drive item that holds path; "" for none.
    std::string DriveRootOf(const std::string& path) const;
    // Collapses a drive's item and leaves only a placeholder under it.
    void ResetItem(TreeItem item);

    FolderFileSystem& m_FileSystem;
    FolderTreeView* m_TreeCtrl = nullptr;
    PathForm m_Form;
    char m_Separator;
};
