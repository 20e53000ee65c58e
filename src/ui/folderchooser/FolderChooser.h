#pragma once

#include "folders/FolderFileSystem.h"

#include "ui/FirstShowDialog.h"

#include <QString>

#include <memory>
#include <string>

class FolderTree;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialog in which the user picks a folder: the folder tree, the chosen
// path on a one-line label, a field to type or paste a path in, OK and Cancel, "New Folder", and
// the optional shortcuts "Last" and "Current" (shown only when their paths are set).
//
// The caller sets m_Title and m_ChosenPath (the starting folder), runs the
// dialog with exec(), and after OK reads m_ChosenPath: the chosen folder with
// a trailing separator, or the starting path unchanged when the tree could
// not follow it and the user chose nothing.
//
// Controls carry object names after their identifiers ("label3259",
// "edit3306", "tree3304", "button3305", "button2103", "button2104", "button1",
// "button2").
class FolderChooser : public FirstShowDialog {
    Q_OBJECT

public:
    // fileSystem: the file system the tree shows; nullptr for the machine's own.
    explicit FolderChooser(QWidget* parent = nullptr,
                           std::unique_ptr<FolderFileSystem> fileSystem = {});

    FolderTree* m_Tree = nullptr;
    std::string m_PathText;    // the label: m_ChosenPath shortened to 50 characters
    std::string m_LastPath;    // offered by "Last" when not empty
    std::string m_CurrentPath; // offered by "Current" when not empty
    std::string m_Title = "Choose Folder";
    std::string m_ChosenPath;

    // The messages of "New Folder".
    static const char* const PATH_TOO_LONG;
    static const char* const NOT_ONE_FOLDER_NAME;
    // A typed path that names no folder.
    static const char* const NO_SUCH_FOLDER;

    // The longest folder path "New Folder" makes: the system's path limit.
    static const std::size_t MAX_PATH_LENGTH;

    void accept() override;

private:
    void DoDataExchange(bool save);
    void OnInitDialog() override;
    void ShowChosenPath();
    // Chooses the path typed in the field, if the user typed one; false,
    // after a message, when it names no folder.
    bool TakeTypedPath();

    // Handlers, one per event.
    void OnNewFolder();
    void OnTreeSelChanged(int verdict);
    void OnCurrent();
    void OnLast();

    QLabel* m_Label = nullptr;
    QLineEdit* m_PathEdit = nullptr;
    QString m_TypedFrom; // the field's text as the dialog last set it
    QPushButton* m_ButtonLast = nullptr;
    QPushButton* m_ButtonCurrent = nullptr;
    QPushButton* m_ButtonOK = nullptr;
};
