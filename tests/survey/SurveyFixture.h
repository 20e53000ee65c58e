#pragma once

// File helpers for the survey tests, beside the shared temporary folder.

#include "support/TempFolder.h"

#include <filesystem>
#include <string>
#include <system_error>

inline bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Copies every file of a folder (not its subfolders) into another.
inline void CopyFolder(const std::string& from, const std::string& to)
{
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    }
}

// Number of lines (line feeds) in a text.
inline int CountLines(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}
