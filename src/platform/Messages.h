#pragma once

#include <string>
#include <utility>

// Where a message applies: shown beside its text, never inside it, so the
// texts stay exactly as the users and their notes know them. Every part is
// optional; an empty location is no location at all.
struct MessageLocation {
    MessageLocation() = default;
    explicit MessageLocation(std::string file, long long line = 0)
        : m_File(std::move(file)), m_Line(line)
    {
    }

    // The file the message is about, as the user named it or as it was
    // found in the definitions folder; empty when it is about no file.
    std::string m_File;
    // Its line, 1 for the first (blank and comment lines count); 0 when the
    // message is about the file as a whole.
    long long m_Line = 0;
    // The survey period a batch-run message is about, as PeriodText in
    // survey/PeriodText.h writes it; empty when none.
    std::string m_Period;
    // Why that period could not be computed ("humidity 101 % is outside 0
    // to 100 %"); empty when the text says all.
    std::string m_Reason;
    // The activity file the message belongs to, set when several surveys
    // run together; empty otherwise.
    std::string m_Survey;
    // What the line should have looked like ("expected YYYY/MM/DD"), so
    // that the user can mend it without the manual; empty when the text
    // says all.
    std::string m_Expected;

    bool IsEmpty() const
    {
        return m_File.empty() && m_Line == 0 && m_Period.empty() && m_Reason.empty() &&
               m_Survey.empty() && m_Expected.empty();
    }
    bool operator==(const MessageLocation&) const = default;
};

// What the host shows to the user. The core reports every failure through
// ShowMessage (an OK box in the desktop program) and asks its one question
// through AskYesNo; the part that finds a failure is the one that shows it.
// The desktop program installs a message-box handler, the command-line tool
// one that writes to stderr and counts the messages, tests a MessageRecorder.
class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    virtual void Show(const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
    // A message with the place it is about. The default drops the location
    // and shows the text alone, so a handler written before locations
    // existed keeps working unchanged; handlers that can show the place
    // override this.
    virtual void ShowAt(const std::string& text, const MessageLocation& location)
    {
        static_cast<void>(location);
        Show(text);
    }
    // A warning: something implausible that changes no number (a period out
    // of order, a detector without its setting). True to go on; false when
    // the host takes warnings for errors, and the caller then stops as after
    // a message. The default writes it with WriteWarningLine and goes on.
    virtual bool WarnAt(const std::string& text, const MessageLocation& location);
};

void ShowMessage(const std::string& text);
// As above, with where it applies; an empty location shows the text alone.
void ShowMessage(const std::string& text, const MessageLocation& location);
bool AskYesNo(const std::string& text);
// Shows a warning through the current handler; false: stop as after a message.
bool ShowWarning(const std::string& text, const MessageLocation& location);

// Installs handler (nullptr: the default) for the calling thread and returns
// the one it replaces there; other threads keep their own.
// The default writes each text with WriteMessageLine and answers No.
MessageHandler* SetMessageHandler(MessageHandler* handler);

// Writes "trelvane: <text>" and a line end to stderr at once, as every
// handler without a window shows a message; with a location, in the GNU
// form of LocatedText.
void WriteMessageLine(const std::string& text);
void WriteMessageLine(const std::string& text, const MessageLocation& location);
// A warning in the same form, "warning: " before its text:
//     trelvane: FILE:LINE: warning: TEXT (period P)
void WriteWarningLine(const std::string& text, const MessageLocation& location);

// The text with its location on one line, in the GNU form that editors and
// scripts read:
//     FILE:LINE: TEXT (period P; REASON; EXPECTED; survey S)
// "FILE: " alone when there is no line, nothing before TEXT when there is no
// file; the parenthesis holds whichever of period, reason, expected form and
// survey are set, and the survey only when it is not FILE itself.
std::string LocatedText(const std::string& text, const MessageLocation& location);

// The location alone, one part a line ("FILE, line N", "period P", the
// reason, the expected form, "survey S"), for a window's detail text; empty
// for no location.
std::string LocationLines(const MessageLocation& location);

// The text with every control character written as \x and two hex digits
// ("\x1b"), so a file name or a text taken from a file cannot move the
// cursor, recolour or retitle a terminal, or start a line of its own in a
// message. keepLineFeeds leaves the line feeds of a message's own layout.
// The controls are those of ASCII (0x00 to 0x1F, 0x7F), the 8-bit ones
// (bytes 0x80 to 0x9F outside a UTF-8 character) and their UTF-8 forms
// U+0080 to U+009F (each of the two bytes written: "\xc2\x9b"); every other
// UTF-8 character and every other byte stays as it is.
std::string EscapeControls(const std::string& text, bool keepLineFeeds = false);
