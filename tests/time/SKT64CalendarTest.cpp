// Calendar conversions of SKT64: dates, time of day, day numbers, weekdays,
// Julian Dates, and the ends of the 64-bit range.

#include "time/SKT64.h"
#include "time/TimeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int64_t DAY = SKT64::MICROSECONDS_PER_DAY;
constexpr int64_t LOWEST = std::numeric_limits<int64_t>::min();
constexpr int64_t HIGHEST = std::numeric_limits<int64_t>::max();
constexpr int64_t INVALID = SKT64::INVALID_TIME;
constexpr int32_t NO_PART = std::numeric_limits<int32_t>::min();

// A calendar of our own to check against: Julian leap years up to 1582,
// Gregorian from 1583, and 5-14 October 1582 skipped.
bool IsLeapYear(int32_t year)
{
    if (year <= 1582)
        return year % 4 == 0;
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t MonthLength(int32_t year, int32_t month)
{
    static const int32_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

struct Date {
    int32_t year, month, day;
    bool operator==(const Date&) const = default;
};

Date NextDay(Date d)
{
    if (d == Date{1582, 10, 4})
        return {1582, 10, 15};
    if (d.day < MonthLength(d.year, d.month))
        return {d.year, d.month, d.day + 1};
    if (d.month < 12)
        return {d.year, d.month + 1, 1};
    return {d.year + 1, 1, 1};
}

std::ostream& operator<<(std::ostream& out, const Date& d)
{
    return out << d.year << '-' << d.month << '-' << d.day;
}

Date GetDateOf(int64_t value, bool* ok = nullptr)
{
    Date d{0, 0, 0};
    const bool result = SKT64(value).GetDate(d.year, d.month, d.day);
    if (ok)
        *ok = result;
    return d;
}

// Every day from the first settable one to 3000, through the calendar reform:
// each date lands exactly one day after the one before, converts back to
// itself, and steps the weekday on by one. With 1970-01-01 at 0 this pins
// every date's value.
TEST(SKT64Calendar, EveryDayAgreesWithAnIndependentCalendar)
{
    ASSERT_EQ(DateValue(1970, 1, 1), 0);
    Date date{-4715, 1, 1};
    int64_t previous = DateValue(date.year, date.month, date.day);
    int32_t previousWeekday = SKT64(previous).GetDayOfWeek();
    int failures = 0;
    while (date.year <= 3000 && failures < 10) {
        const int64_t value = DateValue(date.year, date.month, date.day);
        const SKT64 t(value);
        const int32_t weekday = t.GetDayOfWeek();
        if (date.year != -4715 || date.month != 1 || date.day != 1) {
            if (value - previous != DAY || weekday != previousWeekday % 7 + 1) {
                ADD_FAILURE() << date << ": " << (value - previous)
                              << " us after the day before, weekday " << weekday << " after "
                              << previousWeekday;
                ++failures;
            }
        }
        bool ok = false;
        const Date back = GetDateOf(value, &ok);
        // Any time during the day gives the same date.
        const Date lateInDay = GetDateOf(value + DAY - 1);
        if (!ok || !(back == date) || !(lateInDay == date)) {
            ADD_FAILURE() << date << " comes back as " << back << " / " << lateInDay;
            ++failures;
        }
        previous = value;
        previousWeekday = weekday;
        date = NextDay(date);
    }
}

// Beyond 3000, year by year to the end of the range: each year has the
// Gregorian length and its first day, last day and any 29 February convert
// back.
TEST(SKT64Calendar, YearsToTheEndOfTheRange)
{
    int failures = 0;
    for (int32_t year = 3000; year < 294247 && failures < 10; ++year) {
        const int64_t first = DateValue(year, 1, 1);
        const int64_t next = DateValue(year + 1, 1, 1);
        const int64_t length = IsLeapYear(year) ? 366 : 365;
        const Date dates[] = {{year, 1, 1}, {year, 12, 31}, {year, 2, IsLeapYear(year) ? 29 : 28}};
        bool same = true;
        for (const Date& d : dates)
            same = same && GetDateOf(DateValue(d.year, d.month, d.day)) == d;
        if (next - first != length * DAY || !same) {
            ADD_FAILURE() << "year " << year;
            ++failures;
        }
    }
}

struct JulianDateCase {
    Date date;
    double julianDate; // at 00:00
};

// Published Julian Dates of calendar dates, several on the Julian calendar.
TEST(SKT64Calendar, KnownJulianDates)
{
    const JulianDateCase cases[] = {
        {{2000, 1, 1}, 2451544.5},   {{1999, 1, 1}, 2451179.5},   {{1987, 1, 27}, 2446822.5},
        {{1987, 6, 19}, 2446965.5},  {{1988, 1, 27}, 2447187.5},  {{1988, 6, 19}, 2447331.5},
        {{1900, 1, 1}, 2415020.5},   {{1600, 1, 1}, 2305447.5},   {{1600, 12, 31}, 2305812.5},
        {{837, 4, 10}, 2026871.5},   {{-123, 12, 31}, 1676496.5}, {{-122, 1, 1}, 1676497.5},
        {{-1000, 7, 12}, 1356000.5}, {{-1000, 2, 29}, 1355866.5}, {{-1001, 8, 17}, 1355670.5},
        {{-4712, 1, 1}, -0.5},       {{1970, 1, 1}, 2440587.5},
    };
    for (const JulianDateCase& c : cases) {
        const SKT64 t(DateValue(c.date.year, c.date.month, c.date.day));
        EXPECT_EQ(t.GetJulianDate(), c.julianDate) << c.date;
        EXPECT_EQ(GetDateOf(t.m_Value), c.date);
    }
}

struct SetDateCase {
    Date date;
    int64_t expected;
};

TEST(SKT64Calendar, SetDate)
{
    const SetDateCase cases[] = {
        {{1970, 1, 1}, 0},
        {{2000, 3, 1}, 11017 * DAY},
        {{1969, 12, 31}, -DAY},
        // Day is not checked against the month.
        {{2012, 2, 31}, DateValue(2012, 3, 2)},
        {{2011, 2, 31}, DateValue(2011, 3, 3)},
        {{2012, 4, 31}, DateValue(2012, 5, 1)},
        // The ten days the reform dropped read as Julian dates.
        {{1582, 10, 5}, DateValue(1582, 10, 15)},
        {{1582, 10, 14}, DateValue(1582, 10, 24)},
        // The last whole day of the 64-bit range.
        {{294247, 1, 10}, 106751991 * DAY},
        {{294247, 1, 11}, INVALID},
        {{2147483647, 12, 31}, INVALID},
        {{1970, 13, 1}, INVALID},
        {{1970, 0, 1}, INVALID},
        {{1970, -1, 1}, INVALID},
        {{1970, 1, 32}, INVALID},
        {{1970, 1, 0}, INVALID},
        {{-4716, 12, 31}, INVALID},
        {{-2147483647 - 1, 1, 1}, INVALID},
    };
    for (const SetDateCase& c : cases)
        EXPECT_EQ(DateValue(c.date.year, c.date.month, c.date.day), c.expected) << c.date;

    EXPECT_EQ(DateValue(1582, 10, 15) - DateValue(1582, 10, 4), DAY);
    // The earliest settable date lies just after the earliest convertible one.
    EXPECT_EQ(GetDateOf(DateValue(-4715, 1, 1)), (Date{-4715, 1, 1}));
    EXPECT_EQ(DateValue(-4715, 1, 1) - SKT64::EARLIEST_DATE, 306 * DAY);
}

TEST(SKT64Calendar, GetDateAtTheEndsOfTheRange)
{
    EXPECT_EQ(GetDateOf(SKT64::EARLIEST_DATE), (Date{-4716, 3, 1}));
    EXPECT_EQ(GetDateOf(HIGHEST), (Date{294247, 1, 10}));

    for (int64_t value : {SKT64::EARLIEST_DATE - 1, INVALID, LOWEST}) {
        int32_t y = 0, m = 0, d = 0, hour = -1, minute = -1, second = -1, micro = -1;
        EXPECT_FALSE(SKT64(value).GetParts(y, m, d, hour, minute, second, micro)) << value;
        EXPECT_EQ((Date{y, m, d}), (Date{NO_PART, NO_PART, NO_PART})) << value;
        // The time of day is still there.
        EXPECT_GE(hour, 0);
        EXPECT_GE(micro, 0);
    }
}

struct DayCase {
    int64_t value;
    int32_t hour, minute, second, microsecond;
    int32_t dayNumber;
    int32_t weekday;  // 1 = Sunday
    int64_t midnight; // FloorToDay
};

TEST(SKT64Calendar, TimeOfDayDayNumberWeekdayAndMidnight)
{
    const DayCase cases[] = {
        {0, 0, 0, 0, 0, 0, 5, 0},
        {-1, 23, 59, 59, 999999, -1, 4, -DAY},
        {DAY - 1, 23, 59, 59, 999999, 0, 5, 0},
        {-DAY, 0, 0, 0, 0, -1, 4, -DAY},
        {-DAY - 1, 23, 59, 59, 999999, -2, 3, -2 * DAY},
        {DateValue(2012, 6, 1) + 77415250000, 21, 30, 15, 250000, 15492, 6, DateValue(2012, 6, 1)},
        {DateValue(1582, 10, 15), 0, 0, 0, 0, -141427, 6, DateValue(1582, 10, 15)},
        {SKT64::EARLIEST_DATE, 0, 0, 0, 0, -2441989, 1, SKT64::EARLIEST_DATE},
        {HIGHEST, 4, 0, 54, 775807, 106751991, 1, 106751991 * DAY},
        // The lowest values: their midnight lies below the 64-bit range.
        {-106751991 * DAY, 0, 0, 0, 0, -106751991, 2, -106751991 * DAY},
        {-106751991 * DAY - 1, 23, 59, 59, 999999, -106751992, 1, INVALID},
        {INVALID, 19, 59, 5, 224193, -106751992, 1, INVALID},
        {LOWEST, 19, 59, 5, 224192, -106751992, 1, INVALID},
    };
    for (const DayCase& c : cases) {
        const SKT64 t(c.value);
        int32_t hour = -1, minute = -1, second = -1, micro = -1;
        EXPECT_TRUE(t.GetTimeOfDay(hour, minute, second, micro));
        EXPECT_EQ(hour, c.hour) << c.value;
        EXPECT_EQ(minute, c.minute) << c.value;
        EXPECT_EQ(second, c.second) << c.value;
        EXPECT_EQ(micro, c.microsecond) << c.value;
        EXPECT_EQ(t.GetDayNumber(), c.dayNumber) << c.value;
        EXPECT_EQ(t.GetDayOfWeek(), c.weekday) << c.value;
        SKT64 floored(c.value);
        floored.FloorToDay();
        EXPECT_EQ(floored.m_Value, c.midnight) << c.value;
    }
}

TEST(SKT64Calendar, AddingADayMovesTheDate)
{
    const Date cases[][2] = {
        {{2012, 2, 28}, {2012, 2, 29}},  {{2012, 2, 29}, {2012, 3, 1}},
        {{1900, 2, 28}, {1900, 3, 1}},   {{1500, 2, 28}, {1500, 2, 29}},
        {{1582, 10, 4}, {1582, 10, 15}}, {{1999, 12, 31}, {2000, 1, 1}},
        {{0, 12, 31}, {1, 1, 1}},        {{-1, 12, 31}, {0, 1, 1}},
    };
    for (const auto& c : cases) {
        SKT64 t(DateValue(c[0].year, c[0].month, c[0].day) + 3600000000);
        t.Add(SKT64(SKT64::SPAN_DAYS, 1));
        EXPECT_EQ(GetDateOf(t.m_Value), c[1]) << "after " << c[0];
    }
}

} // namespace
