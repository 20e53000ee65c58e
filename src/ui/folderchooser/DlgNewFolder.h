#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

// The small dialog that asks for a new folder's name. The caller sets
// m_FolderName to the proposed name; the dialog opens with all of it
// selected, so typing replaces it; after OK m_FolderName holds the text as
// typed.
class DlgNewFolder : public QDialog {
    Q_OBJECT

public:
    explicit DlgNewFolder(QWidget* parent = nullptr);

    std::string m_FolderName;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DoDataExchange(bool save);
    void OnInitDialog();

    QLineEdit* m_Edit = nullptr;
    bool m_Initialised = false;
};
