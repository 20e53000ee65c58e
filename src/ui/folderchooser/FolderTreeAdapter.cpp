/*
 * Carries out the folder logic's tree operations on a QTreeWidget. Append, InsertSorted, Delete,
 * DeleteAll and SetExpanded hold a quiet count above zero while they run, so the slots of
 * FolderTree return early instead of calling the logic again. Select holds no such scope, so its
 * change of current item does reach the logic. Delete leaves a flag when it had to move the
 * selection, and FolderTree collects it through TakeSelectionMoved after the logic returns.
 */
#include "ui/folderchooser/FolderTreeAdapter.h"

#include <QApplication>
#include <QByteArray>
#include <QStyle>
#include <QTreeWidget>

namespace {

// The cast is unchecked, so a handle must come from this adapter and its item must still exist.
QTreeWidgetItem* ItemOf(TreeItem item)
{
    return static_cast<QTreeWidgetItem*>(item);
}

QStyle::StandardPixmap Picture(TreeImage image)
{
    switch (image) {
    case TreeImage::REMOVABLE_DRIVE:
        return QStyle::SP_DriveFDIcon;
    case TreeImage::CDROM_DRIVE:
        return QStyle::SP_DriveCDIcon;
    case TreeImage::NETWORK:
        return QStyle::SP_DriveNetIcon;
    case TreeImage::DOCUMENTS:
    case TreeImage::DOCUMENTS_OPEN:
        return QStyle::SP_DirHomeIcon;
    case TreeImage::FOLDER:
        return QStyle::SP_DirClosedIcon;
    case TreeImage::FOLDER_OPEN:
        return QStyle::SP_DirOpenIcon;
    // These two, like a value outside the enumeration, leave the switch for the hard disk picture.
    case TreeImage::FIXED_DRIVE:
    case TreeImage::RAMDISK:
        break;
    }
    return QStyle::SP_DriveHDIcon;
}

// Quiet while the logic works; nested changes stay quiet.
class QuietScope {
public:
    // A count rather than a flag: an inner scope goes from 1 to 2 and back to 1, so the tree stays
    // quiet until the outermost scope ends.
    explicit QuietScope(int& quiet) : m_Quiet(quiet) { ++m_Quiet; }
    ~QuietScope() { --m_Quiet; }
    // A copy would lower the count a second time without having raised it.
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    int& m_Quiet;
};

} // namespace

QIcon FolderTreeAdapter::Icon(TreeImage image, TreeImage selectedImage)
{
    const QStyle* style = QApplication::style();
    QIcon icon = style->standardIcon(Picture(image));
    if (selectedImage != image)
        icon.addPixmap(style->standardIcon(Picture(selectedImage)).pixmap(16, 16), QIcon::Selected);
    return icon;
}

