#pragma once

#include <string>

// Keys and keywords of the definition files match in any letter case. Only
// the ASCII letters fold: other bytes of the single-byte code page are kept,
// whatever the user's locale says about them.
inline char LowerCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = LowerCase(c);
    return text;
}
