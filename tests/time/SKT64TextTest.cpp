// Reading SKT64 values from the survey files' date and time texts, and
// writing them through patterns.

#include "time/SKT64.h"
#include "time/TimeTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace {

constexpr int64_t SECOND = SKT64::MICROSECONDS_PER_SECOND;
constexpr int64_t MINUTE = SKT64::MICROSECONDS_PER_MINUTE;
constexpr int64_t HOUR = SKT64::MICROSECONDS_PER_HOUR;
constexpr int64_t DAY = SKT64::MICROSECONDS_PER_DAY;

std::string Repeated(const std::string& token, int times)
{
    std::string text = token;
    for (int i = 1; i < times; ++i)
        text += " " + token;
    return text;
}

struct ParseCase {
    std::string text;
    int64_t expected; // 0 for a rejected text
};

TEST(SKT64Text, Parse)
{
    const int64_t june1 = DateValue(2012, 6, 1);
    const int64_t lastDate = DateValue(9999, 12, 31);
    const ParseCase cases[] = {
        {"2012/06/01", june1},
        {"21:30", 21 * HOUR + 30 * MINUTE},
        {"2012/06/01 21:30", june1 + 21 * HOUR + 30 * MINUTE},
        {"21:30:15", 21 * HOUR + 30 * MINUTE + 15 * SECOND},
        {"2012/06/01 21:30:15.250000", june1 + 21 * HOUR + 30 * MINUTE + 15 * SECOND + 250000},
        {"1900/01/01", DateValue(1900, 1, 1)},
        // Tokens count by length alone, in any order.
        {"21:30 2012/06/01", june1 + 21 * HOUR + 30 * MINUTE},
        {"21.30", 51 * SECOND},
        {"00:00", 0},
        {"1970/01/01 00:00", 0},
        // Every part must exist; 24:00 exactly is the end of the day.
        {"2012/02/29", DateValue(2012, 2, 29)},
        {"2000/02/29", DateValue(2000, 2, 29)},
        {"2023/04/30 23:59:59.999999", DateValue(2023, 4, 30) + DAY - 1},
        {"2023/06/14 24:00", DateValue(2023, 6, 15)},
        {"24:00:00.000000", DAY},
        {"2012/02/31", 0},
        {"2023/02/29", 0},
        {"1900/02/29", 0},
        {"2023/04/31", 0},
        {"2023/06/00", 0},
        {"22:60", 0},
        {"25:00", 0},
        {"25:70", 0},
        {"24:01", 0},
        {"24:00:30", 0},
        {"24:00:00.000001", 0},
        {"21:30:60", 0},
        {"2023/06/14 99:00", 0},
        // Rejected.
        {"9:30", 0},
        {"2012-06-01", 0},
        {"2012/06/01/", 0},
        {"2012/0601", 0},
        // Slashes mark a date, so the digits between them must make one; else
        // these would read as short times on 1 January 1970.
        {"2012/6/1", 0},
        {"12/06/01", 0},
        {"201/206/01", 0},
        {"12012/06/01", 0},
        {"2012/06/012", 0},
        {"2012//0601", 0},
        {"/12/", 0},
        {"1899/12/31", 0},
        {"2012/13/01", 0},
        {"2012/06/32", 0},
        {"2012/06/00", 0},
        {"2012/06/01  21:30", 0},
        {"21:30 ", 0},
        {" 21:30", 0},
        {"21:30:15.", 0},
        {"", 0},
        {":", 0},
        {"21:30:15,25", 0},
        {"2012/06/01\t21:30", 0},
        {"1e3", 0},
        // Repeated dates are summed; a sum past the 64-bit range is rejected
        // rather than wrapped.
        {Repeated("99991231", 36), 36 * lastDate},
        {Repeated("99991231", 37), 0},
    };
    for (const ParseCase& c : cases) {
        SKT64 t(42);
        SKT64& returned = t.Parse(c.text);
        EXPECT_EQ(&returned, &t);
        EXPECT_EQ(t.m_Value, c.expected) << '"' << c.text << '"';
        // TryParse tells a rejected text from one that stands for 0.
        const bool zero = c.text == "00:00" || c.text == "1970/01/01 00:00";
        EXPECT_EQ(SKT64(42).TryParse(c.text), c.expected != 0 || zero) << '"' << c.text << '"';
    }
}

