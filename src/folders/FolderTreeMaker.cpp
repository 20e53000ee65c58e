/*
 * Keeps a folder tree view in step with a file system by listing a folder only when its item
 * opens. Until then an item holds one child with empty text, which gives it an expand button.
 * InitTree must run first, since it supplies the view that the other steps write to. Expanding and
 * selecting both rebuild the item's path from its ancestors, check the drive's medium, then check
 * that the folder still exists, and prune the tree when a check fails. SelectPath drives the same
 * expansion code along a path, and the refresh methods merge changes into the parts that are
 * already open.
 */
#include "folders/FolderTreeMaker.h"

#include "platform/WaitCursor.h"

#include <algorithm>
#include <vector>

namespace {

// A Windows drive root such as C:\ is three characters long; anything longer
// there is the root of a network share.
constexpr std::size_t DRIVE_ROOT_LENGTH = 3;

// Folds ASCII letters only, whatever the locale, so bytes of other characters pass through
// unchanged.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal takes no end for b and would read past a
    // shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

} // namespace

// The byte order at the end makes this a total order: "abc" and "ABC" tie when case is ignored,
// and "ABC" then comes first because 'A' is 65 and 'a' is 97.
bool FolderNameBefore(const std::string& a, const std::string& b)
{
    const auto less = [](char x, char y) {
        // Without the casts, bytes above 127 would sort before the ASCII letters wherever char is
        // signed.
        return static_cast<unsigned char>(Lower(x)) < static_cast<unsigned char>(Lower(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less))
        return false;
    return a < b;
}

// The text doubles as a marker: GetItemPath and DriveRootOf recognise the top-level documents item
// by it, so it must not look like a drive root.
const char* const FolderTreeMaker::MY_DOCUMENTS = "My Documents";

// m_Separator is computed from m_Form, so m_Form must stay declared before it in the class.
FolderTreeMaker::FolderTreeMaker(FolderFileSystem& fileSystem)
    : m_FileSystem(fileSystem), m_Form(fileSystem.Form()), m_Separator(PathSeparator(m_Form))
{
}

void FolderTreeMaker::InitTree(FolderTreeView& tree)
{
    m_TreeCtrl = &tree;
    m_TreeCtrl->DeleteAll();
    FillRoots();
}

// Appends to whatever the top level holds, so the tree must be emptied first or the roots appear
// twice.
void FolderTreeMaker::FillRoots()
{
    m_SelectedPath.clear();
    AddMyDocuments();
    // Top-level items keep the file system's order of drives, unsorted.
    for (const std::string& root : m_FileSystem.Drives())
        AddDrive(root);
}

void FolderTreeMaker::AddMyDocuments()
{
    std::string path;
    if (!m_FileSystem.DocumentsFolder(path) || path.empty()) {
        m_MyDocumentsPath.clear();
        return;
    }
    m_MyDocumentsPath = path;
    AddPlaceholder(
        m_TreeCtrl->Append(nullptr, MY_DOCUMENTS, TreeImage::DOCUMENTS, TreeImage::DOCUMENTS_OPEN));
}

// Returns false and adds no item when the file system knows no such drive. SelectPath relies on
// this to reject a path on a missing drive.
bool FolderTreeMaker::AddDrive(const std::string& root)
{
    // A Windows network share is not asked about; every other root is.
    TreeImage image = TreeImage::NETWORK;
    if (m_Form == PathForm::POSIX || root.size() <= DRIVE_ROOT_LENGTH) {
        switch (m_FileSystem.DriveType(root)) {
        case DriveKind::REMOVABLE:
            image = TreeImage::REMOVABLE_DRIVE;
            break;
        case DriveKind::FIXED:
            image = TreeImage::FIXED_DRIVE;
            break;
        case DriveKind::REMOTE:
            image = TreeImage::NETWORK;
            break;
        case DriveKind::CDROM:
            image = TreeImage::CDROM_DRIVE;
            break;
        case DriveKind::RAMDISK:
            image = TreeImage::RAMDISK;
            break;
        case DriveKind::UNKNOWN:
            return false;
        }
    }
    AddPlaceholder(m_TreeCtrl->Append(nullptr, root, image, image));
    return true;
}

void FolderTreeMaker::AddPlaceholder(TreeItem item)
{
    // One placeholder is enough to show the expand button; an item that has
    // children already shows it.
    if (!m_TreeCtrl->FirstChild(item))
        m_TreeCtrl->Append(item, "", TreeImage::FIXED_DRIVE, TreeImage::FIXED_DRIVE);
}

void FolderTreeMaker::DeleteChildren(TreeItem item)
{
    TreeItem child = m_TreeCtrl->FirstChild(item);
    while (child) {
        // The sibling is fetched before the deletion, because a deleted item's handle is no longer
        // valid.
        TreeItem next = m_TreeCtrl->NextSibling(child);
        m_TreeCtrl->Delete(child);
        child = next;
    }
}

// Returns the number of sub-folders added, so 0 means either an unreadable folder or one without
// sub-folders. It never removes old children; the caller does that first, or names would be
// doubled.
int FolderTreeMaker::FillFolder(TreeItem item, const std::string& path)
{
    std::vector<FolderEntry> entries;
    if (!m_FileSystem.ListFolder(AddTrailingBackslash(path, m_Form), entries)) {
        // A drive without a medium stays expandable for a later try.
        if (!m_TreeCtrl->Parent(item))
            AddPlaceholder(item);
        return 0;
    }
    int added = 0;
    for (const FolderEntry& entry : entries) {
        if (!ClassifyEntry(entry))
            continue;
        AddPlaceholder(m_TreeCtrl->InsertSorted(item, entry.m_Name, TreeImage::FOLDER,
                                                TreeImage::FOLDER_OPEN));
        ++added;
    }
    return added;
}

int FolderTreeMaker::ClassifyEntry(const FolderEntry& entry)
{
    // Hidden and system folders are shown like any other.
    return entry.m_Directory && entry.m_Name != "." && entry.m_Name != ".." ? 1 : 0;
}

// Collects the texts from the item upwards, then joins them in reverse: "Bats", "Data", "C:\"
// become "C:\Data\Bats". The documents text is replaced only at the top level, so a deeper folder
// with the same name keeps it.
std::string FolderTreeMaker::GetItemPath(TreeItem item) const
{
    std::vector<std::string> parts;
    for (TreeItem it = item; it; it = m_TreeCtrl->Parent(it)) {
        std::string text = m_TreeCtrl->Text(it);
        if (!m_TreeCtrl->Parent(it) && text == MY_DOCUMENTS)
            text = m_MyDocumentsPath;
        parts.push_back(std::move(text));
    }
    std::string path;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        // A drive root already ends with the separator, so none is added after it.
        if (part != parts.rbegin() && (path.empty() || path.back() != m_Separator))
            path += m_Separator;
        path += *part;
    }
    return path;
}

