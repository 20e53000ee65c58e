#pragma once

#include <string>

// The open- and save-file dialogs, as a seam: whatever needs a file chosen
// calls ChooseOpenFile or ChooseSaveFile, and the handler the host installed
// on the calling thread answers: the desktop program's shows the platform's
// dialog, a test's answers from its script. Without a handler the dialog is
// treated as cancelled: nobody is there to choose.
class FileDialogHandler {
public:
    virtual ~FileDialogHandler() = default;

    // filter: "Description (pattern)|pattern||" pairs, as the dialog shows them.
    // initialFile: the file (or folder and wildcard pattern) the dialog starts on.
    // On confirmation returns true with path = the chosen file's full path and
    // name = its file name without the folder; on cancel returns false.
    virtual bool ChooseOpenFile(const std::string& filter, const std::string& initialFile,
                                std::string& path, std::string& name) = 0;

    // The file to write, chosen or typed. A name typed without a suffix
    // gets defaultSuffix (no dot). True with path = the file's full path;
    // false on cancel. A handler without a save dialog cancels.
    virtual bool ChooseSaveFile(const std::string& filter, const std::string& initialFile,
                                const std::string& defaultSuffix, std::string& path)
    {
        static_cast<void>(filter);
        static_cast<void>(initialFile);
        static_cast<void>(defaultSuffix);
        static_cast<void>(path);
        return false;
    }
};

bool ChooseOpenFile(const std::string& filter, const std::string& initialFile, std::string& path,
                    std::string& name);

bool ChooseSaveFile(const std::string& filter, const std::string& initialFile,
                    const std::string& defaultSuffix, std::string& path);

// Installs handler (nullptr: the cancelling default) for the calling thread
// and returns the one it replaces there (nullptr for the default); other
// threads keep their own.
FileDialogHandler* SetFileDialogHandler(FileDialogHandler* handler);
