#pragma once

#include "ui/folderchooser/FolderTreeAdapter.h"
#include "folders/FolderTreeMaker.h"

#include <QTreeWidget>

#include <memory>
#include <string>

// The folder tree control of the folder chooser: a QTreeWidget that hands
// every expansion, collapse and selection change to its FolderTreeMaker
// before anyone else hears of it, and reports each selection change with the
// logic's verdict (SelChanged: 1 take the new path, 0 ignore it).
class FolderTree : public QTreeWidget {
    Q_OBJECT

public:
    // fileSystem: the file system shown; nullptr for the machine's own.
    explicit FolderTree(QWidget* parent = nullptr,
                        std::unique_ptr<FolderFileSystem> fileSystem = {});
    ~FolderTree() override;

    // Empties the tree and fills the top level.
    void InitTree();
    // See FolderTreeMaker::SelectPath.
    bool SelectPath(const std::string& path, bool select);
    // The selected folder with a trailing separator, "" when none is valid.
    const std::string& GetSelectedPath() const { return m_Maker.GetSelectedPath(); }

    FolderFileSystem& FileSystem() { return *m_FileSystem; }

public slots:
    // Brings the opened part of drive n up to date (0 for A on Windows; the
    // n-th root of the file system elsewhere), as other programs may ask
    // after they changed a drive's folders.
    void RefreshDrive(int n);

signals:
    void SelChanged(int verdict);

private:
    void OnItemExpanded(QTreeWidgetItem* item);
    void OnItemCollapsed(QTreeWidgetItem* item);
    void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    // Reports a selection that the logic's deletions moved, until it rests.
    void ReportMovedSelection();

    std::unique_ptr<FolderFileSystem> m_FileSystem;
    FolderTreeAdapter m_View{*this};
    FolderTreeMaker m_Maker;
};