bool FolderTreeMaker::SameName(const std::string& a, const std::string& b) const
{
    // Names are compared as the file system compares them.
    return m_Form == PathForm::WINDOWS ? EqualIgnoringCase(a, b) : a == b;
}

// Looks at from and its later siblings, not at their children. A null from finds nothing.
TreeItem FolderTreeMaker::FindItem(TreeItem from, const std::string& name) const
{
    for (TreeItem it = from; it; it = m_TreeCtrl->NextSibling(it)) {
        if (SameName(m_TreeCtrl->Text(it), name))
            return it;
    }
    return nullptr;
}

TreeItem FolderTreeMaker::TopAncestor(TreeItem item) const
{
    while (TreeItem parent = m_TreeCtrl->Parent(item))
        item = parent;
    return item;
}

std::string FolderTreeMaker::DriveRootOf(const std::string& path) const
{
    // The longest drive root that starts the path: on POSIX a stick mounted
    // under / is its own drive.
    const std::string folder = AddTrailingBackslash(path, m_Form);
    std::string best;
    for (TreeItem it = m_TreeCtrl->FirstChild(nullptr); it; it = m_TreeCtrl->NextSibling(it)) {
        const std::string root = m_TreeCtrl->Text(it);
        if (root == MY_DOCUMENTS || root.size() <= best.size() || root.size() > folder.size())
            continue;
        if (SameName(folder.substr(0, root.size()), root))
            best = root;
    }
    if (m_Form == PathForm::WINDOWS)
        std::transform(best.begin(), best.end(), best.begin(), Upper);
    return best;
}

// Asking changes the state: the identity found is stored. With 7 stored and 9 found, the first
// call returns false and the next returns true, so a caller that gets false must reset the drive's
// item at once. A drive without a medium fails on each call, and its entry is erased so that the
// next medium counts as first seen.
bool FolderTreeMaker::CheckVolume(const std::string& path)
{
    const std::string root = DriveRootOf(path);
    if (root.empty())
        return true;
    const DriveKind kind = m_FileSystem.DriveType(root);
    if (kind != DriveKind::REMOVABLE && kind != DriveKind::CDROM)
        return true;
    std::uint64_t identity = 0;
    if (!m_FileSystem.VolumeIdentity(root, identity)) {
        m_VolumeSerials.erase(root);
        return false;
    }
    // A new medium fails exactly once, which resets the drive's subtree.
    const auto seen = m_VolumeSerials.find(root);
    // Compared before the store below, because seen refers to the very entry that the store
    // overwrites.
    const bool same = seen == m_VolumeSerials.end() || seen->second == identity;
    m_VolumeSerials[root] = identity;
    return same;
}

