#include "platform/ProgramFolder.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

std::string ProgramFolder(const char* argv0)
{
    namespace fs = std::filesystem;
    std::error_code ec;
#if defined(_WIN32)
    // The executable's path in the ANSI code page, as every path of the core.
    char buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (length > 0 && length < sizeof buffer)
        return fs::path(std::string(buffer, length)).parent_path().string();
#else
    // Linux names the executable itself, wherever it was started from.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty())
        return self.parent_path().string();
#endif
    if (!argv0 || !*argv0)
        return ".";
    const fs::path program = fs::absolute(fs::path(argv0), ec);
    if (ec)
        return ".";
    return program.parent_path().string();
}
