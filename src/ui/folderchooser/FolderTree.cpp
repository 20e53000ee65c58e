#include "ui/folderchooser/FolderTree.h"

#include "ui/folderchooser/PlatformFileSystem.h"

#include <QHeaderView>

FolderTree::FolderTree(QWidget* parent, std::unique_ptr<FolderFileSystem> fileSystem)
    : QTreeWidget(parent),
      m_FileSystem(fileSystem ? std::move(fileSystem) : std::make_unique<PlatformFileSystem>()),
      m_Maker(*m_FileSystem)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    // One column as wide as its longest name, so a deep tree scrolls sideways.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    connect(this, &QTreeWidget::itemExpanded, this, &FolderTree::OnItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &FolderTree::OnItemCollapsed);
    connect(this, &QTreeWidget::currentItemChanged, this, &FolderTree::OnCurrentItemChanged);
}

FolderTree::~FolderTree()
{
    // Items go before the logic and the file system they belong to, quietly.
    m_View.DeleteAll();
}

void FolderTree::InitTree()
{
    m_Maker.InitTree(m_View);
}

bool FolderTree::SelectPath(const std::string& path, bool select)
{
    const bool followed = m_Maker.SelectPath(path, select);
    ReportMovedSelection();
    return followed;
}

void FolderTree::RefreshDrive(int n)
{
    m_Maker.RefreshDrive(n);
    ReportMovedSelection();
}

void FolderTree::OnItemExpanded(QTreeWidgetItem* item)
{
    if (m_View.Quiet())
        return;
    // The view opened the item already; a cancelled expansion closes it again.
    if (m_Maker.OnItemExpanding(item, true) == FolderTreeMaker::Expansion::CANCELLED)
        m_View.SetExpanded(item, false);
    ReportMovedSelection();
}

void FolderTree::OnItemCollapsed(QTreeWidgetItem* item)
{
    if (m_View.Quiet())
        return;
    m_Maker.OnItemExpanding(item, false);
    ReportMovedSelection();
}

void FolderTree::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* /*previous*/)
{
    if (m_View.Quiet() || !current)
        return;
    emit SelChanged(m_Maker.OnSelChanged(current));
    ReportMovedSelection();
}

void FolderTree::ReportMovedSelection()
{
    // Each round either leaves the selection in place or deletes an item, so
    // this ends.
    while (m_View.TakeSelectionMoved()) {
        QTreeWidgetItem* current = currentItem();
        if (!current)
            break;
        emit SelChanged(m_Maker.OnSelChanged(current));
    }
}