// Roots are accepted without a lookup. On Windows so is anything that starts with two backslashes,
// folders inside a share included.
bool FolderTreeMaker::PathExists(const std::string& path)
{
    if (m_Form == PathForm::WINDOWS) {
        if (path.size() == DRIVE_ROOT_LENGTH && path[1] == ':')
            return true;
        if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\')
            return true;
    } else if (path == "/") {
        return true;
    }
    // FindEntry looks up the last component, so a trailing separator is taken off first.
    std::string entryPath = path;
    if (entryPath.size() > 1 && entryPath.back() == m_Separator)
        entryPath.pop_back();
    FolderEntry entry;
    return m_FileSystem.FindEntry(entryPath, entry) && ClassifyEntry(entry) == 1;
}

// The children must go before the placeholder is added, since AddPlaceholder does nothing for an
// item that still has a child.
void FolderTreeMaker::ResetItem(TreeItem item)
{
    m_TreeCtrl->SetExpanded(item, false);
    DeleteChildren(item);
    AddPlaceholder(item);
}

// Leaves showing the item open to the caller, who must not use the item again after ITEM_DELETED.
FolderTreeMaker::Expansion FolderTreeMaker::OnItemExpanding(TreeItem item, bool expand)
{
    WaitCursor wait;
    const std::string path = GetItemPath(item);
    Expansion result = Expansion::ALLOWED;
    // Set before anything is deleted: a deletion can move the selection, and OnSelChanged uses
    // these two members to ignore that move.
    m_Expanding = true;
    m_ExpandingPath = path;
    if (!CheckVolume(path)) {
        const TreeItem top = TopAncestor(item);
        ResetItem(top);
        // Resetting the top item deletes everything below it, so item may be gone by now and only
        // its handle is compared.
        result = top == item ? Expansion::CANCELLED : Expansion::ITEM_DELETED;
    } else if (!PathExists(path)) {
        m_TreeCtrl->Delete(item);
        result = Expansion::ITEM_DELETED;
    } else if (expand) {
        // Removes the placeholder or an older listing, which FillFolder would otherwise add to.
        DeleteChildren(item);
        if (FillFolder(item, path) == 0)
            result = Expansion::CANCELLED;
    } else {
        // Listed afresh at the next expansion.
        DeleteChildren(item);
        AddPlaceholder(item);
    }
    m_Expanding = false;
    return result;
}

int FolderTreeMaker::OnSelChanged(TreeItem item)
{
    WaitCursor wait;
    std::string path = GetItemPath(item);
    // The handling of an expansion deleted the selected item and the tree
    // moved the selection: not the user's choice.
    if (m_Expanding && path != m_ExpandingPath)
        return 0;
    int verdict = 1;
    if (!CheckVolume(path)) {
        ResetItem(TopAncestor(item));
        path.clear();
        verdict = 0;
    } else if (!PathExists(path)) {
        m_TreeCtrl->Delete(item);
        path.clear();
        verdict = 0;
    } else if (!(m_TreeCtrl->IsExpanded(item) && m_TreeCtrl->FirstChild(item))) {
        // A closed folder that was found empty earlier gets its expand button back, so it can be
        // listed again.
        AddPlaceholder(item);
    }
    m_SelectedPath = AddTrailingBackslash(path, m_Form);
    if (m_Selecting)
        verdict = 0;
    return verdict;
}

