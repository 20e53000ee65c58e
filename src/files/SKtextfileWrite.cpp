#include "files/SKtextfile.h"

#include "files/LowerCase.h"
#include "files/TextSyntax.h"
#include "platform/CNumeric.h"

#include <charconv>
#include <cmath>

// The writer: lines made from items so that the reader gives them back as
// they were, each ending with CR LF.

using textsyntax::IsDigit;
using textsyntax::IsLetter;
using textsyntax::IsNameMark;

namespace {

// The writer's line end on every platform.
constexpr char LINE_END[] = "\r\n";

// Would the text, standing alone between separators, read as a number?
// An optional sign or a digit starts one; digits and one full stop go on.
bool ReadsAsNumber(const std::string& text)
{
    if (text.empty() || !(IsDigit(text[0]) || text[0] == '+' || text[0] == '-'))
        return false;
    bool point = false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '.' && !point)
            point = true;
        else if (!IsDigit(text[i]))
            return false;
    }
    return true;
}

// Would the text, standing alone on a line, read as a name, that is a command
// or the name of an assignment? It starts with a letter, a full stop or a
// name mark and goes on with those or digits.
bool ReadsAsName(const std::string& text)
{
    if (text.empty() || IsDigit(text[0]))
        return false;
    for (const char c : text) {
        if (!IsLetter(c) && !IsDigit(c) && !IsNameMark(c) && c != '.')
            return false;
    }
    return true;
}

// A text as written so that the reader gives it back as one text item, as it
// was: bare, or in double quotes when it holds a separator, a comment mark or
// an equals sign, or would read as a number. False for a text no line can
// carry: an empty one (an empty pair of quotes does not read) and one holding
// a double quote or a line feed, for which the syntax has no escape.
bool WrittenText(const std::string& text, std::string& written)
{
    written = text;
    if (text.empty() || text.find_first_of("\"\n") != std::string::npos)
        return false;
    if (text.find_first_of(" \t,;'=") != std::string::npos ||
        text.find("//") != std::string::npos || ReadsAsNumber(text))
        written = '"' + text + '"';
    return true;
}

} // namespace

bool SKtextfile::OpenWrite(const std::string& path)
{
    if (m_ReadOpen || m_WriteOpen)
        return false;
    Reset();
    if (!textsyntax::HoldsNoNul(path) || !m_Output.Open(path))
        return false;
    m_WriteOpen = true;
    return true;
}

bool SKtextfile::WriteLine(const std::string& text)
{
    if (!m_WriteOpen)
        return false;
    m_Kind = LINE_COMMENT;
    m_Line = text;
    // Every line end on disk is CR LF: a line feed the text carries (at its
    // end or inside it) is written as one, never doubled.
    std::string& out = m_Written;
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    if (out.size() < 2 || out.compare(out.size() - 2, 2, LINE_END) != 0)
        out += LINE_END;
    // Buffered: nothing is seen of the file before Close puts it in place,
    // and a full disk shows at the latest there.
    if (!m_Output.Write(out)) {
        m_WriteOpen = false;
        return false;
    }
    return true;
}

bool SKtextfile::WriteItems()
{
    if (m_ItemCount == 0)
        return true;
    m_Line.clear();
    m_InData = false;

    // Texts go out so that the reader gives each back as one text item, as
    // it was: in double quotes when it holds a separator, a comment mark or
    // an equals sign, or would read as a number. A text no line can carry
    // makes the line not fit.
    bool carried = true;
    auto itemText = [&](int i) {
        if (m_Types[i] == ITEM_NUMBER)
            return FormatNumber(m_Numbers[i]);
        std::string text;
        carried = WrittenText(m_Texts[i], text) && carried;
        return text;
    };
    const bool firstIsText = m_Types[0] == ITEM_TEXT;
    bool fits = true;
    bool allTexts = m_TextCount == m_ItemCount;
    std::string& line = m_Assembled;
    line.clear();

    switch (m_Kind) {
    case LINE_COMMENT:
        fits = firstIsText;
        if (fits)
            line = "; " + m_Texts[0];
        break;
    case LINE_ASSIGNMENT:
        fits = firstIsText && IsName(m_Texts[0]);
        if (fits) {
            m_Separator = ' ';
            line = m_Texts[0];
            line += m_Separator;
            line += '=';
            for (int i = 1; i < m_ItemCount; ++i) {
                line += m_Separator;
                line += itemText(i);
            }
        }
        break;
    case LINE_COMMAND:
        fits = m_ItemCount == 1 && firstIsText && IsName(m_Texts[0]);
        if (fits)
            line = m_Texts[0];
        break;
    case LINE_FIELDNAMES:
        fits = allTexts;
        if (fits) {
            for (int i = 0; i < m_ItemCount; ++i) {
                if (i > 0)
                    line += m_Separator;
                line += itemText(i);
            }
            // A lone unquoted name would read back as a command.
            if (ReadsAsName(m_Texts[0]))
                line.insert(0, 1, '"').insert(m_Texts[0].size() + 1, 1, '"');
        }
        break;
    case LINE_DATA:
        for (int i = 0; i < m_ItemCount; ++i) {
            if (i > 0)
                line += m_Separator;
            line += itemText(i);
        }
        // Within the data section a lone "dataends" would close it.
        if (m_ItemCount == 1 && firstIsText && ReadsAsName(m_Texts[0]) &&
            LowerCase(m_Texts[0]) == "dataends")
            line = '"' + line + '"';
        if (allTexts && carried)
            WriteLine("data"); // texts alone would read back as field names
        break;
    default:
        fits = false;
        break;
    }

    Reset();
    if (!fits || !carried)
        return false;
    return WriteLine(line);
}

