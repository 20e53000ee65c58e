#include "platform/Messages.h"

#include <cstdio>
#include <vector>

namespace {

class StderrHandler final : public MessageHandler {
public:
    void Show(const std::string& text) override { WriteMessageLine(text); }
    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        WriteMessageLine(text, location);
    }
    // Nobody is there to answer, so the cautious answer is given.
    bool AskYesNo(const std::string& text) override
    {
        Show(text);
        return false;
    }
};

const std::string WARNING_MARK = "warning: ";

StderrHandler g_default;
// Each thread shows through its own handler: trelvane-cli runs surveys side by
// side, each keeping its messages until they can be shown in order.
thread_local MessageHandler* g_handler = &g_default;

// Period, reason and survey, those that are set, in that order.
std::vector<std::string> DetailParts(const MessageLocation& location)
{
    std::vector<std::string> parts;
    if (!location.m_Period.empty())
        parts.push_back("period " + location.m_Period);
    if (!location.m_Reason.empty())
        parts.push_back(location.m_Reason);
    if (!location.m_Expected.empty())
        parts.push_back(location.m_Expected);
    if (!location.m_Survey.empty() && location.m_Survey != location.m_File)
        parts.push_back("survey " + location.m_Survey);
    return parts;
}

} // namespace

void ShowMessage(const std::string& text)
{
    g_handler->Show(text);
}

void ShowMessage(const std::string& text, const MessageLocation& location)
{
    if (location.IsEmpty())
        g_handler->Show(text);
    else
        g_handler->ShowAt(text, location);
}

bool AskYesNo(const std::string& text)
{
    return g_handler->AskYesNo(text);
}

bool ShowWarning(const std::string& text, const MessageLocation& location)
{
    return g_handler->WarnAt(text, location);
}

bool MessageHandler::WarnAt(const std::string& text, const MessageLocation& location)
{
    WriteWarningLine(text, location);
    return true;
}

MessageHandler* SetMessageHandler(MessageHandler* handler)
{
    MessageHandler* previous = g_handler;
    g_handler = handler ? handler : &g_default;
    return previous == &g_default ? nullptr : previous;
}

namespace {

// The length of the UTF-8 sequence at text[i] when it is a valid one (no
// overlong form, no surrogate, nothing past U+10FFFF), else 0; its code
// point in code.
std::size_t Utf8Length(const std::string& text, std::size_t i, unsigned& code)
{
    const unsigned lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - i < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void AppendEscaped(std::string& shown, unsigned byte)
{
    static const char digits[] = "0123456789abcdef";
    shown += "\\x";
    shown += digits[byte >> 4];
    shown += digits[byte & 0xF];
}

} // namespace

std::string EscapeControls(const std::string& text, bool keepLineFeeds)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const unsigned byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            if ((byte < 0x20 && !(keepLineFeeds && c == '\n')) || byte == 0x7F)
                AppendEscaped(shown, byte);
            else
                shown += c;
            ++i;
            continue;
        }
        // A character of UTF-8 text stays as it is, but for the C1 controls
        // U+0080 to U+009F, which a terminal may take for commands.
        unsigned code = 0;
        const std::size_t length = Utf8Length(text, i, code);
        if (length > 0) {
            for (std::size_t k = 0; k < length; ++k) {
                if (code <= 0x9F)
                    AppendEscaped(shown, static_cast<unsigned char>(text[i + k]));
                else
                    shown += text[i + k];
            }
            i += length;
            continue;
        }
        // A byte of 8-bit text: 0x80 to 0x9F are the 8-bit controls (0x9B
        // starts a command as ESC [ does).
        if (byte <= 0x9F)
            AppendEscaped(shown, byte);
        else
            shown += c;
        ++i;
    }
    return shown;
}

void WriteMessageLine(const std::string& text)
{
    std::fprintf(stderr, "trelvane: %s\n", EscapeControls(text, true).c_str());
    std::fflush(stderr);
}

void WriteMessageLine(const std::string& text, const MessageLocation& location)
{
    WriteMessageLine(LocatedText(text, location));
}

void WriteWarningLine(const std::string& text, const MessageLocation& location)
{
    WriteMessageLine(LocatedText(WARNING_MARK + text, location));
}

std::string LocatedText(const std::string& text, const MessageLocation& location)
{
    std::string line;
    if (!location.m_File.empty()) {
        line = EscapeControls(location.m_File);
        if (location.m_Line > 0)
            line += ":" + std::to_string(location.m_Line);
        line += ": ";
    }
    line += text;
    const std::vector<std::string> parts = DetailParts(location);
    for (std::size_t i = 0; i < parts.size(); ++i)
        line += (i == 0 ? " (" : "; ") + EscapeControls(parts[i]);
    if (!parts.empty())
        line += ")";
    return line;
}

std::string LocationLines(const MessageLocation& location)
{
    std::string lines;
    if (!location.m_File.empty()) {
        lines = EscapeControls(location.m_File);
        if (location.m_Line > 0)
            lines += ", line " + std::to_string(location.m_Line);
    }
    for (const std::string& part : DetailParts(location))
        lines += (lines.empty() ? "" : "\n") + EscapeControls(part);
    return lines;
}
