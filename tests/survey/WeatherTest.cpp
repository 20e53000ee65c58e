#include "survey/Weather.h"

#include "platform/MessageRecorder.h"
#include "survey/SurveyFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using Messages = std::vector<std::string>;

// A time on the survey night of 1 June 2012 ("21:30"), or on a date given
// in full ("2012/06/02 00:30").
SKT64 At(const std::string& text)
{
    SKT64 t;
    t.Parse(text.size() > 8 ? text : "2012/06/01 " + text);
    return t;
}

// Three records: 21:00 (10 °C, 80 %), 21:30 (20 °C, 70 %), 22:00 (10 °C, 60 %).
const char* const PEAKED =
    "date time temperature humidity\r\n"
    "2012/06/01 21:00 10 80\r\n"
    "2012/06/01 21:30 20 70\r\n"
    "2012/06/01 22:00 10 60\r\n";

struct MeansCase {
    const char* name;
    const char* content;
    const char* start;
    const char* end;
    double temperature; // °C
    double humidity;    // %
};

const MeansCase MEANS_CASES[] = {
    // Interpolated 11 °C at 21:00 and 13 °C at 22:00, one segment.
    {"interpolated at both ends",
     "2012/06/01 20:30 10.0 85\n2012/06/01 22:30 14.0 80\n2012/06/02 00:30 12.5 90\n",
     "21:00", "22:00", 12.0, 82.5},
    // Two segments of 30 minutes: 15 °C, not the 13.3 °C of a plain average.
    {"two segments", PEAKED, "21:00", "22:00", 15.0, 70.0},
    {"starts at the first record", "2012/06/01 20:30 10 85\n2012/06/01 22:30 14 80\n",
     "20:30", "21:30", 11.0, 83.75},
    {"inside one interval: the value at the midpoint",
     "2012/06/01 20:00 10 50\n2012/06/01 23:00 16 80\n", "21:00", "21:30", 12.5, 62.5},
    {"across midnight",
     "2012/06/01 23:00 12 80\n2012/06/02 01:00 8 90\n", "23:30", "2012/06/02 00:30", 10.0, 85.0},
    // Comments, field names, blank lines, assignments and commands anywhere;
    // a byte-order mark; LF-only lines; seconds in a stamp.
    {"skips everything but data lines",
     "\xEF\xBB\xBF; logger 3\ndate time t rh\n\nsite = meadow\n2012/06/01 21:00:00 10 80\n"
     "reset\n; gap\n2012/06/01 22:00 20 60\n",
     "21:00", "22:00", 15.0, 70.0},
};

class WeatherMeans : public ::testing::TestWithParam<MeansCase> {};

TEST_P(WeatherMeans, TimeWeighted)
{
    const MeansCase& c = GetParam();
    TempFolder dir;
    dir.Write("site_weather.txt", c.content);
    MessageRecorder messages;
    Weather weather;
    ASSERT_TRUE(weather.Open(dir.Folder(), "site"));
    double t = -1;
    double rh = -1;
    ASSERT_TRUE(weather.GetPeriodMeans(At(c.start), At(c.end), t, rh));
    EXPECT_NEAR(t, c.temperature, 1e-9);
    EXPECT_NEAR(rh, c.humidity, 1e-9);
    EXPECT_TRUE(messages.m_Shown.empty());
    EXPECT_TRUE(weather.m_ReadOpen);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeatherMeans, ::testing::ValuesIn(MEANS_CASES),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(Weather, OpenRefusesFilesWithoutAUsableFirstRecord)
{
    struct Case {
        const char* content; // nullptr: no file at all
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "Cannot open Weather File"},
        {"date time temperature humidity\n; nothing logged\n", "No data found"},
        {"", "No data found"},
        {"2012/06/01 21:00 10\n", "Invalid data line"},
        {"2012/06/01 21:00 10 80 5\n", "Invalid data line"},
        {"2012/06/01 21:00 warm 80\n", "Invalid data line"},
        {"2012/06/01 9:30 10 80\n", "Cannot parse data"},
        {"2012-06-01 21:00 10 80\n", "Cannot parse data"},
        // Parses to 0, which is no later than "no record yet".
        {"1970/01/01 00:00 10 80\n", "Cannot parse data"},
        // A line the reader rejects is reported, not taken for the end of the file.
        {"2012/06/01 21:00 \"\" 80\n", "Syntax error in Weather File at line 1"},
        {"; logger 3\r\na b = 1\r\n2012/06/01 21:00 10 80\r\n", "Syntax error in Weather File at line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(no file)");
        TempFolder dir;
        if (c.content)
            dir.Write("site_weather.txt", c.content);
        MessageRecorder messages;
        Weather weather;
        EXPECT_FALSE(weather.Open(dir.Folder(), "site"));
        EXPECT_EQ(messages.m_Shown, Messages{c.message});
        EXPECT_FALSE(weather.m_ReadOpen);
    }
}

