#pragma once

// The checked-in results files hold "@VERSION@" where a run writes the
// program's version: " 1.3" after "Trelvane", or nothing when the caller of
// the run gave none (the core's own tests).

#include "support/TempFolder.h"

#include <string>

inline std::string ExpectedResults(const std::string& path, const std::string& version = "")
{
    std::string text = TempFolder::ReadBytes(path);
    const std::string mark = "@VERSION@";
    const std::size_t at = text.find(mark);
    if (at != std::string::npos)
        text.replace(at, mark.size(), version.empty() ? std::string() : " " + version);
    return text;
}
