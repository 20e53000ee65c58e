#pragma once

#include <string>

// Numbers in files, boxes and printed output always use the full stop as the
// decimal mark, whatever locale the user runs under. These two run the C
// formatting and conversion functions in the "C" numeric locale without
// touching the process locale, so a Qt program (which adopts the user's
// locale) and a test under a comma-decimal locale read and write the same text.

// printf-style formatting into a string, in the "C" locale.
std::string FormatC(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// strtod in the "C" locale: same result, same end pointer.
double StrtodC(const char* text, char** end);