TEST(Weather, PeriodsThatCannotBeAnswered)
{
    struct Case {
        const char* name;
        const char* content;
        const char* start;
        const char* end;
        Messages messages;
        bool stillOpen;
    };
    const Case cases[] = {
        {"a minute before the first record", PEAKED, "20:59", "21:30",
         {"Period starts too early"}, true},
        {"zero length", PEAKED, "21:10", "21:10", {"End before start"}, true},
        {"end before start", PEAKED, "21:40", "21:10", {"End before start"}, true},
        {"ends after the last record", PEAKED, "21:30", "22:30",
         {"Incomplete - weather ends before activity"}, false},
        // Reported by the caller, who knows what it was looking for.
        {"starts after the last record", PEAKED, "22:30", "23:00", {}, false},
        {"repeated time stamp inside the period",
         "2012/06/01 21:00 10 80\n2012/06/01 21:30 20 70\n2012/06/01 21:30 20 70\n"
         "2012/06/01 22:00 10 60\n",
         "21:00", "22:00", {"Cannot parse data", "Incomplete - weather ends before activity"},
         false},
        {"bad line inside the period",
         "2012/06/01 21:00 10 80\n2012/06/01 21:30 20\n2012/06/01 22:00 10 60\n", "21:00",
         "22:00", {"Invalid data line", "Incomplete - weather ends before activity"}, false},
        {"bad line before the period",
         "2012/06/01 21:00 10 80\n2012/06/01 21:30 9:45 20 70\n2012/06/01 22:00 10 60\n",
         "21:45", "22:00", {"Invalid data line"}, false},
        {"syntax error inside the period",
         "2012/06/01 21:00 10 80\n2012/06/01 21:30 20 \"\"\n2012/06/01 22:00 10 60\n", "21:00",
         "22:00", {"Syntax error in Weather File at line 2", "Incomplete - weather ends before activity"},
         false},
        {"syntax error before the period",
         "2012/06/01 21:00 10 80\n2012/06/01 21:30 20 \"\"\n2012/06/01 22:00 10 60\n", "21:45",
         "22:00", {"Syntax error in Weather File at line 2"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        dir.Write("site_weather.txt", c.content);
        Weather weather;
        ASSERT_TRUE(weather.Open(dir.Folder(), "site"));
        MessageRecorder messages;
        double t = -1;
        double rh = -1;
        EXPECT_FALSE(weather.GetPeriodMeans(At(c.start), At(c.end), t, rh));
        EXPECT_EQ(messages.m_Shown, c.messages);
        EXPECT_EQ(weather.m_ReadOpen, c.stillOpen);
        EXPECT_EQ(t, -1);
        EXPECT_EQ(rh, -1);
    }
}

TEST(Weather, PeriodsInTimeOrderReadForwardOnly)
{
    TempFolder dir;
    dir.Write("site_weather.txt",
              "2012/06/01 21:00 10 80\n2012/06/01 21:30 20 70\n2012/06/01 22:00 10 60\n"
              "2012/06/01 22:30 16 50\n2012/06/01 23:00 12 90\n");
    MessageRecorder messages;
    Weather weather;
    ASSERT_TRUE(weather.Open(dir.Folder(), "site"));
    struct Period {
        const char* start;
        const char* end;
        double temperature;
        double humidity;
    };
    const Period periods[] = {
        {"21:00", "21:30", 15.0, 75.0},
        {"21:30", "22:15", 15.0 * 2 / 3 + 11.5 / 3, 65.0 * 2 / 3 + 57.5 / 3},
        // Overlaps the one before: allowed, it does not start before 22:00.
        {"22:00", "23:00", 13.5, 62.5},
    };
    for (const Period& p : periods) {
        SCOPED_TRACE(p.start);
        double t = 0;
        double rh = 0;
        ASSERT_TRUE(weather.GetPeriodMeans(At(p.start), At(p.end), t, rh));
        EXPECT_NEAR(t, p.temperature, 1e-9);
        EXPECT_NEAR(rh, p.humidity, 1e-9);
    }
    EXPECT_EQ(weather.m_PrevTime.m_Value, At("22:30").m_Value);
    EXPECT_EQ(weather.m_Time.m_Value, At("23:00").m_Value);
    EXPECT_TRUE(messages.m_Shown.empty());

    // The file is never read backwards.
    double t = 0;
    double rh = 0;
    EXPECT_FALSE(weather.GetPeriodMeans(At("22:00"), At("22:30"), t, rh));
    EXPECT_EQ(messages.m_Shown, Messages{"Period starts too early"});
    EXPECT_TRUE(weather.m_ReadOpen);
}

TEST(Weather, OpensAgainOnlyOnceClosed)
{
    TempFolder dir;
    dir.Write("site_weather.txt", PEAKED);
    MessageRecorder messages;
    Weather weather;
    ASSERT_TRUE(weather.Open(dir.Folder(), "site"));
    EXPECT_FALSE(weather.Open(dir.Folder(), "site"));
    EXPECT_EQ(messages.m_Shown, Messages{"Cannot open Weather File"});
    EXPECT_TRUE(weather.m_ReadOpen);

    // Reading to the end closes the file; the object can then start over.
    while (weather.NextRecord()) {
    }
    EXPECT_FALSE(weather.m_ReadOpen);
    EXPECT_FALSE(weather.NextRecord());
    ASSERT_TRUE(weather.Open(dir.Folder(), "site"));
    EXPECT_EQ(weather.m_Time.m_Value, At("21:00").m_Value);
    EXPECT_EQ(weather.m_PrevTime.m_Value, At("21:00").m_Value);
    EXPECT_EQ(weather.m_Temperature, 10);
    EXPECT_EQ(weather.m_PrevHumidity, 80);
    EXPECT_EQ(messages.m_Shown.size(), 1u);
}

} // namespace
