/*
 * Forwards each request for a file to the calling thread's handler, which is null until
 * SetFileDialogHandler runs on that thread.
 */
#include "platform/FileDialog.h"

namespace {

// Per thread, as the message handler.
thread_local FileDialogHandler* g_handler = nullptr;

} // namespace

bool ChooseOpenFile(const std::string& filter, const std::string& initialFile, std::string& path,
                    std::string& name)
{
    // path and name stay untouched on this way out.
    if (!g_handler)
        return false;
    return g_handler->ChooseOpenFile(filter, initialFile, path, name);
}

bool ChooseSaveFile(const std::string& filter, const std::string& initialFile,
                    const std::string& defaultSuffix, std::string& path)
{
    if (!g_handler)
        return false;
    return g_handler->ChooseSaveFile(filter, initialFile, defaultSuffix, path);
}

// Keeps the pointer without owning it, so handler must outlive its installation.
FileDialogHandler* SetFileDialogHandler(FileDialogHandler* handler)
{
    FileDialogHandler* previous = g_handler;
    g_handler = handler;
    return previous;
}
