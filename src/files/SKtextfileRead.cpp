#include "files/SKtextfile.h"

#include "files/LowerCase.h"

// The line reader: each physical line, split into items, becomes a comment,
// an assignment, a command, field names or data, and "data" ... "dataends"
// open and close the data section in which every line is data.

bool SKtextfile::NextLine()
{
    m_SyntaxError = false;
    for (;;) {
        if (!ReadRawLine(m_Line))
            return false;
        ClearItems();
        if (m_Line.empty())
            continue;

        const LineTokens tokens = TokenizeLine();
        if (tokens.syntaxError) {
            ClearItems();
            m_SyntaxError = true;
            return false;
        }
        if (tokens.commentOnly)
            continue;

        if (m_ItemCount == 0) {
            m_Kind = LINE_COMMENT;
            return true;
        }
        if (tokens.equals) {
            if (m_InData) {
                ClearItems();
                m_SyntaxError = true;
                return false;
            }
            m_Kind = LINE_ASSIGNMENT;
            return true;
        }
        if (tokens.name && m_ItemCount == 1) {
            const std::string keyword = LowerCase(m_Texts[0]);
            if (!m_InData) {
                if (keyword == "data") {
                    m_InData = true;
                    continue;
                }
                if (keyword == "dataends")
                    continue;
                m_Kind = LINE_COMMAND;
                return true;
            }
            if (keyword == "dataends") {
                m_InData = false;
                continue;
            }
        }
        if (m_NumberCount == 0 && m_TextCount > 0 && !m_InData) {
            m_Kind = LINE_FIELDNAMES;
            return true;
        }
        m_Kind = LINE_DATA;
        return true;
    }
}
