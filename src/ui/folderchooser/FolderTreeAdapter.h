#pragma once

#include "folders/FolderTreeView.h"

#include <QIcon>

class QTreeWidget;
class QTreeWidgetItem;

// A QTreeWidget as the folder tree's logic sees it. Items keep their name's
// bytes as given (FolderTreeView::Text gives them back unchanged) and show
// Qt's standard drive and folder icons for the images.
//
// Changes the logic makes itself (expanding, collapsing, deleting, clearing)
// are quiet: FolderTree does not hand them back to the logic. When a deletion
// takes away the selected item, the selection moves to the deleted item's
// parent and the move is noted, for FolderTree to report once the logic has
// finished.
class FolderTreeAdapter final : public FolderTreeView {
public:
    explicit FolderTreeAdapter(QTreeWidget& tree) : m_Tree(tree) {}

    void DeleteAll() override;
    TreeItem Append(TreeItem parent, const std::string& text, TreeImage image,
                    TreeImage selectedImage) override;
    TreeItem InsertSorted(TreeItem parent, const std::string& text, TreeImage image,
                          TreeImage selectedImage) override;
    void Delete(TreeItem item) override;
    void SetExpanded(TreeItem item, bool expanded) override;
    bool IsExpanded(TreeItem item) const override;
    void Select(TreeItem item) override;
    std::string Text(TreeItem item) const override;
    TreeItem Parent(TreeItem item) const override;
    TreeItem FirstChild(TreeItem item) const override;
    TreeItem NextSibling(TreeItem item) const override;

    // True while the logic changes the tree.
    bool Quiet() const { return m_Quiet > 0; }
    // Whether a deletion moved the selection since the last call.
    bool TakeSelectionMoved();

    // The icon for an item's two images.
    static QIcon Icon(TreeImage image, TreeImage selectedImage);

    // Item data roles: the name's bytes, and the two images' numbers.
    static constexpr int NAME_ROLE = Qt::UserRole;
    static constexpr int IMAGE_ROLE = Qt::UserRole + 1;
    static constexpr int SELECTED_IMAGE_ROLE = Qt::UserRole + 2;

private:
    QTreeWidgetItem* MakeItem(const std::string& text, TreeImage image,
                              TreeImage selectedImage) const;

    QTreeWidget& m_Tree;
    int m_Quiet = 0;
    bool m_SelectionMoved = false;
};
