#pragma once

#include <string>

// The tree control as the folder tree's logic sees it: items that carry a
// text and two images (normal and selected), nothing else. The Qt form is
// FolderTreeAdapter; tests use a fake.

// The picture of an item. The numbers are the places in the tree's image
// list, which the Windows form of the tree keeps.
enum class TreeImage {
    FIXED_DRIVE = 0, // also the placeholder of an unopened item, which shows none
    REMOVABLE_DRIVE = 1,
    CDROM_DRIVE = 2,
    NETWORK = 3, // a network drive or share
    RAMDISK = 4,
    DOCUMENTS = 5,
    DOCUMENTS_OPEN = 6,
    FOLDER = 7,
    FOLDER_OPEN = 8,
};

// An item of the tree; nullptr stands for none (and, as a parent, for the top
// level). Valid until the item or one of its ancestors is deleted.
using TreeItem = void*;

class FolderTreeView {
public:
    virtual ~FolderTreeView() = default;

    // Removes every item.
    virtual void DeleteAll() = 0;
    // Adds an item after the last child of parent (nullptr: top level).
    virtual TreeItem Append(TreeItem parent, const std::string& text, TreeImage image,
                            TreeImage selectedImage) = 0;
    // Adds an item among the children of parent in alphabetical order
    // (FolderNameBefore).
    virtual TreeItem InsertSorted(TreeItem parent, const std::string& text, TreeImage image,
                                  TreeImage selectedImage) = 0;
    // Removes an item with all its children.
    virtual void Delete(TreeItem item) = 0;

    // Opens or closes an item as shown, without telling the logic: the
    // logic decides itself what an expansion it asks for means.
    virtual void SetExpanded(TreeItem item, bool expanded) = 0;
    virtual bool IsExpanded(TreeItem item) const = 0;

    // Makes the item the selected one. When the selection changes, the view
    // reports the change as the user's would be reported.
    virtual void Select(TreeItem item) = 0;

    virtual std::string Text(TreeItem item) const = 0;
    virtual TreeItem Parent(TreeItem item) const = 0;     // nullptr at the top level
    virtual TreeItem FirstChild(TreeItem item) const = 0; // nullptr: top level's first item
    virtual TreeItem NextSibling(TreeItem item) const = 0;
};

// The alphabetical order of folder names in the tree: letter case ignored,
// and names that differ only in case in byte order.
bool FolderNameBefore(const std::string& a, const std::string& b);
