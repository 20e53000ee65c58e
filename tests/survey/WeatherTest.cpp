#include "survey/Weather.h"

#include "platform/MessageRecorder.h"
#include "survey/SurveyFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// A message about a line that cannot be a reading, which Open finds.
bool IsBadLine(const std::vector<std::string>& messages)
{
    return !messages.empty() && (messages.front() == "Invalid data line" ||
                                 messages.front().rfind("Syntax error", 0) == 0);
}

const std::string READING_EXPECTED =
    "expected YYYY/MM/DD HH:MM temperature humidity; ISO dates with - are not read here";

const std::string HEADING_EXPECTED =
    "expected date time temperature humidity, or date time humidity temperature; temperature "
    "may be named temp, t or \u00B0C, humidity rh or hum";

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
const char* const PEAKED = "date time temperature humidity\r\n"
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
     "2012/06/01 20:30 10.0 85\n2012/06/01 22:30 14.0 80\n2012/06/02 00:30 12.5 90\n", "21:00",
     "22:00", 12.0, 82.5},
    // Two segments of 30 minutes: 15 °C, not the 13.3 °C of a plain average.
    {"two segments", PEAKED, "21:00", "22:00", 15.0, 70.0},
    {"starts at the first record", "2012/06/01 20:30 10 85\n2012/06/01 22:30 14 80\n", "20:30",
     "21:30", 11.0, 83.75},
    {"inside one interval: the value at the midpoint",
     "2012/06/01 20:00 10 50\n2012/06/01 23:00 16 80\n", "21:00", "21:30", 12.5, 62.5},
    {"across midnight", "2012/06/01 23:00 12 80\n2012/06/02 01:00 8 90\n", "23:30",
     "2012/06/02 00:30", 10.0, 85.0},
    // Comments, field names, blank lines, assignments and commands anywhere;
    // a byte-order mark; LF-only lines; seconds in a stamp.
    // The first reading is compared with "no reading yet", not with 1970.
    {"before 1970", "1969/12/31 23:00 10 80\n1970/01/01 00:00 12 70\n1970/01/01 01:00 16 50\n",
     "1969/12/31 23:30", "1970/01/01 00:30", 12.25, 68.75},
    {"skips everything but data lines",
     "\xEF\xBB\xBF; logger 3\ndate time t rh\n\nsite = meadow\n2012/06/01 21:00:00 10 80\n"
     "reset\n; gap\n2012/06/01 22:00 20 60\n",
     "21:00", "22:00", 15.0, 70.0},
    // A heading that names the readings sets their order, in any letter
    // case; each heading holds for the lines after it.
    {"humidity before temperature",
     "Date Time Humidity Temperature\n2012/06/01 21:00 80 10\n"
     "2012/06/01 22:00 60 20\n",
     "21:00", "22:00", 15.0, 70.0},
    {"short names and the degree sign",
     "date time RH \xC2\xB0"
     "C\n2012/06/01 21:00 80 10\ndate time TEMP hum\n"
     "2012/06/01 22:00 20 60\n",
     "21:00", "22:00", 15.0, 70.0},
    {"a line of words is no heading",
     "logger three on the hedge\n2012/06/01 21:00 10 80\n2012/06/01 22:00 20 60\n", "21:00",
     "22:00", 15.0, 70.0},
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
    const std::string huge = "1" + std::string(300, '0');    // 10^300
    const std::string endless = "1" + std::string(400, '0'); // beyond a double: infinity
    struct Case {
        std::string content; // "-": no file at all
        const char* message;
        long long line; // of the location; 0: the file as a whole
    };
    const Case cases[] = {
        {"-", "Cannot open Weather File", 0},
        {"date time temperature humidity\n; nothing logged\n", "No data found", 0},
        {"", "No data found", 0},
        {"2012/06/01 21:00 10\n", "Invalid data line", 1},
        {"2012/06/01 21:00 10 80 5\n", "Invalid data line", 1},
        {"2012/06/01 21:00 warm 80\n", "Invalid data line", 1},
        {"2012/06/01 9:30 10 80\n", "Cannot parse data", 1},
        {"2012-06-01 21:00 10 80\n", "Cannot parse data", 1},
        // Readings that cannot be weather, refused where they stand.
        {"; logger 3\n2012/06/01 21:00 100.5 80\n", "Invalid data line", 2},
        {"2012/06/01 21:00 -100.5 80\n", "Invalid data line", 1},
        {"2012/06/01 21:00 10 110.5\n", "Invalid data line", 1},
        {"2012/06/01 21:00 10 -0.5\n", "Invalid data line", 1},
        {"2012/06/01 21:00 " + huge + " 80\n2012/06/01 22:00 -" + huge + " 80\n",
         "Invalid data line", 1},
        {"2012/06/01 21:00 " + endless + " 80\n", "Invalid data line", 1},
        // Stamps that do not exist, or go back in time anywhere in the file:
        // found before anything is computed.
        {"2023/02/29 01:00 10 80\n", "Cannot parse data", 1},
        {"2023/06/14 21:00 10 80\n2023/06/14 22:60 10 80\n", "Cannot parse data", 2},
        {"2023/06/14 21:00 15 70\n2024/07/21 00:00 15 70\n2023/06/14 22:00 15 70\n",
         "Cannot parse data", 3},
        {"2023/06/14 21:00 15 70\n2023/06/14 21:30 15 70\n2023/06/14 21:30 15 70\n",
         "Cannot parse data", 3},
        // The file is checked whole: a line of another shape is reported
        // where it stands, before any period asks for weather.
        {"2023/06/14 21:00 15 70\n; gap\n2023/06/14 22:00 16\n2023/06/14 20:30 15 70\n",
         "Invalid data line", 3},
        {"2023/06/14 21:00 15 70\n2023/06/14 22:00 15 70\n2023/06/14 23:00 15 170\n",
         "Invalid data line", 3},
        // A line the reader rejects is reported, not taken for the end of the file.
        {"2012/06/01 21:00 \"\" 80\n", "Syntax error in Weather File at line 1", 1},
        {"; logger 3\r\na b = 1\r\n2012/06/01 21:00 10 80\r\n",
         "Syntax error in Weather File at line 2", 2},
        // A heading that names other columns where the readings stand.
        {"date time temperature pressure\n2012/06/01 21:00 10 80\n", "Invalid heading line", 1},
        {"date time humidity humidity\n2012/06/01 21:00 10 80\n", "Invalid heading line", 1},
        {"2012/06/01 21:00 10 80\ntime temperature humidity\n2012/06/01 22:00 10 80\n",
         "Invalid heading line", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.substr(0, 60));
        TempFolder dir;
        if (c.content != "-")
            dir.Write("site_weather.txt", c.content);
        MessageRecorder messages;
        Weather weather;
        EXPECT_FALSE(weather.Open(dir.Folder(), "site"));
        EXPECT_EQ(messages.m_Shown, Messages{c.message});
        // A line that cannot be read is followed by the form it should have.
        MessageLocation where(dir.File("site_weather.txt"), c.line);
        if (c.line > 0)
            where.m_Expected = std::string(c.message) == "Invalid heading line" ? HEADING_EXPECTED
                                                                                : READING_EXPECTED;
        EXPECT_EQ(messages.m_Locations, std::vector<MessageLocation>{where});
        EXPECT_FALSE(weather.m_ReadOpen);
    }
}

