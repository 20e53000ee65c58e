#pragma once

#include <cstdint>
#include <string>

// A point in time or a length of time: a signed count of microseconds since
// 1970-01-01 00:00 (Julian Date 2 440 587.5). Values are local civil time as
// written in the survey files, with no time zones and no daylight saving.
// Calendar dates use the Julian calendar up to 4 October 1582 and the
// Gregorian calendar from 15 October 1582, with astronomical year numbering
// (year 0 is 1 BC).
//
// To the survey readers a value of 0 also means "not set": Parse gives 0 for a
// text it rejects, so midnight of 1970-01-01 looks the same as no value.
class SKT64 {
public:
    static constexpr int64_t MICROSECONDS_PER_SECOND = 1000000;
    static constexpr int64_t MICROSECONDS_PER_MINUTE = 60000000;
    static constexpr int64_t MICROSECONDS_PER_HOUR = 3600000000;
    static constexpr int64_t MICROSECONDS_PER_DAY = 86400000000;
    // m_Value + JULIAN_DATE_OFFSET is the Julian Date in microseconds
    // (2 440 587.5 days).
    static constexpr int64_t JULIAN_DATE_OFFSET = 210866760000000000;
    // -4716-03-01 00:00 (Julian calendar): GetDate refuses anything earlier.
    static constexpr int64_t EARLIEST_DATE = -210987849600000000;
    // Stored by any operation whose result does not fit in 64 bits; the most
    // negative 64-bit value plus one. Every other operation treats it as an
    // ordinary value.
    static constexpr int64_t INVALID_TIME = -9223372036854775807;

    // Unit codes of SetSpan and of the unit-and-count constructor.
    static constexpr int SPAN_NONE = 0;
    static constexpr int SPAN_MICROSECONDS = 1;
    static constexpr int SPAN_MILLISECONDS = 2;
    static constexpr int SPAN_SECONDS = 3;
    static constexpr int SPAN_MINUTES = 4;
    static constexpr int SPAN_HOURS = 5;
    static constexpr int SPAN_DAYS = 6;

    int64_t m_Value; // microseconds since 1970-01-01 00:00

    SKT64() : m_Value(0) {}
    SKT64(int64_t microseconds) : m_Value(microseconds) {}
    // As SetSpan; an unknown unit code gives 0.
    SKT64(int unit, int32_t count);
    SKT64(const SKT64&) = default;

    SKT64& operator=(const SKT64&) = default;
    // Takes 64 bits so that a wide integer is never silently cut; a 32-bit
    // argument is sign-extended.
    SKT64& operator=(int64_t microseconds);

    // m_Value = count x unit (SPAN_... code). SPAN_NONE gives 0 whatever the
    // count; SPAN_DAYS gives INVALID_TIME when the product does not fit. Any
    // other code leaves the value unchanged.
    void SetSpan(int unit, int32_t count);
    // m_Value = 00:00 of the date. Month 1-12, day 1-31 (not checked against
    // the month: 31 February lands on 2 or 3 March), year >= -4715; outside
    // those, or when the result does not fit, INVALID_TIME.
    void SetDate(int32_t year, int32_t month, int32_t day);

    // this - other, or INVALID_TIME when the difference does not fit.
    SKT64 Difference(const SKT64& other) const;
    // this += other, or this = INVALID_TIME when the sum does not fit.
    SKT64& Add(const SKT64& other);

    bool IsBefore(const SKT64& other) const { return m_Value < other.m_Value; }
    bool IsNotAfter(const SKT64& other) const { return m_Value <= other.m_Value; }
    bool IsAfter(const SKT64& other) const { return m_Value > other.m_Value; }
    bool Equals(int64_t microseconds) const { return m_Value == microseconds; }
    bool DiffersFrom(int64_t microseconds) const { return !Equals(microseconds); }
    double AsDouble() const { return static_cast<double>(m_Value); }

    // Hour 0-23, minute 0-59, second 0-59, microsecond 0-999 999 of the day the
    // value falls in, negative values included. Always true.
    bool GetTimeOfDay(int32_t& hour, int32_t& minute, int32_t& second, int32_t& microsecond) const;
    // Calendar date of the value. False, with all three set to INT32_MIN, for a
    // value before EARLIEST_DATE.
    bool GetDate(int32_t& year, int32_t& month, int32_t& day) const;
    // GetTimeOfDay and GetDate together; returns what GetDate returns.
    bool GetParts(int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute,
                  int32_t& second, int32_t& microsecond) const;
    // Whole days since 1970-01-01, rounded down: -1 anywhere on 1969-12-31.
    int32_t GetDayNumber() const;
    // 1 (Sunday) ... 7 (Saturday).
    int32_t GetDayOfWeek() const;
    // Astronomical Julian Date, days.
    double GetJulianDate() const;
    // Rounds down to 00:00 of the value's day; INVALID_TIME when that
    // midnight lies before the smallest 64-bit value.
    void FloorToDay();

    // Reads a date "YYYY/MM/DD", a time "hh:mm", "hh:mm:ss", "hh:mm:ss.uuuuuu",
    // or a date and a time separated by one space. Tokens count by their length
    // alone (2 seconds, 4 hhmm, 6 microseconds, 8 YYYYMMDD with year >= 1900)
    // and are summed. Each must exist: a day of its month in the Gregorian
    // calendar, minutes and seconds below 60, hours up to 23, and 24:00
    // exactly as the end of a day. Any text it cannot read, or whose sum
    // does not fit, gives 0.
    SKT64& Parse(const std::string& text);
    // As Parse, and tells a text it rejects (false, value 0) from one that
    // stands for 0 itself, 1970-01-01 00:00 (true).
    bool TryParse(const std::string& text);
    // Writes the value through a pattern of letter runs: Y year, M month,
    // D day, W weekday, h hour, m minute, s second, d fraction of a second.
    // Other characters are copied.
    std::string Format(const std::string& pattern) const;
    // The text of one run of `count` copies of `letter` (count >= 1). With
    // `fraction` on, a "d" run writes its own leading full stop.
    std::string FormatToken(char letter, int count, int32_t year, int32_t month, int32_t day,
                            int32_t hour, int32_t minute, int32_t second, int32_t microsecond,
                            bool fraction) const;
};
