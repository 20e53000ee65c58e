#include "time/SKT64.h"

#include "platform/CNumeric.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// printf's "%0<width>d" of the value, without printf where the value has
// `width` digits or fewer: times are formatted for every line written.
std::string ZeroPadded(int32_t value, int width)
{
    std::string text(static_cast<std::size_t>(width), '0');
    int64_t rest = value;
    for (int i = width - 1; i >= 0 && rest > 0; --i) {
        text[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    if (value < 0 || rest > 0)
        return FormatC("%0*d", width, value);
    return text;
}

constexpr int64_t INT64_LOWEST = std::numeric_limits<int64_t>::min();
constexpr int64_t INT64_HIGHEST = std::numeric_limits<int64_t>::max();
constexpr int32_t NO_DATE_PART = std::numeric_limits<int32_t>::min();

// Julian Day number (at noon) of 1970-01-01: m_Value = (N - this) days for
// the day numbered N.
constexpr int64_t EPOCH_DAY_NUMBER = 2440587;

// Signed 64-bit arithmetic that reports overflow instead of wrapping. Plain
// bounds tests rather than compiler built-ins, so every compiler takes the
// same path.
bool AddFits(int64_t a, int64_t b, int64_t& sum)
{
    if ((b > 0 && a > INT64_HIGHEST - b) || (b < 0 && a < INT64_LOWEST - b))
        return false;
    sum = a + b;
    return true;
}

bool SubtractFits(int64_t a, int64_t b, int64_t& difference)
{
    if ((b < 0 && a > INT64_HIGHEST + b) || (b > 0 && a < INT64_LOWEST + b))
        return false;
    difference = a - b;
    return true;
}

// factor > 0
bool MultiplyFits(int64_t a, int64_t factor, int64_t& product)
{
    if (a > INT64_HIGHEST / factor || a < INT64_LOWEST / factor)
        return false;
    product = a * factor;
    return true;
}

// Whole-valued doubles to integers, refusing anything the target cannot hold
// (and NaN) rather than converting out of range.
bool WholeToInt64(double x, int64_t& out)
{
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0))
        return false;
    out = static_cast<int64_t>(x);
    return true;
}

bool WholeToInt32(double x, int32_t& out)
{
    if (!(x >= -2147483648.0 && x < 2147483648.0))
        return false;
    out = static_cast<int32_t>(x);
    return true;
}

// Floor division by a positive divisor, without the overflow of the
// "subtract divisor - 1 first" form at the bottom of the range.
int64_t FloorDivide(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    if (value % divisor < 0)
        --quotient;
    return quotient;
}