// Readings at the bounds, and a stamp of 1970-01-01 00:00 (the value 0).
TEST(Weather, OpenAcceptsEveryPossibleReading)
{
    TempFolder dir;
    dir.Write("site_weather.txt", "1970/01/01 00:00 -100 0\n1970/01/01 01:00 100 110\n");
    MessageRecorder messages;
    Weather weather;
    ASSERT_TRUE(weather.Open(dir.Folder(), "site"));
    EXPECT_TRUE(weather.NextRecord());
    EXPECT_EQ(weather.m_PrevTime.m_Value, 0);
    EXPECT_EQ(weather.m_PrevTemperature, -100);
    EXPECT_EQ(weather.m_Humidity, 110);
    EXPECT_TRUE(messages.m_Shown.empty());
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
        {"a minute before the first record",
         PEAKED,
         "20:59",
         "21:30",
         {"Period starts too early"},
         true},
        {"zero length", PEAKED, "21:10", "21:10", {"End before start"}, true},
        {"end before start", PEAKED, "21:40", "21:10", {"End before start"}, true},
        {"ends after the last record",
         PEAKED,
         "21:30",
         "22:30",
         {"Incomplete - weather ends before activity"},
         false},
        // Reported by the caller, who knows what it was looking for.
        {"starts after the last record", PEAKED, "22:30", "23:00", {}, false},
        {"reading out of range inside the period",
         "2012/06/01 21:00 10 80\n2012/06/01 21:30 20 170\n2012/06/01 22:00 10 60\n",
         "21:00",
         "22:00",
         {"Invalid data line", "Incomplete - weather ends before activity"},
         false},
        {"bad line inside the period",
         "2012/06/01 21:00 10 80\n2012/06/01 21:30 20\n2012/06/01 22:00 10 60\n",
         "21:00",
         "22:00",
         {"Invalid data line", "Incomplete - weather ends before activity"},
         false},
        {"bad line before the period",
         "2012/06/01 21:00 10 80\n2012/06/01 21:30 9:45 20 70\n2012/06/01 22:00 10 60\n",
         "21:45",
         "22:00",
         {"Invalid data line"},
         false},
        {"syntax error inside the period",
         "2012/06/01 21:00 10 80\n2012/06/01 21:30 20 \"\"\n2012/06/01 22:00 10 60\n",
         "21:00",
         "22:00",
         {"Syntax error in Weather File at line 2", "Incomplete - weather ends before activity"},
         false},
        {"syntax error before the period",
         "2012/06/01 21:00 10 80\n2012/06/01 21:30 20 \"\"\n2012/06/01 22:00 10 60\n",
         "21:45",
         "22:00",
         {"Syntax error in Weather File at line 2"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        dir.Write("site_weather.txt", c.content);
        Weather weather;
        if (IsBadLine(c.messages)) {
            // The whole file is checked first: refused where it stands.
            MessageRecorder messages;
            EXPECT_FALSE(weather.Open(dir.Folder(), "site"));
            EXPECT_EQ(messages.m_Shown, Messages{c.messages.front()});
            continue;
        }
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

// A period message names the period; a bad line met on the way, its line.
TEST(Weather, PeriodMessagesNameThePeriod)
{
    struct Case {
        const char* content;
        const char* start;
        const char* end;
        Messages messages;
        std::vector<long long> lines; // of each message; 0: the file as a whole
        const char* period;           // of the last message
    };
    const Case cases[] = {
        {PEAKED, "20:59", "21:30", {"Period starts too early"}, {0}, "2012/06/01 20:59 to 21:30"},
        {PEAKED, "21:40", "21:10", {"End before start"}, {0}, "2012/06/01 21:40 to 21:10"},
        {PEAKED,
         "21:30",
         "2012/06/02 00:30",
         {"Incomplete - weather ends before activity"},
         {0},
         "2012/06/01 21:30 to 2012/06/02 00:30"},
        {"2012/06/01 21:00 10 80\n; logger 3\n2012/06/01 21:30 20\n",
         "21:00",
         "22:00",
         {"Invalid data line", "Incomplete - weather ends before activity"},
         {3, 0},
         "2012/06/01 21:00 to 22:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        TempFolder dir;
        dir.Write("site_weather.txt", c.content);
        Weather weather;
        if (IsBadLine(c.messages)) {
            // The whole file is checked first: refused where it stands.
            MessageRecorder messages;
            EXPECT_FALSE(weather.Open(dir.Folder(), "site"));
            EXPECT_EQ(messages.m_Shown, Messages{c.messages.front()});
            ASSERT_EQ(messages.m_Locations.size(), 1u);
            EXPECT_EQ(messages.m_Locations[0].m_Line, c.lines.front());
            continue;
        }
        ASSERT_TRUE(weather.Open(dir.Folder(), "site"));
        MessageRecorder messages;
        double t = 0;
        double rh = 0;
        EXPECT_FALSE(weather.GetPeriodMeans(At(c.start), At(c.end), t, rh));
        EXPECT_EQ(messages.m_Shown, c.messages);
        std::vector<MessageLocation> expected;
        for (long long line : c.lines) {
            expected.emplace_back(dir.File("site_weather.txt"), line);
            if (line > 0)
                expected.back().m_Expected = READING_EXPECTED;
        }
        expected.back().m_Period = c.period;
        EXPECT_EQ(messages.m_Locations, expected);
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
