#pragma once

#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/Progress.h"
#include "platform/WaitCursor.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;

// The core's messages as message boxes: OK with a warning icon, and the one
// Yes/No question with the question icon, over the active window. Where a
// message applies (file, line, period, reason) shows as the box's detail
// text below the message. A box shown during long work has the ordinary
// pointer: the work waits for the user, not the other way round.
class QtMessageBoxes final : public MessageHandler {
public:
    void Show(const std::string& text) override;
    void ShowAt(const std::string& text, const MessageLocation& location) override;
    bool AskYesNo(const std::string& text) override;
};

// The busy cursor over the whole program.
class QtWaitCursor final : public WaitCursorHandler {
public:
    void Begin() override;
    void End() override;
};

// The platform's open-file dialog.
class QtFileDialog final : public FileDialogHandler {
public:
    bool ChooseOpenFile(const std::string& filter, const std::string& initialFile,
                        std::string& path, std::string& name) override;
    bool ChooseSaveFile(const std::string& filter, const std::string& initialFile,
                        const std::string& defaultSuffix, std::string& path) override;

    // "Description (pattern)|pattern||..." as the core gives it, in the
    // form QFileDialog takes: "Description (pattern);;...".
    static QString DialogFilter(const std::string& filter);
    // The folder (or file) the dialog opens on: a wildcard pattern gives its
    // folder, an empty text or a file whose folder is gone the current
    // folder.
    static QString StartPlace(const std::string& initialFile);
};

// A progress dialog with Cancel for work that lasts longer than showAfterMs.
// While it shows, the window stays painted and only the dialog takes input.
class QtProgress final : public trelvane::ProgressHandler {
public:
    explicit QtProgress(int showAfterMs = 500) : m_ShowAfterMs(showAfterMs) {}
    ~QtProgress() override;

    void Begin() override;
    bool Report(double share) override;
    void End() override;

    // Steps of the progress bar.
    static constexpr int STEPS = 1000;

    // Closes the progress dialog of the work under way, if one is open, so
    // that a message or question is never hidden behind it. The work goes on
    // without one.
    static void CloseOpen();

private:
    static QtProgress* s_Open; // the one that began last and has not ended
    int m_ShowAfterMs;
    QPointer<QProgressDialog> m_Dialog;
};

// Installs the Qt form of every seam for its lifetime and puts the previous
// handlers back afterwards.
class QtSeams {
public:
    QtSeams();
    ~QtSeams();
    QtSeams(const QtSeams&) = delete;
    QtSeams& operator=(const QtSeams&) = delete;

private:
    QtMessageBoxes m_Messages;
    QtWaitCursor m_WaitCursor;
    QtFileDialog m_FileDialog;
    QtProgress m_Progress;
    MessageHandler* m_PreviousMessages;
    WaitCursorHandler* m_PreviousWaitCursor;
    FileDialogHandler* m_PreviousFileDialog;
    trelvane::ProgressHandler* m_PreviousProgress;
};
