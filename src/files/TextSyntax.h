#pragma once

#include <string>

// Character rules of the one line syntax of SKtextfile, shared by its reader
// and its writer so that what one writes the other reads back.
namespace textsyntax {

inline bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Characters that may stand in a name like letters.
inline bool IsNameMark(char c)
{
    return c == '@' || c == '#' || c == '$' || c == '%' || c == '&';
}

// The C library sees a path only up to its first NUL byte, so such a path
// would name another file than the one asked for.
inline bool HoldsNoNul(const std::string& path)
{
    return path.find('\0') == std::string::npos;
}

} // namespace textsyntax
