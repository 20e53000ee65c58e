// The table of a run with arbitrary names and numbers: read back by an
// RFC 4180 reader it gives every row and every value as written, a text
// that a spreadsheet would run as a formula behind an apostrophe, and no
// field starts a formula.

#include "FuzzSupport.h"

#include "platform/MessageRecorder.h"
#include "survey/ActDensityCsv.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t COLUMNS = 32; // with night, the band, the rates, program and options

// The rows and fields of an RFC 4180 text with CR LF row ends; false when
// the text is not such a table.
bool ReadTable(const std::string& text, std::vector<std::vector<std::string>>& rows)
{
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    bool wasQuoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            if (!field.empty() || wasQuoted)
                return false;
            quoted = wasQuoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
            wasQuoted = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            wasQuoted = false;
            ++i;
        } else if (c == '\r' || c == '\n') {
            return false; // a line break outside quotes that is no row end
        } else {
            if (wasQuoted)
                return false;
            field += c;
        }
    }
    return !quoted && row.empty() && field.empty();
}

bool StartsFormula(const std::string& text)
{
    return !text.empty() && std::strchr("=+-@\t\r", text[0]) != nullptr && text[0] != '\0';
}

bool IsNumberText(const std::string& text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

// The text as written, or with the apostrophe of a formula-like text.
bool ReadsBack(const std::string& read, const std::string& written)
{
    if (StartsFormula(read) && !IsNumberText(read))
        return false;
    return read == written || (StartsFormula(written) && read == "'" + written);
}

bool SameNumber(const std::string& text, double value)
{
    double read = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), read);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return false;
    return std::isnan(value) ? std::isnan(read)
                             : read == value && std::signbit(read) == std::signbit(value);
}

// A name that can stand in a file name: no folder separator, no NUL.
std::string FileNamePart(std::string_view text)
{
    std::string name(text.substr(0, 100));
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == '\0' || c == ':')
            c = '_';
    }
    return name.empty() || name == "." || name == ".." ? "t" : name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view rest = fuzz::AsView(data, size);
    ActDensityCsv::Survey survey;
    survey.name = FileNamePart(fuzz::FirstLine(rest, rest));
    survey.detector = std::string(fuzz::FirstLine(rest, rest));
    survey.batCall = std::string(fuzz::FirstLine(rest, rest));
    std::vector<double> numbers;
    for (; rest.size() >= sizeof(double); rest.remove_prefix(sizeof(double))) {
        double value = 0;
        std::memcpy(&value, rest.data(), sizeof value);
        numbers.push_back(value);
    }
    auto number = [&numbers](std::size_t i) { return i < numbers.size() ? numbers[i] : 1.0; };
    survey.setting = number(0);
    survey.diameter = number(1);
    survey.threshold = number(2);
    survey.frequency = number(3);
    survey.amplitude = number(4);
    survey.elevation = number(5);
    survey.pressure = number(6);
    survey.effectiveSensitivity = number(7);
    survey.useDetector = numbers.size() % 2 == 1;

    MessageRecorder messages;
    ActDensityCsv table;
    SKT64 start;
    SKT64 end;
    start.Parse("2023/06/14 21:45");
    end.Parse("2023/06/14 22:15");
    const std::size_t rowCount = numbers.size() > 8 ? (numbers.size() - 8 + 8) / 9 : 0;
    bool written = table.Open(fuzz::Folder::Get(), survey);
    for (std::size_t r = 0; written && r < rowCount; ++r) {
        const std::size_t at = 8 + r * 9;
        // The band's six figures are the period's first six numbers again.
        DensityFigures figures;
        figures.m_Low = number(at);
        figures.m_High = number(at + 1);
        figures.m_PoissonLow = number(at + 2);
        figures.m_PoissonHigh = number(at + 3);
        figures.m_PassesPerHour = number(at + 4);
        figures.m_DensityPerHour = number(at + 5);
        written = table.WriteRow(start, end, number(at), number(at + 1), number(at + 2),
                                 number(at + 3), number(at + 4), number(at + 5), number(at + 6),
                                 number(at + 7), number(at + 8), figures);
    }
    if (!written || !table.Close()) {
        std::remove(table.m_Path.c_str());
        // Only a name the file system cannot take may fail.
        fuzz::Check(!messages.m_Shown.empty(), "a message when the table is not written");
        return 0;
    }
    fuzz::Check(messages.m_Shown.empty(), "no message when the table is written");

    std::vector<std::vector<std::string>> rows;
    // The table's own path: a name may find an earlier file in another letter case.
    const std::string path = table.m_Path;
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, got);
        std::fclose(file);
    }
    std::remove(path.c_str());
    fuzz::Check(ReadTable(text, rows), "the table reads as RFC 4180");
    fuzz::Check(rows.size() == rowCount + 1, "a header and one row per period");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        fuzz::Check(row.size() == COLUMNS, "every row has every column");
        if (r == 0)
            continue;
        const std::size_t at = 8 + (r - 1) * 9;
        fuzz::Check(ReadsBack(row[0], survey.name), "the survey name reads back");
        fuzz::Check(ReadsBack(row[12], survey.detector), "the detector reads back");
        fuzz::Check(ReadsBack(row[16], survey.batCall), "the bat call reads back");
        for (std::size_t i = 0; i < 9; ++i)
            fuzz::Check(SameNumber(row[3 + i], number(at + i)), "a period's number reads back");
        const double settings[] = {survey.setting, survey.diameter, survey.threshold};
        for (std::size_t i = 0; i < 3; ++i)
            fuzz::Check(SameNumber(row[13 + i], settings[i]), "a setting reads back");
        fuzz::Check(row[22] == (survey.useDetector ? "detector" : "theory"),
                    "the shape reads back");
        for (std::size_t i = 0; i < 6; ++i)
            fuzz::Check(SameNumber(row[24 + i], number(at + i)), "a band's figure reads back");
    }
    return 0;
}