// Finds or adds the root item, refreshes it, then opens one item per path component. The selected
// path is not set here; OnSelChanged sets it when the view reports the selection.
bool FolderTreeMaker::SelectPath(const std::string& path, bool select)
{
    WaitCursor wait;
    m_SelectedPath.clear();
    if (!m_TreeCtrl)
        return false;
    std::string root = GetPathRoot(path, m_Form);
    if (root.empty())
        return false;
    root = AddTrailingBackslash(root, m_Form);
    // Makes "c:\" and "C:\" lead to one item, and gives a newly added drive a capital letter.
    if (m_Form == PathForm::WINDOWS)
        std::transform(root.begin(), root.end(), root.begin(), Upper);
    // On Windows a longer root is a network share, which is never refreshed.
    const bool drive = m_Form == PathForm::POSIX || root.size() <= DRIVE_ROOT_LENGTH;

    m_Selecting = true;
    TreeItem item = FindItem(m_TreeCtrl->FirstChild(nullptr), root);
    if (!item) {
        // The drive may have appeared since the top level was filled.
        AddDrive(root);
        item = FindItem(m_TreeCtrl->FirstChild(nullptr), root);
        if (!item) {
            m_Selecting = false;
            return false;
        }
    }
    // If path lacks the root's closing separator, root is the longer of the two, and substr would
    // throw without the minimum.
    std::string rest = path.substr(std::min(root.size(), path.size()));
    if (drive)
        RefreshRoot(root);

    while (!rest.empty()) {
        const std::size_t separator = rest.find(m_Separator);
        const std::string name = rest.substr(0, separator);
        // For "Data\Bats" the first pass takes "Data" and leaves "Bats"; the second finds no
        // separator and leaves nothing, which ends the loop.
        rest = separator == std::string::npos ? "" : rest.substr(separator + 1);
        if (name.empty())
            continue; // a doubled separator
        if (!m_TreeCtrl->IsExpanded(item)) {
            const Expansion expansion = OnItemExpanding(item, true);
            if (expansion == Expansion::ITEM_DELETED) {
                m_Selecting = false;
                return false;
            }
            // SetExpanded does not call back into this class, so the listing had to be made by the
            // call above.
            if (expansion == Expansion::ALLOWED)
                m_TreeCtrl->SetExpanded(item, true);
        }
        const TreeItem child = m_TreeCtrl->FirstChild(item);
        if (!child) {
            m_Selecting = false;
            return true;
        }
        item = FindItem(child, name);
        if (!item) {
            m_Selecting = false;
            return false;
        }
    }
    // Cleared before Select, so that OnSelChanged gives the reported change verdict 1 like a
    // user's choice.
    m_Selecting = false;
    if (select)
        m_TreeCtrl->Select(item);
    return true;
}

void FolderTreeMaker::RefreshDrive(int n)
{
    if (!m_TreeCtrl || n < 0)
        return;
    if (m_Form == PathForm::WINDOWS) {
        // Number 2 gives "C:\"; numbers from 26 on have no letter and are ignored.
        if (n < 26)
            RefreshRoot(std::string(1, static_cast<char>('A' + n)) + ":\\");
        return;
    }
    const std::vector<std::string> roots = m_FileSystem.Drives();
    if (static_cast<std::size_t>(n) < roots.size())
        RefreshRoot(roots[static_cast<std::size_t>(n)]);
}

void FolderTreeMaker::RefreshRoot(const std::string& root)
{
    WaitCursor wait;
    const TreeItem item = FindItem(m_TreeCtrl->FirstChild(nullptr), root);
    if (!item)
        return;
    if (CheckVolume(root))
        RefreshSubtree(item, root);
    else
        ResetItem(item);
}

// Merges the listing into the existing children instead of rebuilding them, so opened sub-folders
// stay open. The folder must end with the separator, because child names are appended to it
// directly.
void FolderTreeMaker::RefreshSubtree(TreeItem item, const std::string& folder)
{
    WaitCursor wait;
    if (!(m_TreeCtrl->IsExpanded(item) && m_TreeCtrl->FirstChild(item))) {
        // Listed afresh when it is next opened.
        if (m_TreeCtrl->Parent(item)) {
            // A closed item may have lost its last child; the placeholder restores its expand
            // button.
            AddPlaceholder(item);
            m_TreeCtrl->SetExpanded(item, false);
        }
        return;
    }
    std::vector<FolderEntry> entries;
    if (!m_FileSystem.ListFolder(folder, entries))
        return; // cannot be read now: left as it was last listed

    // Holds the names kept in the tree. With A and B shown and B and C on disk, A is deleted, B is
    // kept here and only C is inserted.
    std::vector<std::string> names;
    for (TreeItem child = m_TreeCtrl->FirstChild(item); child;) {
        const TreeItem next = m_TreeCtrl->NextSibling(child);
        const std::string text = m_TreeCtrl->Text(child);
        FolderEntry entry;
        // A placeholder (empty text) stays until the item is listed.
        if (!text.empty() &&
            (!m_FileSystem.FindEntry(folder + text, entry) || !ClassifyEntry(entry)))
            m_TreeCtrl->Delete(child);
        else
            names.push_back(text);
        child = next;
    }
    for (const FolderEntry& entry : entries) {
        if (!ClassifyEntry(entry) ||
            std::any_of(names.begin(), names.end(),
                        [&](const std::string& name) { return SameName(name, entry.m_Name); }))
            continue;
        AddPlaceholder(m_TreeCtrl->InsertSorted(item, entry.m_Name, TreeImage::FOLDER,
                                                TreeImage::FOLDER_OPEN));
        // Recorded so that a later entry with the same name is not inserted again.
        names.push_back(entry.m_Name);
    }
    // Folders just inserted are visited too, but being closed they return at the first test.
    for (TreeItem child = m_TreeCtrl->FirstChild(item); child;
         child = m_TreeCtrl->NextSibling(child)) {
        const std::string text = m_TreeCtrl->Text(child);
        if (!text.empty())
            RefreshSubtree(child, folder + text + m_Separator);
    }
}
