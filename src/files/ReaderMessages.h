#pragma once

#include "files/SKtextfile.h"
#include "platform/Messages.h"

#include <string>

namespace trelvane {

// Messages that several file readers show for the same fault. Each text is
// defined here once, so the readers cannot drift apart in their wording.

// A line whose kind the file does not allow.
inline constexpr const char* MSG_ILLEGAL_ASSIGNMENT = "Illegal assignment found";
inline constexpr const char* MSG_ILLEGAL_COMMAND = "Illegal Command found";
inline constexpr const char* MSG_ILLEGAL_FIELD_NAMES = "Illegal Field Names found";
inline constexpr const char* MSG_ILLEGAL_DATA = "Illegal Data found";

// The "frequency" assignment of a definition file.
inline constexpr const char* MSG_NON_NUMERIC_FREQUENCY =
    "Non-numeric value in frequency assignment";
inline constexpr const char* MSG_INVALID_FREQUENCY = "Invalid frequency value";

// The data lines of a survey file.
inline constexpr const char* MSG_INVALID_LINE = "Invalid data line";
inline constexpr const char* MSG_NO_DATA = "No data found";

// A line the reader rejected (SKtextfile::m_SyntaxError), with the kind of
// file as the user knows it ("Weather File") and the line's number (1 for
// the first line, see SKtextfile::m_LineNumber).
inline std::string SyntaxErrorMessage(const char* fileKind, long long line)
{
    return std::string("Syntax error in ") + fileKind + " at line " + std::to_string(line);
}

// Where and why a reader stopped short of the end of its file (see
// SKtextfile::m_ReadFailed), shown with the reader's own open message: the
// file as a whole could not be read. After an OpenRead that failed, the file
// and why the system refused it.
inline MessageLocation ReadFailureLocation(const SKtextfile& file, const std::string& path)
{
    MessageLocation location(path, file.m_ReadFailedLine);
    location.m_Reason = file.m_ReadFailure;
    return location;
}

} // namespace trelvane
