#pragma once

// A tree view and a file system in memory for the folder tree's logic: the
// view keeps items as FolderTreeView describes them, the file system holds
// drives with or without a medium, folders, files and folders that cannot be
// listed, in the Windows or the POSIX form of paths.

#include "folders/FolderFileSystem.h"
#include "folders/FolderTreeView.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FakeTreeView final : public FolderTreeView {
public:
    struct Node {
        std::string m_Text;
        TreeImage m_Image = TreeImage::FIXED_DRIVE;
        TreeImage m_SelectedImage = TreeImage::FIXED_DRIVE;
        bool m_Expanded = false;
        Node* m_Parent = nullptr;
        std::vector<std::unique_ptr<Node>> m_Children;
    };

    void DeleteAll() override
    {
        m_Top.m_Children.clear();
        m_Selected = nullptr;
    }
    TreeItem Append(TreeItem parent, const std::string& text, TreeImage image,
                    TreeImage selectedImage) override
    {
        Node& p = NodeOf(parent);
        return p.m_Children.insert(p.m_Children.end(), MakeNode(p, text, image, selectedImage))
            ->get();
    }
    TreeItem InsertSorted(TreeItem parent, const std::string& text, TreeImage image,
                          TreeImage selectedImage) override
    {
        Node& p = NodeOf(parent);
        auto at = std::find_if(p.m_Children.begin(), p.m_Children.end(),
                               [&](const auto& c) { return FolderNameBefore(text, c->m_Text); });
        return p.m_Children.insert(at, MakeNode(p, text, image, selectedImage))->get();
    }
    // As the Qt view does: a selection inside the deleted subtree moves to
    // the deleted item's parent, without a report.
    void Delete(TreeItem item) override
    {
        Node* node = static_cast<Node*>(item);
        for (Node* s = m_Selected; s; s = s->m_Parent) {
            if (s == node) {
                m_Selected = node->m_Parent == &m_Top ? nullptr : node->m_Parent;
                m_SelectionMoved = true;
                break;
            }
        }
        auto& siblings = node->m_Parent->m_Children;
        siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                    [&](const auto& c) { return c.get() == node; }));
    }
    void SetExpanded(TreeItem item, bool expanded) override { NodeOf(item).m_Expanded = expanded; }
    bool IsExpanded(TreeItem item) const override { return NodeOf(item).m_Expanded; }
    void Select(TreeItem item) override
    {
        if (item == m_Selected)
            return;
        m_Selected = static_cast<Node*>(item);
        if (m_OnSelChanged)
            m_Verdicts.push_back(m_OnSelChanged(item));
    }
    std::string Text(TreeItem item) const override { return NodeOf(item).m_Text; }
    TreeItem Parent(TreeItem item) const override
    {
        Node* parent = NodeOf(item).m_Parent;
        return parent == &m_Top ? nullptr : parent;
    }
    TreeItem FirstChild(TreeItem item) const override
    {
        const Node& node = NodeOf(item);
        return node.m_Children.empty() ? nullptr : node.m_Children.front().get();
    }
    TreeItem NextSibling(TreeItem item) const override
    {
        const auto& siblings = NodeOf(item).m_Parent->m_Children;
        for (std::size_t i = 0; i + 1 < siblings.size(); ++i) {
            if (siblings[i].get() == item)
                return siblings[i + 1].get();
        }
        return nullptr;
    }

    // The item reached from the top level through these texts; nullptr when
    // there is none.
    Node* At(const std::vector<std::string>& texts) const
    {
        const Node* node = &m_Top;
        for (const std::string& text : texts) {
            const Node* next = nullptr;
            for (const auto& child : node->m_Children) {
                if (child->m_Text == text)
                    next = child.get();
            }
            if (!next)
                return nullptr;
            node = next;
        }
        return const_cast<Node*>(node);
    }

    // The texts of an item's children ("" for a placeholder); the top level
    // for nullptr.
    std::vector<std::string> Children(TreeItem item) const
    {
        std::vector<std::string> texts;
        for (const auto& child : NodeOf(item).m_Children)
            texts.push_back(child->m_Text);
        return texts;
    }

    Node* m_Selected = nullptr;
    bool m_SelectionMoved = false;
    std::function<int(TreeItem)> m_OnSelChanged; // the tree's own handler
    std::vector<int> m_Verdicts;                 // one per reported change

private:
    std::unique_ptr<Node> MakeNode(Node& parent, const std::string& text, TreeImage image,
                                   TreeImage selectedImage)
    {
        auto node = std::make_unique<Node>();
        node->m_Text = text;
        node->m_Image = image;
        node->m_SelectedImage = selectedImage;
        node->m_Parent = &parent;
        return node;
    }
    Node& NodeOf(TreeItem item) const
    {
        return item ? *static_cast<Node*>(item) : const_cast<Node&>(m_Top);
    }

    Node m_Top;
};

class FakeFileSystem final : public FolderFileSystem {
public:
    explicit FakeFileSystem(PathForm form) : m_Form(form) {}

    struct Drive {
        DriveKind m_Kind = DriveKind::FIXED;
        bool m_Medium = true;
        std::uint64_t m_Identity = 1;
    };

