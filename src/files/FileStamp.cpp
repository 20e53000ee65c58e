/*
 * Condenses a file's existence, time and size into one comparable value, and checks definition
 * names before they are joined to a folder. The two name checks differ in strictness: "a:b" passes
 * IsPlainDefinitionName but gets a text from DefinitionNameFault.
 */
#include "files/FileStamp.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

FileStamp StampOf(const std::string& path)
{
    FileStamp stamp;
    std::error_code error;
    const fs::path file(path);
    if (!fs::is_regular_file(file, error))
        return stamp;
    const fs::file_time_type time = fs::last_write_time(file, error);
    if (error)
        return stamp;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error)
        return stamp;
    // Set only after both queries succeed, so a file that vanishes between them compares equal to
    // a missing one.
    stamp.m_Exists = true;
    stamp.m_Time = static_cast<std::int64_t>(time.time_since_epoch().count());
    stamp.m_Size = size;
    return stamp;
}

bool IsPlainDefinitionName(const std::string& name)
{
    if (name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

std::string DefinitionNameFault(const std::string& name)
{
    if (name == "..")
        return "The name cannot be \"..\"";
    for (const char c : name) {
        // Where char is signed, byte 0xE9 would be negative and count as a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20) {
            char text[64];
            std::snprintf(text, sizeof text, "The name cannot hold the control character %u", byte);
            return text;
        }
        if (std::strchr("\\/:*?\"<>|", c))
            return std::string("The name cannot hold the character ") + c;
    }
    return std::string();
}
