#pragma once

#include <cstdint>
#include <string>

// What a loader remembers about the file it read, so that a cached
// definition is read again once the file on disk has changed.
struct FileStamp {
    bool m_Exists = false;
    std::int64_t m_Time = 0;   // last modification, in the file system's own ticks
    std::uintmax_t m_Size = 0; // bytes

    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file; m_Exists false when there is none.
FileStamp StampOf(const std::string& path);

// A definition name is joined to the definitions folder as it stands, so it
// must name a file in that folder: no path separator of any platform, no
// NUL byte (which would cut the path short), and not "..".
bool IsPlainDefinitionName(const std::string& name);

// Why a name cannot become a definition file that every platform can hold
// and the definitions folder keeps: "..", a path separator, or a character a
// Windows file name cannot hold (\ / : * ? " < > | and the control
// characters), named in the text. Empty when the name is fine. Definition
// folders move between machines, so a name Linux would take is refused all
// the same.
std::string DefinitionNameFault(const std::string& name);