struct FormatCase {
    int64_t value;
    std::string pattern;
    std::string expected;
};

TEST(SKT64Text, Format)
{
    const int64_t june1 = DateValue(2012, 6, 1);
    const int64_t evening = june1 + 21 * HOUR + 30 * MINUTE + 15 * SECOND + 250000;
    const FormatCase cases[] = {
        {june1, "YYYY/MM/DD", "2012/06/01"},
        {21 * HOUR + 30 * MINUTE, "hh:mm", "21:30"},
        {9 * HOUR + 5 * MINUTE, "hh:mm", "09:05"},
        {9 * HOUR + 5 * MINUTE + 7 * SECOND, "h:m:s", "9:5:7"},
        {evening, "hhmm", "2130"},
        {evening, "YYYYYYY YYY YY Y", "2012 12 12 Y"},
        {evening, "MMMM MMM MM M", "June Jun 06 6"},
        {evening, "DDDDD DDDD DDD DD D", "00015492 00015492 1 01 1"},
        {evening, "WWWWW WWWW WWW WW W", "Friday Friday Fri WW W"},
        {DateValue(2012, 1, 1), "MMMM WWWW", "January Sunday"},
        {DateValue(2012, 12, 8), "MMMM WWWW", "December Saturday"},
        {evening, "hh:mm:ss.dddddd", "21:30:15.250000"},
        {evening, "hh:mm:ss.ddddddddd", "21:30:15.250000"},
        // Other characters are copied, the full stop only outside a fraction;
        // letters of the token set count even inside words.
        {evening, "at hh:mm, YYYY.", "at 21:30, 2012."},
        {evening, "Time", "Ti30e"},
        {evening, "hh ", "21 "},
        {evening, "", ""},
        {12 * SECOND + 500000, "ss.ddd", "12.500"},
        {12 * SECOND + 500000, "ss.d", "12.5"},
        {12 * SECOND + 123456, "ss.dddd", "12.1235"},
        {12 * SECOND + 500000, "mm.dd", "00.50"},
        {12 * SECOND + 500000, "ss dd", "12 50"},
        {12 * SECOND + 500000, "ssdd", "12.50"},
        {999999, "ddd", "000"},
        {999999, "ss.ddd", "00.000"},
        {-1, "YYYY/MM/DD hh:mm:ss.dddddd WWW", "1969/12/31 23:59:59.999999 Wed"},
        {DateValue(-4715, 1, 1), "YYYY/MM/DD YY DDDD", "-4715/01/01 -15 -2441683"},
        {DateValue(-1, 3, 1), "YYYY YY", "-001 -1"},
        {DateValue(12345, 6, 1), "YYYY/MM/DD YY", "12345/06/01 45"},
        // Before the earliest date the date parts have no value to name.
        {SKT64::INVALID_TIME, "YYYY/MM/DD YY MMMM MMM hh:mm",
         "-2147483648/-2147483648/-2147483648 -48 -2147483648 -2147483648 19:59"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(SKT64(c.value).Format(c.pattern), c.expected)
            << c.value << " with \"" << c.pattern << '"';
}

// Format and Parse read each other's date and time forms.
TEST(SKT64Text, FormattedTextParsesBack)
{
    const int64_t values[] = {
        DateValue(1900, 1, 1),
        DateValue(2012, 6, 1) + 21 * HOUR + 30 * MINUTE + 15 * SECOND + 250000,
        DateValue(2099, 12, 31) + 23 * HOUR + 59 * MINUTE + 59 * SECOND + 999999,
    };
    for (int64_t value : values) {
        const std::string text = SKT64(value).Format("YYYY/MM/DD hh:mm:ss.dddddd");
        EXPECT_EQ(SKT64().Parse(text).m_Value, value) << text;
    }
}

// A comma-decimal user locale must not reach the files.
TEST(SKT64Text, FractionIgnoresTheUserLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::string text = SKT64(12 * SECOND + 500000).Format("ss.ddd ddd");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, "12.500 500");
}

} // namespace