    // Adds a drive root ("C:\", "/", "/media/u/STICK/") in the order shown.
    Drive& AddDrive(const std::string& root, DriveKind kind)
    {
        m_DriveOrder.push_back(root);
        Drive& drive = m_Drives[Key(root)];
        drive.m_Kind = kind;
        return drive;
    }
    Drive& DriveAt(const std::string& root) { return m_Drives.at(Key(root)); }

    // Adds a folder and every folder above it, as written (no trailing separator).
    void AddFolder(const std::string& path)
    {
        for (std::size_t at = path.find(Separator(), 1); at != std::string::npos;
             at = path.find(Separator(), at + 1)) {
            const std::string above = path.substr(0, at);
            // A Windows drive (C:) is no folder entry; a POSIX mount point is.
            const bool drive = m_Form == PathForm::WINDOWS && IsRootText(above + Separator());
            if (!drive && !m_Folders.count(Key(above)))
                m_Folders[Key(above)] = above;
        }
        m_Folders[Key(path)] = path;
    }
    void AddFile(const std::string& path) { m_Files[Key(path)] = path; }
    // Removes a folder and all below it.
    void RemoveFolder(const std::string& path)
    {
        const std::string prefix = Key(path) + Separator();
        for (auto it = m_Folders.begin(); it != m_Folders.end();) {
            if (it->first == Key(path) || it->first.rfind(prefix, 0) == 0)
                it = m_Folders.erase(it);
            else
                ++it;
        }
    }
    // Removes every folder below a drive root, as a medium taken out does.
    void ClearDrive(const std::string& root) { RemoveFolder(root.substr(0, root.size() - 1)); }

    PathForm Form() const override { return m_Form; }
    bool DocumentsFolder(std::string& path) override
    {
        path = m_Documents;
        return !m_Documents.empty();
    }
    std::vector<std::string> Drives() override { return m_DriveOrder; }
    DriveKind DriveType(const std::string& root) override
    {
        const auto drive = m_Drives.find(Key(root));
        return drive == m_Drives.end() ? DriveKind::UNKNOWN : drive->second.m_Kind;
    }
    bool VolumeIdentity(const std::string& root, std::uint64_t& identity) override
    {
        const auto drive = m_Drives.find(Key(root));
        if (drive == m_Drives.end() || !drive->second.m_Medium)
            return false;
        identity = drive->second.m_Identity;
        return true;
    }
    bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) override
    {
        ++m_Listings;
        entries.clear();
        const std::string path = folder.size() > 1 && folder.back() == Separator()
                                     ? folder.substr(0, folder.size() - 1)
                                     : folder;
        if (!Reachable(path) || m_Unlistable.count(Key(path)))
            return false;
        if (!IsRootText(folder) && !m_Folders.count(Key(path)))
            return false;
        entries.push_back({".", true});
        entries.push_back({"..", true});
        const std::string prefix = Key(folder);
        auto below = [&](const std::map<std::string, std::string>& all, bool directory) {
            for (const auto& [key, name] : all) {
                if (key.size() > prefix.size() && key.rfind(prefix, 0) == 0 &&
                    key.find(Separator(), prefix.size()) == std::string::npos)
                    entries.push_back({name.substr(prefix.size()), directory});
            }
        };
        below(m_Folders, true);
        below(m_Files, false);
        // The file system's own order is not the tree's.
        std::reverse(entries.begin(), entries.end());
        return true;
    }
    bool FindEntry(const std::string& path, FolderEntry& entry) override
    {
        if (!Reachable(path))
            return false;
        for (const auto* all : {&m_Folders, &m_Files}) {
            const auto found = all->find(Key(path));
            if (found != all->end()) {
                entry.m_Name = found->second.substr(found->second.rfind(Separator()) + 1);
                entry.m_Directory = all == &m_Folders;
                return true;
            }
        }
        return false;
    }
    std::string WorkingFolder() override { return m_Working; }
    bool MakeFolder(const std::string& path) override
    {
        if (m_Folders.count(Key(path)))
            return false;
        AddFolder(path);
        return true;
    }

    std::string m_Documents;
    std::string m_Working;
    std::set<std::string> m_Unlistable; // keys of folders that cannot be listed
    int m_Listings = 0;

    // Names as the file system compares them.
    std::string Key(const std::string& path) const
    {
        std::string key = path;
        if (m_Form == PathForm::WINDOWS)
            std::transform(key.begin(), key.end(), key.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        return key;
    }

private:
    char Separator() const { return PathSeparator(m_Form); }
    bool IsRootText(const std::string& folder) const { return m_Drives.count(Key(folder)) > 0; }
    // The path lies on a drive whose medium is in (a network share always is).
    bool Reachable(const std::string& path) const
    {
        const std::string folder = Key(path) + Separator();
        const Drive* best = nullptr;
        std::size_t length = 0;
        for (const auto& [root, drive] : m_Drives) {
            if (root.size() > length && folder.rfind(root, 0) == 0) {
                best = &drive;
                length = root.size();
            }
        }
        if (!best)
            return m_Form == PathForm::WINDOWS && path.rfind("\\\\", 0) == 0;
        return best->m_Medium;
    }

    PathForm m_Form;
    std::vector<std::string> m_DriveOrder;
    std::map<std::string, Drive> m_Drives;        // by key of the root
    std::map<std::string, std::string> m_Folders; // key -> path as written
    std::map<std::string, std::string> m_Files;
};