std::string SKtextfile::FormatNumber(double number) const
{
    if (m_Precision == 0)
        return FormatC("%lf", number);
    if (m_Precision > 0)
        return FormatC("%.*g", m_Precision, number);

    // Engineering form: a mantissa below 1000 and a power of ten that is a
    // multiple of 3, in two columns of five characters.
    if (std::isnan(number))
        return FormatC("%5s%-5s", "nan", "");
    if (std::isinf(number))
        return FormatC("%5s%-5s", number < 0 ? "-inf" : "inf", "");
    const double magnitude = std::fabs(number);
    if (magnitude == 0.0)
        return "    0    ";
    const double exponent = 3.0 * std::floor(std::log10(magnitude) / 3.0);
    double mantissa;
    if (exponent >= -300.0) {
        mantissa = magnitude / std::pow(10.0, exponent);
    } else {
        // 10^exponent itself would underflow for the smallest numbers.
        const double half = std::floor(exponent / 2.0);
        mantissa = magnitude / std::pow(10.0, half) / std::pow(10.0, exponent - half);
    }
    const double signedMantissa = number < 0 ? -mantissa : mantissa;
    // As "%5s%-5s" of "%5.Nlf" of the mantissa and "e%d" of the exponent:
    // std::to_chars writes the same correctly rounded digits as printf, with
    // a full stop whatever the locale, in a fraction of the time.
    const int decimals = mantissa < 10.0 ? 2 : mantissa < 100.0 ? 1 : 0;
    char mantissaText[32];
    const char* mantissaEnd = std::to_chars(mantissaText, mantissaText + sizeof mantissaText,
                                            signedMantissa, std::chars_format::fixed, decimals)
                                  .ptr;
    char exponentText[16];
    char* exponentEnd = exponentText;
    if (exponent != 0.0) {
        *exponentEnd++ = 'e';
        exponentEnd = std::to_chars(exponentEnd, exponentText + sizeof exponentText,
                                    static_cast<int>(exponent))
                          .ptr;
    }
    const std::size_t mantissaLength = static_cast<std::size_t>(mantissaEnd - mantissaText);
    const std::size_t exponentLength = static_cast<std::size_t>(exponentEnd - exponentText);
    // Assembled here, so that the text (ten characters as a rule) is a
    // string's own short text, not an allocation.
    char text[64];
    std::size_t length = 0;
    for (std::size_t i = mantissaLength; i < 5; ++i)
        text[length++] = ' ';
    for (std::size_t i = 0; i < mantissaLength; ++i)
        text[length++] = mantissaText[i];
    for (std::size_t i = 0; i < exponentLength; ++i)
        text[length++] = exponentText[i];
    for (std::size_t i = exponentLength; i < 5; ++i)
        text[length++] = ' ';
    return std::string(text, length);
}

bool SKtextfile::IsName(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            return false;
        if (IsLetter(c) || IsNameMark(c))
            continue;
        if (IsDigit(c) && i > 0)
            continue;
        return false;
    }
    return true;
}

bool SKtextfile::IsQuoted(const std::string& text)
{
    return !text.empty() && text.front() == '"' && text.back() == '"';
}

void SKtextfile::Quote(std::string& text)
{
    if (!IsQuoted(text))
        text = '"' + text + '"';
}
