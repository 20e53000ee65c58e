#include "platform/HeldMessages.h"

std::string HeldMessageLine(const HeldMessage& message)
{
    // The text first: a line too long for its place loses its end, and the
    // file is the part the user can best do without there.
    MessageLocation where = message.m_Location;
    std::string file;
    if (!where.m_File.empty()) {
        const std::size_t separator = where.m_File.find_last_of("/\\");
        file = separator == std::string::npos ? where.m_File : where.m_File.substr(separator + 1);
        if (where.m_Line > 0)
            file += ", line " + std::to_string(where.m_Line);
    }
    where.m_File.clear();
    where.m_Line = 0;
    std::string line = LocatedText(message.m_Text, where);
    if (!file.empty()) {
        // LocatedText adds a bracket only for the location's parts.
        if (line.size() > message.m_Text.size())
            line.insert(line.size() - 1, "; " + EscapeControls(file));
        else
            line += " (" + EscapeControls(file) + ")";
    }
    return line;
}