QTreeWidgetItem* FolderTreeAdapter::MakeItem(const std::string& text, TreeImage image,
                                             TreeImage selectedImage) const
{
    auto* item = new QTreeWidgetItem;
    // Names are the file system's bytes; the shown text is only for the eye.
    item->setText(0, QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
    item->setData(0, NAME_ROLE, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    item->setData(0, IMAGE_ROLE, static_cast<int>(image));
    item->setData(0, SELECTED_IMAGE_ROLE, static_cast<int>(selectedImage));
    // An item with an empty name shows no icon, though its image numbers are stored all the same.
    if (!text.empty())
        item->setIcon(0, Icon(image, selectedImage));
    return item;
}

void FolderTreeAdapter::DeleteAll()
{
    QuietScope quiet(m_Quiet);
    m_Tree.clear();
    // The items are gone, so a move noted earlier has nothing left to report.
    m_SelectionMoved = false;
}

// A null parent means the top level. The tree owns the new item; the returned handle is valid
// until Delete or DeleteAll removes it.
TreeItem FolderTreeAdapter::Append(TreeItem parent, const std::string& text, TreeImage image,
                                   TreeImage selectedImage)
{
    QuietScope quiet(m_Quiet);
    QTreeWidgetItem* item = MakeItem(text, image, selectedImage);
    if (parent)
        ItemOf(parent)->addChild(item);
    else
        m_Tree.addTopLevelItem(item);
    return item;
}

TreeItem FolderTreeAdapter::InsertSorted(TreeItem parent, const std::string& text, TreeImage image,
                                         TreeImage selectedImage)
{
    QuietScope quiet(m_Quiet);
    QTreeWidgetItem* item = MakeItem(text, image, selectedImage);
    const int count = parent ? ItemOf(parent)->childCount() : m_Tree.topLevelItemCount();
    int at = 0;
    // Stops at the first sibling the new name sorts before, which relies on the siblings being in
    // order already. Between "a" and "c", a new "b" stops at 1; a name that sorts before none ends
    // with at == count and goes last.
    while (at < count) {
        QTreeWidgetItem* sibling = parent ? ItemOf(parent)->child(at) : m_Tree.topLevelItem(at);
        if (FolderNameBefore(text, Text(sibling)))
            break;
        ++at;
    }
    if (parent)
        ItemOf(parent)->insertChild(at, item);
    else
        m_Tree.insertTopLevelItem(at, item);
    return item;
}

void FolderTreeAdapter::Delete(TreeItem item)
{
    QuietScope quiet(m_Quiet);
    QTreeWidgetItem* doomed = ItemOf(item);
    // Climbs from the current item to the top level; meeting the doomed item means the selection
    // is that item or lies beneath it. The selection moves before the delete, so Qt does not pick
    // a new current item itself. For a top-level item the parent is null, which leaves nothing
    // selected.
    for (QTreeWidgetItem* it = m_Tree.currentItem(); it; it = it->parent()) {
        if (it == doomed) {
            m_Tree.setCurrentItem(doomed->parent());
            m_SelectionMoved = true;
            break;
        }
    }
    // Deleting an item also takes it out of the tree and deletes its children.
    delete doomed;
}

// Quiet, so that closing a cancelled expansion is not handed to the logic as a collapse by the
// user.
void FolderTreeAdapter::SetExpanded(TreeItem item, bool expanded)
{
    QuietScope quiet(m_Quiet);
    ItemOf(item)->setExpanded(expanded);
}

bool FolderTreeAdapter::IsExpanded(TreeItem item) const
{
    return ItemOf(item)->isExpanded();
}

void FolderTreeAdapter::Select(TreeItem item)
{
    // An explicit choice supersedes a move noted before it.
    m_SelectionMoved = false;
    // Outside a quiet scope, a change here runs FolderTree::OnCurrentItemChanged before the call
    // returns. That slot ends by reporting noted moves, so a flag still set would report this
    // choice twice.
    m_Tree.setCurrentItem(ItemOf(item));
    m_Tree.scrollToItem(ItemOf(item), QAbstractItemView::PositionAtCenter);
}

std::string FolderTreeAdapter::Text(TreeItem item) const
{
    return ItemOf(item)->data(0, NAME_ROLE).toByteArray().toStdString();
}

TreeItem FolderTreeAdapter::Parent(TreeItem item) const
{
    return ItemOf(item)->parent();
}

TreeItem FolderTreeAdapter::FirstChild(TreeItem item) const
{
    if (!item)
        return m_Tree.topLevelItemCount() > 0 ? m_Tree.topLevelItem(0) : nullptr;
    return ItemOf(item)->childCount() > 0 ? ItemOf(item)->child(0) : nullptr;
}

// Finds the item's position afresh on each call, so a loop that deletes items must fetch the
// sibling first. The last of 3 children has index 2, and next = 3 gives null.
TreeItem FolderTreeAdapter::NextSibling(TreeItem item) const
{
    QTreeWidgetItem* node = ItemOf(item);
    if (QTreeWidgetItem* parent = node->parent()) {
        const int next = parent->indexOfChild(node) + 1;
        return next < parent->childCount() ? parent->child(next) : nullptr;
    }
    const int next = m_Tree.indexOfTopLevelItem(node) + 1;
    return next < m_Tree.topLevelItemCount() ? m_Tree.topLevelItem(next) : nullptr;
}

// Reading clears the flag, which lets the loop in FolderTree::ReportMovedSelection end.
bool FolderTreeAdapter::TakeSelectionMoved()
{
    const bool moved = m_SelectionMoved;
    m_SelectionMoved = false;
    return moved;
}
