#include "files/SKtextfile.h"

#include "files/TextSyntax.h"
#include "platform/CNumeric.h"

using textsyntax::IsDigit;
using textsyntax::IsLetter;
using textsyntax::IsNameMark;

namespace {

// The value of a number token. Only the leading sign, digits and single
// point count, so a quoted tail such as 12"e5" or 0"x1A" never turns into an
// exponent or a hexadecimal value; a lone sign (or sign and point) is 0.
double TokenValue(const std::string& token)
{
    std::size_t end = 0;
    if (end < token.size() && (token[end] == '+' || token[end] == '-'))
        ++end;
    bool point = false;
    while (end < token.size()) {
        const char c = token[end];
        if (IsDigit(c)) {
            ++end;
        } else if (c == '.' && !point) {
            point = true;
            ++end;
        } else {
            break;
        }
    }
    const std::string number = token.substr(0, end);
    char* stop = nullptr;
    return StrtodC(number.c_str(), &stop);
}

} // namespace

SKtextfile::LineTokens SKtextfile::TokenizeLine()
{
    std::string token;
    bool number = false; // the token is a number candidate
    bool point = false;  // ... and already holds its decimal point
    bool text = false;   // the token is text
    bool quoted = false; // inside double quotes
    // Switched at the start of every name-like token, so it is on after
    // an odd number of names: "a = 1" and "a b c = 1" assign, "a b = 1"
    // does not.
    bool name = false;
    bool equals = false;
    bool syntaxError = false;
    bool commentOnly = false;

    auto endToken = [&] {
        if (number)
            AddNumber(TokenValue(token));
        if (text)
            AddText(token);
        token.clear();
        number = false;
        point = false;
        text = false;
    };

    const std::size_t length = m_Line.size();
    for (std::size_t i = 0; i < length && !syntaxError; ++i) {
        const char c = m_Line[i];
        if (c == '"') {
            if (quoted) {
                quoted = false;
                if (!text)
                    syntaxError = true;
                else
                    endToken();
            } else {
                quoted = true;
            }
        } else if (quoted) {
            token += c;
            text = true;
        } else if (c == '\'' || c == ';' || (c == '/' && i + 1 < length && m_Line[i + 1] == '/')) {
            endToken();
            commentOnly = m_ItemCount == 0;
            break;
        } else if (c == ' ' || c == '\t' || c == ',') {
            endToken();
        } else if (c == '=') {
            if (!name) {
                syntaxError = true;
            } else {
                equals = true;
                name = false;
                endToken();
            }
        } else if (c == '.') {
            if (number) {
                if (point) {
                    number = false;
                    point = false;
                    text = true;
                } else {
                    point = true;
                }
            } else if (!text) {
                name = !name;
                text = true;
            }
            token += c;
        } else if (IsLetter(c) || IsNameMark(c)) {
            if (number) {
                number = false;
                text = true;
            } else if (!text) {
                name = !name;
                text = true;
            }
            token += c;
        } else if (c == '+' || c == '-') {
            if (number) {
                number = false;
                text = true;
            } else if (!text) {
                number = true;
            }
            name = false;
            token += c;
        } else if (IsDigit(c)) {
            if (!number && !text)
                number = true;
            token += c;
        } else {
            number = false;
            text = true;
            name = false;
            token += c;
        }
    }

    // The last token ends with the line, unless the line is rejected or
    // holds only a comment.
    if (!syntaxError && !commentOnly)
        endToken();
    return {syntaxError, commentOnly, equals, name};
}