const char* const MONTH_NAMES[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};
const char* const MONTH_ABBREVIATIONS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Indexed by GetDayOfWeek() - 1.
const char* const DAY_NAMES[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char* const DAY_ABBREVIATIONS[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

const char* const PARSE_CHARACTERS = "0123456789 .";
const char* const PARSE_SEPARATORS = " .";

// A month name from one of the tables; a month outside 1-12 (the parts of a
// value before the earliest date) is written as its number.
std::string MonthText(const char* const* table, int32_t month)
{
    if (month >= 1 && month <= 12)
        return table[month - 1];
    return FormatC("%d", month);
}

bool IsDigitAt(const std::string& text, size_t first, size_t count)
{
    for (size_t i = first; i < first + count; ++i)
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// True when the text's slashes are exactly the two of one "YYYY/MM/DD",
// digits that do not run on into its neighbours. Once the slashes go, the
// token's length alone decides what it is, so "2012/6/1" would otherwise
// become a 6-digit count of microseconds, a time early on 1 January 1970.
bool IsSlashDate(const std::string& text)
{
    const size_t first = text.find('/');
    if (first < 4 || text.find('/', first + 1) != first + 3 ||
        text.find('/', first + 4) != std::string::npos)
        return false;
    const size_t start = first - 4;
    const size_t end = first + 6; // one past the last digit of the day
    return IsDigitAt(text, start, 4) && IsDigitAt(text, first + 1, 2) &&
           IsDigitAt(text, first + 4, 2) && (start == 0 || !IsDigitAt(text, start - 1, 1)) &&
           !IsDigitAt(text, end, 1);
}

// Digits only, at most 8 of them: always fits.
int32_t DigitsValue(const std::string& text, size_t first, size_t count)
{
    int32_t value = 0;
    for (size_t i = first; i < first + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Days in a month of the Gregorian calendar, which every date Parse reads
// (year 1900 on) belongs to.
int32_t DaysInMonth(int32_t year, int32_t month)
{
    static const int32_t DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : DAYS[month - 1];
}

// What the tokens of one parsed text said about the time of day: 24:00 is
// the end of a day only when nothing follows it.
struct ParsedParts {
    bool m_EndOfDay = false;    // an hour of 24 was read
    bool m_BelowMinute = false; // a second or microsecond other than 0 was read
};

// The microseconds one token of a parsed text stands for; false when the
// token cannot be read. A date or time that does not exist (31 April,
// 29 February 2023, 22:60, 25:00, a 60th second) is refused rather than
// carried into the next day or hour: in a survey file it is a typing
// mistake, and carried on it would date the readings or periods wrongly.
bool TokenValue(const std::string& token, int64_t& value, ParsedParts& parts)
{
    switch (token.size()) {
    case 2: {
        const int32_t second = DigitsValue(token, 0, 2);
        if (second >= 60)
            return false;
        parts.m_BelowMinute = parts.m_BelowMinute || second != 0;
        value = second * SKT64::MICROSECONDS_PER_SECOND;
        return true;
    }
    case 4: {
        const int32_t hour = DigitsValue(token, 0, 2);
        const int32_t minute = DigitsValue(token, 2, 2);
        if (minute >= 60 || hour > 24 || (hour == 24 && minute != 0))
            return false;
        parts.m_EndOfDay = parts.m_EndOfDay || hour == 24;
        value = hour * SKT64::MICROSECONDS_PER_HOUR + minute * SKT64::MICROSECONDS_PER_MINUTE;
        return true;
    }
    case 6: {
        const int32_t microsecond = DigitsValue(token, 0, 6);
        parts.m_BelowMinute = parts.m_BelowMinute || microsecond != 0;
        value = microsecond;
        return true;
    }
    case 8: {
        const int32_t year = DigitsValue(token, 0, 4);
        const int32_t month = DigitsValue(token, 4, 2);
        const int32_t day = DigitsValue(token, 6, 2);
        if (year < 1900 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
            return false;
        SKT64 date;
        date.SetDate(year, month, day);
        value = date.m_Value;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

SKT64::SKT64(int unit, int32_t count) : m_Value(0)
{
    SetSpan(unit, count);
}

SKT64& SKT64::operator=(int64_t microseconds)
{
    m_Value = microseconds;
    return *this;
}

void SKT64::SetSpan(int unit, int32_t count)
{
    // A 32-bit count of hours or less always fits; only days need a check.
    switch (unit) {
    case SPAN_NONE:
        m_Value = 0;
        break;
    case SPAN_MICROSECONDS:
        m_Value = count;
        break;
    case SPAN_MILLISECONDS:
        m_Value = int64_t{count} * 1000;
        break;
    case SPAN_SECONDS:
        m_Value = count * MICROSECONDS_PER_SECOND;
        break;
    case SPAN_MINUTES:
        m_Value = count * MICROSECONDS_PER_MINUTE;
        break;
    case SPAN_HOURS:
        m_Value = count * MICROSECONDS_PER_HOUR;
        break;
    case SPAN_DAYS:
        if (!MultiplyFits(count, MICROSECONDS_PER_DAY, m_Value))
            m_Value = INVALID_TIME;
        break;
    default:
        break;
    }
}

// Meeus's calendar date to Julian Day (Astronomical Algorithms, ch. 7), in
// the form that works for negative years too. The Gregorian correction B
// applies from 15 October 1582.
void SKT64::SetDate(int32_t year, int32_t month, int32_t day)
{
    if (month <= 0 || day <= 0 || month > 12 || day > 31 || year < -4715) {
        m_Value = INVALID_TIME;
        return;
    }
    // January and February count as months 13 and 14 of the year before, so
    // that the leap day falls at the end of the counted year.
    double y = year;
    double m = month;
    if (month <= 2) {
        y = static_cast<double>(year) - 1.0;
        m = static_cast<double>(month) + 12.0;
    }
    double b = 0.0;
    if (!(static_cast<double>(year) + static_cast<double>(month) / 100.0 +
              static_cast<double>(day) / 10000.0 <
          1582.1015)) {
        const double a = std::trunc(y / 100.0);
        b = 2.0 - a + std::trunc(a * 0.25);
    }
    const double y365 = y < 0.0 ? std::ceil(365.25 * y - 0.75) : std::floor(365.25 * y);
    // Julian Date of 00:00 of the date, less one half: a whole number.
    const double j =
        std::trunc(30.6001 * (m + 1.0)) + static_cast<double>(day) + 1720994.5 + b + y365 - 0.5;

    int64_t dayNumber = 0;
    int64_t daysFromEpoch = 0;
    if (!WholeToInt64(std::trunc(j), dayNumber) ||
        !SubtractFits(dayNumber, EPOCH_DAY_NUMBER, daysFromEpoch) ||
        !MultiplyFits(daysFromEpoch, MICROSECONDS_PER_DAY, m_Value))
        m_Value = INVALID_TIME;
}

SKT64 SKT64::Difference(const SKT64& other) const
{
    int64_t difference = 0;
    if (!SubtractFits(m_Value, other.m_Value, difference))
        return SKT64(INVALID_TIME);
    return SKT64(difference);
}

SKT64& SKT64::Add(const SKT64& other)
{
    if (!AddFits(m_Value, other.m_Value, m_Value))
        m_Value = INVALID_TIME;
    return *this;
}

bool SKT64::GetTimeOfDay(int32_t& hour, int32_t& minute, int32_t& second,
                         int32_t& microsecond) const
{
    int64_t r = m_Value % MICROSECONDS_PER_DAY;
    if (r < 0)
        r += MICROSECONDS_PER_DAY;
    hour = static_cast<int32_t>(r / MICROSECONDS_PER_HOUR);
    r -= hour * MICROSECONDS_PER_HOUR;
    minute = static_cast<int32_t>(r / MICROSECONDS_PER_MINUTE);
    r -= minute * MICROSECONDS_PER_MINUTE;
    second = static_cast<int32_t>(r / MICROSECONDS_PER_SECOND);
    microsecond = static_cast<int32_t>(r - second * MICROSECONDS_PER_SECOND);
    return true;
}

// Meeus's Julian Day to calendar date (Astronomical Algorithms, ch. 7). Its
// truncations assume a non-negative intermediate B - 122.1, which holds from
// -4716-03-01 on; earlier values are refused.
bool SKT64::GetDate(int32_t& year, int32_t& month, int32_t& day) const
{
    year = month = day = NO_DATE_PART;
    if (m_Value < EARLIEST_DATE)
        return false;
    SKT64 midnight(*this);
    midnight.FloorToDay();
    const double jd = midnight.GetJulianDate();

    const double z = std::floor(jd + 0.5);
    const double f = (jd + 0.5) - z;
    double a = z;
    if (z >= 2299161.0) {
        const double alpha = std::trunc((z - 1867216.25) / 36524.25);
        a = z + 1.0 + alpha - std::trunc(alpha * 0.25);
    }
    const double b = a + 1524.0;
    const double c = std::trunc((b - 122.1) / 365.25);
    const double d = std::trunc(365.25 * c);
    const double e = std::trunc((b - d) / 30.6001);
    const double dayOfMonth = std::trunc(b - d - std::trunc(30.6001 * e) + f);
    const double monthNumber = e < 13.5 ? e - 1.0 : e - 13.0;
    const double yearNumber = monthNumber > 2.5 ? c - 4716.0 : c - 4715.0;

    int32_t y = 0;
    int32_t m = 0;
    int32_t dd = 0;
    if (!WholeToInt32(yearNumber, y) || !WholeToInt32(monthNumber, m) ||
        !WholeToInt32(dayOfMonth, dd))
        return false;
    year = y;
    month = m;
    day = dd;
    return true;
}

bool SKT64::GetParts(int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute,
                     int32_t& second, int32_t& microsecond) const
{
    GetTimeOfDay(hour, minute, second, microsecond);
    return GetDate(year, month, day);
}

int32_t SKT64::GetDayNumber() const
{
    // Every 64-bit value is within +-106 751 992 days of 1970.
    return static_cast<int32_t>(FloorDivide(m_Value, MICROSECONDS_PER_DAY));
}

int32_t SKT64::GetDayOfWeek() const
{
    const int32_t r = (GetDayNumber() + 4) % 7;
    return r < 0 ? r + 8 : r + 1;
}

double SKT64::GetJulianDate() const
{
    int64_t julian = 0;
    if (AddFits(m_Value, JULIAN_DATE_OFFSET, julian))
        return static_cast<double>(julian) / static_cast<double>(MICROSECONDS_PER_DAY);
    // Only the last 2.4 million days of the range get here; a day boundary
    // is still exact in doubles.
    return (static_cast<double>(m_Value) + static_cast<double>(JULIAN_DATE_OFFSET)) /
           static_cast<double>(MICROSECONDS_PER_DAY);
}

void SKT64::FloorToDay()
{
    if (!MultiplyFits(FloorDivide(m_Value, MICROSECONDS_PER_DAY), MICROSECONDS_PER_DAY, m_Value))
        m_Value = INVALID_TIME;
}

SKT64& SKT64::Parse(const std::string& text)
{
    TryParse(text);
    return *this;
}

bool SKT64::TryParse(const std::string& text)
{
    m_Value = 0;
    // "YYYY/MM/DD" loses its two slashes: a date is one 8-digit token. The
    // copy is made without them, so that a date and a time ("2023/06/14
    // 21:30") fit a short string's own space and parsing allocates nothing.
    std::string copy;
    if (text.find('/') != std::string::npos) {
        if (!IsSlashDate(text))
            return false;
        std::remove_copy(text.begin(), text.end(), std::back_inserter(copy), '/');
    } else {
        copy = text;
    }
    // "hh:mm" becomes one 4-digit token; a second colon starts the seconds.
    const size_t colon = copy.find(':');
    if (colon != std::string::npos)
        copy.erase(colon, 1);
    std::replace(copy.begin(), copy.end(), ':', ' ');
    if (copy.find_first_not_of(PARSE_CHARACTERS) != std::string::npos)
        return false;

    int64_t sum = 0;
    size_t start = 0;
    ParsedParts parts;
    for (;;) {
        const size_t separator = copy.find_first_of(PARSE_SEPARATORS, start);
        const size_t end = separator == std::string::npos ? copy.size() : separator;
        int64_t value = 0;
        if (!TokenValue(copy.substr(start, end - start), value, parts) || !AddFits(sum, value, sum))
            return false;
        if (separator == std::string::npos)
            break;
        start = separator + 1;
    }
    if (parts.m_EndOfDay && parts.m_BelowMinute)
        return false; // 24:00:30 lies in no day
    m_Value = sum;
    return true;
}

std::string SKT64::Format(const std::string& pattern) const
{
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, microsecond = 0;
    GetParts(year, month, day, hour, minute, second, microsecond);

    // A trailing space ends the last letter run; it is never written itself.
    const std::string marked = pattern + ' ';
    const size_t endMarker = marked.size() - 1;
    std::string result;
    char previous = '\0';
    int count = 0;
    // On after seconds: in "ss.ddd" the full stop is written by the fraction
    // run, not on its own.
    bool fraction = false;

    for (size_t i = 0; i < marked.size(); ++i) {
        const char c = marked[i];
        if (c != previous && count != 0) {
            result += FormatToken(previous, count, year, month, day, hour, minute, second,
                                  microsecond, fraction);
            count = 0;
        }
        switch (c) {
        case 'D':
        case 'M':
        case 'W':
        case 'Y':
        case 'h':
        case 'm':
            fraction = false;
            ++count;
            break;
        case 'd':
            ++count;
            break;
        case 's':
            fraction = true;
            ++count;
            break;
        case '.':
            if (!fraction)
                result += '.';
            break;
        default:
            fraction = false;
            if (i != endMarker)
                result += c;
            break;
        }
        previous = c;
    }
    return result;
}

std::string SKT64::FormatToken(char letter, int count, int32_t year, int32_t month, int32_t day,
                               int32_t hour, int32_t minute, int32_t second, int32_t microsecond,
                               bool fraction) const
{
    if (count < 1)
        return std::string();
    switch (letter) {
    case 'Y':
        if (count >= 4)
            return ZeroPadded(year, 4);
        if (count >= 2)
            return ZeroPadded(year % 100, 2);
        return "Y";
    case 'M':
        if (count >= 4)
            return MonthText(MONTH_NAMES, month);
        if (count == 3)
            return MonthText(MONTH_ABBREVIATIONS, month);
        return count == 2 ? ZeroPadded(month, 2) : std::to_string(month);
    case 'D':
        if (count >= 4)
            return ZeroPadded(GetDayNumber(), 8);
        return count == 2 ? ZeroPadded(day, 2) : std::to_string(day);
    case 'W':
        if (count >= 4)
            return DAY_NAMES[GetDayOfWeek() - 1];
        if (count == 3)
            return DAY_ABBREVIATIONS[GetDayOfWeek() - 1];
        return std::string(static_cast<size_t>(count), 'W');
    case 'h':
        return count == 1 ? std::to_string(hour) : ZeroPadded(hour, 2);
    case 'm':
        return count == 1 ? std::to_string(minute) : ZeroPadded(minute, 2);
    case 's':
        return count == 1 ? std::to_string(second) : ZeroPadded(second, 2);
    case 'd': {
        // "0.ddd" (or "1.000" when rounding carries, which is then lost):
        // keep the full stop only when it stands for the pattern's own.
        const int precision = std::min(count, 6);
        const std::string text = FormatC("%*.*f", precision + 2, precision,
                                         static_cast<double>(microsecond) / 1000000.0);
        return text.substr(fraction ? 1 : 2);
    }
    default:
        return std::string();
    }
}
