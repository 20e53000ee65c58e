// Construction, spans, range-checked arithmetic and comparisons of SKT64.

#include "time/SKT64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int64_t DAY = SKT64::MICROSECONDS_PER_DAY;
constexpr int64_t LOWEST = std::numeric_limits<int64_t>::min();
constexpr int64_t HIGHEST = std::numeric_limits<int64_t>::max();
constexpr int64_t INVALID = SKT64::INVALID_TIME;
// The most days of either sign that still fit in 64 bits of microseconds.
constexpr int32_t MOST_DAYS = 106751991;

TEST(SKT64Value, ConstantsAndConstruction)
{
    EXPECT_EQ(INVALID, LOWEST + 1);
    EXPECT_EQ(SKT64::JULIAN_DATE_OFFSET * 2, 4881175 * DAY);
    EXPECT_EQ(SKT64().m_Value, 0);
    EXPECT_EQ(SKT64(LOWEST).m_Value, LOWEST);
    EXPECT_EQ(SKT64(SKT64::SPAN_HOURS, 2).m_Value, 7200000000);
    // An unknown unit code starts from the default value.
    EXPECT_EQ(SKT64(7, 5).m_Value, 0);
    EXPECT_EQ(SKT64(-1, 5).m_Value, 0);
}

TEST(SKT64Value, AssignmentKeepsEveryBit)
{
    SKT64 t;
    t = int32_t{-5};
    EXPECT_EQ(t.m_Value, -5);
    t = HIGHEST;
    EXPECT_EQ(t.m_Value, HIGHEST);
    t = SKT64(123);
    EXPECT_EQ(t.m_Value, 123);
}

struct SpanCase {
    int unit;
    int32_t count;
    int64_t expected;
};

TEST(SKT64Value, SetSpan)
{
    const SpanCase cases[] = {
        {SKT64::SPAN_NONE, 5, 0},
        {SKT64::SPAN_NONE, std::numeric_limits<int32_t>::min(), 0},
        {SKT64::SPAN_MICROSECONDS, -7, -7},
        {SKT64::SPAN_MILLISECONDS, 3, 3000},
        {SKT64::SPAN_SECONDS, -2, -2000000},
        {SKT64::SPAN_MINUTES, 90, 5400000000},
        {SKT64::SPAN_HOURS, std::numeric_limits<int32_t>::max(), 2147483647LL * 3600000000LL},
        {SKT64::SPAN_HOURS, std::numeric_limits<int32_t>::min(), -2147483648LL * 3600000000LL},
        {SKT64::SPAN_DAYS, 1, DAY},
        {SKT64::SPAN_DAYS, -1, -DAY},
        {SKT64::SPAN_DAYS, MOST_DAYS, MOST_DAYS * DAY},
        {SKT64::SPAN_DAYS, -MOST_DAYS, -MOST_DAYS * DAY},
        {SKT64::SPAN_DAYS, MOST_DAYS + 1, INVALID},
        {SKT64::SPAN_DAYS, -MOST_DAYS - 1, INVALID},
        {SKT64::SPAN_DAYS, 200000000, INVALID},
        {SKT64::SPAN_DAYS, std::numeric_limits<int32_t>::min(), INVALID},
        // Unknown codes leave the value alone.
        {7, 5, 42},
        {-1, 5, 42},
    };
    for (const SpanCase& c : cases) {
        SKT64 t(42);
        t.SetSpan(c.unit, c.count);
        EXPECT_EQ(t.m_Value, c.expected) << "unit " << c.unit << ", count " << c.count;
    }
}

struct ArithmeticCase {
    int64_t a;
    int64_t b;
    int64_t difference; // a - b
    int64_t sum;        // a + b
};

TEST(SKT64Value, DifferenceAndAddStoreInvalidTimeWhenOutOfRange)
{
    const ArithmeticCase cases[] = {
        {5 * DAY, 2 * DAY, 3 * DAY, 7 * DAY},
        {-3, 10, -13, 7},
        {9000000000000000000, -9000000000000000000, INVALID, 0},
        {-9000000000000000000, -9000000000000000000, 0, INVALID},
        // Results exactly at the ends of the range still fit.
        {-1, HIGHEST, LOWEST, HIGHEST - 1},
        {HIGHEST, 0, HIGHEST, HIGHEST},
        {LOWEST, 0, LOWEST, LOWEST},
        // One past the end: close enough to 2^63 that a check in doubles
        // would let it through and wrap.
        {HIGHEST, -1, INVALID, HIGHEST - 1},
        {LOWEST, 1, INVALID, LOWEST + 1},
        {HIGHEST, 1, HIGHEST - 1, INVALID},
        {LOWEST, -1, LOWEST + 1, INVALID},
        {0, LOWEST, INVALID, LOWEST},
    };
    for (const ArithmeticCase& c : cases) {
        EXPECT_EQ(SKT64(c.a).Difference(SKT64(c.b)).m_Value, c.difference) << c.a << " - " << c.b;
        SKT64 t(c.a);
        SKT64& returned = t.Add(SKT64(c.b));
        EXPECT_EQ(&returned, &t);
        EXPECT_EQ(t.m_Value, c.sum) << c.a << " + " << c.b;
    }
}

TEST(SKT64Value, Comparisons)
{
    const SKT64 early(-DAY), late(DAY), invalid(INVALID);
    EXPECT_TRUE(early.IsBefore(late));
    EXPECT_TRUE(early.IsNotAfter(late));
    EXPECT_FALSE(early.IsAfter(late));
    EXPECT_TRUE(late.IsAfter(early));
    EXPECT_FALSE(late.IsNotAfter(early));
    EXPECT_TRUE(invalid.IsBefore(early));

    const SKT64 same(late);
    EXPECT_TRUE(late.IsNotAfter(same));
    EXPECT_FALSE(late.IsBefore(same));
    EXPECT_FALSE(late.IsAfter(same));

    EXPECT_TRUE(SKT64().Equals(0));
    EXPECT_TRUE(SKT64(-1).Equals(int32_t{-1}));
    // Sign extension: the 32-bit pattern of -1 is not 4 294 967 295.
    EXPECT_FALSE(SKT64(0xFFFFFFFFLL).Equals(int32_t{-1}));
    EXPECT_TRUE(SKT64(0xFFFFFFFFLL).DiffersFrom(int32_t{-1}));
    // A wide value is compared whole, not cut to its low 32 bits.
    EXPECT_FALSE(SKT64(0).Equals(int64_t{1} << 32));
    EXPECT_FALSE(SKT64(0).DiffersFrom(0));
    EXPECT_EQ(SKT64(HIGHEST).AsDouble(), 9223372036854775808.0);
    EXPECT_EQ(SKT64(-DAY).AsDouble(), -86400000000.0);
}

} // namespace
