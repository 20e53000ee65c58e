#pragma once

#include "ui/FirstShowDialog.h"

#include <string>

class QLineEdit;

// The small dialog that asks for a new folder's name. The caller sets
// m_FolderName to the proposed name; the dialog opens with all of it
// selected, so typing replaces it; after OK m_FolderName holds the text as
// typed.
class DlgNewFolder : public FirstShowDialog {
    Q_OBJECT

public:
    explicit DlgNewFolder(QWidget* parent = nullptr);

    std::string m_FolderName;

    void accept() override;

private:
    void DoDataExchange(bool save);
    void OnInitDialog() override;

    QLineEdit* m_Edit = nullptr;
};
