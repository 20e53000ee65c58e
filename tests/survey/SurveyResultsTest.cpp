/*
 * Checks how a results file is read back, grouped into nights, joined with the survey's own
 * inputs, summed up in one line and written out as a table. Several tests build the file's text
 * from HEADER, date lines and Period, put it in a temporary folder and pass its path to
 * ReadSurveyResults; the counts and weather test has RunOn produce the file instead. The filled
 * SurveyResults is what the later calls share, so reading comes first, and GroupByNight,
 * AddSurveyInputs, SurveySummary and WriteResultsTable work from it. A figure that is not known is
 * NaN throughout, never zero.
 */
#include "survey/SurveyResults.h"

#include "files/SKtextfile.h"
#include "platform/MessageRecorder.h"
#include "survey/BatchRun.h"
#include "survey/SurveyFixture.h"
#include "survey/SurveyNights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace trelvane;

namespace {

const std::string DEFINITIONS = std::string(TRELVANE_TEST_DATA) + "files/";

const char* const HEADER = "detector = d1  8.00    \r\n"
                           "diameter =  16.0e-3  \r\n"
                           "threshold =  30.0    \r\n"
                           "batcall = c1\r\n"
                           "frequency =  45.0e3   \r\n"
                           "signal =  110     \r\n"
                           "elevation =  120     \r\n"
                           "pressure =  986e-3  \r\n"
                           "effectivesensitivity =  80.0    \r\n"
                           "shape = theory\r\n";

// A data line: start, end, then AA, Vs, W, Dmax, the volume and the density.
std::string Period(const std::string& start, const std::string& end,
                   const std::string& volume = " 3.00e3  ",
                   const std::string& density = " 4.00e3  ")
{
    // Only the times, volume and density vary between tests; the four figures in the middle are
    // the same for every period. The default density of 4000 enters the mean worked out in the
    // summary test.
    return start + "\t" + end + "\t 1.52    \t 343     \t 7.63e-3 \t 18.2    \t" + volume + "\t" +
           density + "\r\n";
}

// The nights as "date:points" and the gaps as "-" per point, for one line
// of comparison: "2023/06/14:3 2023/06/15:1-".
std::string NightsText(const std::vector<SurveyNight>& nights)
{
    std::string text;
    for (const SurveyNight& night : nights) {
        text += (text.empty() ? "" : " ") + night.m_Date.Format("YYYY/MM/DD") + ":" +
                std::to_string(night.m_Points.size());
        // A gap is still counted as a point, so "2-" means two points of which one has no density.
        // The marks follow the count and do not tell which point is the gap.
        for (const NightPoint& point : night.m_Points)
            if (std::isnan(point.m_Density))
                text += "-";
    }
    return text;
}

TEST(SurveyResults, ReadsPeriodsAndGroupsThemByNight)
{
    struct Case {
        const char* what;
        std::string text;
        const char* nights; // NightsText
        bool stopped;
        // The header alone is not enough: the cases expect false for periods without a header and
        // also for a header whose period has no date before it. A header and a date line with no
        // period at all still count as written.
        bool looksWritten;
        // Hours run on past 24 after midnight, so 00:00 to 04:00 has its middle at 26, on the
        // evening before. Cases without a night give NO_VALUE, which is not compared.
        double firstMiddle; // hours of night of the first period's middle
    };
    const std::string h = HEADER;
    const std::string date14 = "date = 2023/06/14\r\n";
    // An end earlier than its start falls on the next day, and so does a start that repeats the
    // one before: three lines of 00:00 to 04:00 under 2023/06/14 are the mornings of the 14th,
    // 15th and 16th, hence the nights of the 13th, 14th and 15th. The period in a "run stopped"
    // line becomes a gap of its own, while a stop that names no period adds none. An infinite
    // volume makes a gap even though a density of 0 is written beside it.
    const Case cases[] = {
        {"a night past midnight, then the next night",
         h + date14 + Period("23:15", "23:45") + Period("23:45", "00:15") +
             Period("00:15", "00:45") + "date = 2023/06/15\r\n" + Period("21:50", "22:20"),
         "2023/06/14:3 2023/06/15:1", false, true, 23.5},
        {"a date line after midnight still belongs to its evening",
         h + date14 + Period("22:00", "22:30") + "date = 2023/06/15\r\n" + Period("01:00", "01:30"),
         "2023/06/14:2", false, true, 22.25},
        // Read as the activity file is: 00:00 is a start, not "no start yet".
        {"one period a day from 00:00",
         h + date14 + Period("00:00", "04:00") + Period("00:00", "04:00") +
             Period("00:00", "04:00"),
         "2023/06/13:1 2023/06/14:1 2023/06/15:1", false, true, 26},
        {"a period the run could not calculate is a gap, not a zero",
         h + date14 + Period("23:15", "23:45") +
             "; run stopped: s_activity.txt:9: Cannot calculate volume (period 2023/06/14 23:45 "
             "to 2023/06/15 00:15; the call is below the detector's threshold)\r\n",
         "2023/06/14:2-", true, true, 23.5},
        {"a volume that is not a number is a gap",
         h + date14 + Period("22:00", "22:30", "  inf    ", "    0    ") + Period("22:30", "23:00"),
         "2023/06/14:2-", false, true, 22.25},
        {"a run stopped for another reason leaves no gap",
         h + date14 + Period("22:00", "22:30") + "; run stopped: Run cancelled\r\n", "2023/06/14:1",
         true, true, 22.25},
        {"date lines out of order: the nights in order of their dates",
         h + "date = 2023/06/15\r\n" + Period("22:00", "22:30") + date14 +
             Period("22:00", "22:30") + Period("22:30", "23:00"),
         "2023/06/14:2 2023/06/15:1", false, true, 22.25},
        {"an empty survey", h + date14, "", false, true, NO_VALUE},
        {"a stopped run with no period yet, the failed one at 22:00 to 22:30",
         h + date14 +
             "; run stopped: s_activity.txt:9: Cannot calculate volume (period 2023/06/14 22:00 "
             "to 22:30)\r\n",
         "2023/06/14:1-", true, true, 22.25},
        {"periods without a header", date14 + Period("22:00", "22:30"), "2023/06/14:1", false,
         false, 22.25},
        {"a file of another kind", "; notes\r\nname = Meadow\r\nhello there\r\n", "", false, false,
         NO_VALUE},
        {"a period before any date", h + Period("22:00", "22:30"), "", false, false, NO_VALUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        SurveyResults results;
        ASSERT_TRUE(ReadSurveyResults(folder.Write("s_actdens.txt", c.text), results));
        const std::vector<SurveyNight> nights = GroupByNight(results);
        EXPECT_EQ(NightsText(nights), c.nights);
        // The periods take the memory they need, and no more.
        EXPECT_LE(results.m_Periods.capacity(), results.m_Periods.size() + 1);
        EXPECT_EQ(results.m_Stopped, c.stopped);
        EXPECT_EQ(results.LooksWritten(), c.looksWritten);
        // Several cases expect no nights, and indexing the first one would then be out of bounds.
        if (!nights.empty()) {
            EXPECT_DOUBLE_EQ(nights[0].m_Points[0].m_Middle, c.firstMiddle);
        }
        EXPECT_EQ(results.m_Name, "s");
    }
}

TEST(SurveyResults, ReadsTheHeaderAndTheFiguresOfAPeriod)
{
    TempFolder folder;
    SurveyResults results;
    ASSERT_TRUE(ReadSurveyResults(
        folder.Write("Meadow_actdens.txt", std::string(HEADER) + "date = 2023/06/14\r\n" +
                                               Period("23:45", "00:15", " 152e3   ", " 19.7    ")),
        results));
    EXPECT_EQ(results.m_Name, "Meadow");
    EXPECT_EQ(results.m_Detector, "d1");
    EXPECT_EQ(results.m_Setting, 8);
    EXPECT_DOUBLE_EQ(results.m_Diameter, 0.016);
    EXPECT_EQ(results.m_BatCall, "c1");
    EXPECT_EQ(results.m_Frequency, 45000);
    EXPECT_DOUBLE_EQ(results.m_Pressure, 0.986);
    EXPECT_EQ(results.m_Shape, "theory");
    ASSERT_EQ(results.m_Periods.size(), 1u);
    const ResultsPeriod& p = results.m_Periods[0];
    EXPECT_EQ(p.m_Start.Format("YYYY/MM/DD hh:mm"), "2023/06/14 23:45");
    // The end's clock time is before the start's, so the date moves on by one day although the
    // file has no second date line.
    EXPECT_EQ(p.m_End.Format("YYYY/MM/DD hh:mm"), "2023/06/15 00:15");
    EXPECT_DOUBLE_EQ(p.m_Wavelength, 0.00763);
    EXPECT_EQ(p.m_Volume, 152000);
    EXPECT_DOUBLE_EQ(p.m_Density, 19.7);
    EXPECT_TRUE(std::isnan(p.m_Count)); // the results file holds no count
    EXPECT_EQ(p.m_Line, 12);
}

TEST(SurveyResults, AFileThatCannotBeOpenedIsSaidSo)
{
    TempFolder folder;
    MessageRecorder messages;
    SurveyResults results;
    EXPECT_FALSE(ReadSurveyResults(folder.File("none_actdens.txt"), results));
    ASSERT_EQ(messages.m_Shown, std::vector<std::string>{"Cannot read results file"});
    EXPECT_EQ(messages.m_Locations[0].m_File, folder.File("none_actdens.txt"));
}

// A disk that fails part-way through the file does not give a shorter survey.
TEST(SurveyResults, AReadThatFailsPartWayIsSaidSo)
{
    TempFolder folder;
    std::string text = "detector = d  10.0\r\ndate = 2023/06/14\r\n";
    // Each line is 56 bytes, so the file is about 112,000 bytes: long enough to take more than one
    // read, which the fault on the second read needs.
    for (int i = 0; i < 2000; ++i)
        text += "21:45\t22:15\t 1.43\t  341\t 7.58e-3\t 15.8\t 1.52e3\t 9.22e3\r\n";
    const std::string path = folder.Write("s_actdens.txt", text);
    MessageRecorder messages;
    SurveyResults results;
    FailNthRead(2);
    const bool read = ReadSurveyResults(path, results);
    // Turned off before the checks, because a failing ASSERT leaves the test at once and the fault
    // would stay set for the tests after it.
    FailNthRead(0);
    EXPECT_FALSE(read);
    ASSERT_EQ(messages.m_Shown, std::vector<std::string>{"Cannot read results file"});
    EXPECT_EQ(messages.m_Locations[0].m_File, path);
    EXPECT_FALSE(messages.m_Locations[0].m_Reason.empty());
    // The periods in the part that was read are not handed over either, so a caller cannot take
    // them for the whole survey.
    EXPECT_TRUE(results.m_Periods.empty());
}

// Three significant digits are kept, with zeros filling up on either side: 1234567 gives 1230000
// and -3.5 gives -3.50. Zero is the exception with a single digit, and a missing value gives an
// empty text.
TEST(SurveyResults, PlainNumbersKeepThreeDigitsWithoutAnExponent)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{4120, "4120"}, {18.2, "18.2"},  {0.0156, "0.0156"},   {152000, "152000"},
                 {0, "0"},       {-3.5, "-3.50"}, {1234567, "1230000"}, {NO_VALUE, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(PlainNumber(c.value), c.text) << c.value;
}

// The second period starts at 00:00, so it and the third fall on 2023/06/15 without a date line of
// their own. Its count of 0 is a real count and must not come back as a missing one.
const char* const ACTIVITY =
    "elevation = 120\r\ndetector = Illustrative 5\r\nbatcall = Noctule\r\n"
    "date = 2023/06/14\r\n23:30 00:00 12\r\n00:00 00:30 0\r\n0:30 1:00 37\r\n";
const char* const WEATHER = "2023/06/14 23:00 14.0 80\r\n2023/06/15 00:00 12.0 84\r\n"
                            "2023/06/15 01:00 11.0 90\r\n";

// The order matters: the run has to finish on the unchanged files before one is edited or removed,
// so that the results on disk are older than the change. One edited count takes the counts and
// weather from all three periods, while edited weather leaves the counts in place.
TEST(SurveyResults, CountsAndWeatherComeFromTheSurveyFilesOnlyWhileTheyAgree)
{
    struct Case {
        const char* what;
        const char* from; // text of a survey file changed after the run ("" none)
        const char* to;
        const char* file;
        bool counts;
        bool weather;
        const char* note;
    };
    const Case cases[] = {
        {"unchanged", "", "", "", true, true,
         "counts from hedge_activity.txt, weather from hedge_weather.txt"},
        {"a count edited since", "0:30 1:00 37", "0:30 1:00 39", "hedge_activity.txt", false, false,
         "counts and weather not shown: hedge_activity.txt no longer matches these results"},
        {"a period moved since", "0:30 1:00", "0:35 1:00", "hedge_activity.txt", false, false,
         "counts and weather not shown: hedge_activity.txt no longer matches these results"},
        {"the weather edited since", "12.0 84", "17.0 84", "hedge_weather.txt", true, false,
         "counts from hedge_activity.txt; weather not shown: hedge_weather.txt no longer "
         "matches these results"},
        {"the activity file gone", "", "", "hedge_activity.txt", false, false,
         "counts and weather not shown: hedge_activity.txt cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write("hedge_activity.txt", ACTIVITY);
        folder.Write("hedge_weather.txt", WEATHER);
        {
            const MessageRecorder messages;
            TestHost host;
            RunOn(folder.File("hedge_activity.txt"), DEFINITIONS, host);
            // The text after the assertion is evaluated only when it fails, so the first message
            // is not indexed while the list is empty.
            ASSERT_TRUE(messages.m_Shown.empty()) << messages.m_Shown[0];
        }
        if (*c.file && *c.from) {
            std::string text = folder.Read(c.file);
            // The text to replace must occur in the file: otherwise find gives npos and replace
            // throws std::out_of_range.
            text.replace(text.find(c.from), std::string(c.from).size(), c.to);
            folder.Write(c.file, text);
        } else if (*c.file) {
            std::filesystem::remove(folder.File(c.file));
        }
        SurveyResults results;
        ASSERT_TRUE(ReadSurveyResults(folder.File("hedge_actdens.txt"), results));
        AddSurveyInputs(results);
        ASSERT_EQ(results.m_Periods.size(), 3u);
        EXPECT_EQ(results.m_InputsNote, c.note);
        const double counts[] = {12, 0, 37};
        for (std::size_t i = 0; i < 3; ++i) {
            const ResultsPeriod& p = results.m_Periods[i];
            EXPECT_EQ(std::isnan(p.m_Count), !c.counts) << i;
            if (c.counts) {
                EXPECT_EQ(p.m_Count, counts[i]);
            }
            EXPECT_EQ(std::isnan(p.m_Temperature), !c.weather) << i;
        }
        if (c.weather) { // the mean over 23:30 .. 00:00 between readings of 14.0 and 12.0
            // The temperature falls evenly from 14.0 at 23:00 to 12.0 at 00:00, so it is 13.0 at
            // 23:30 and the half hour averages 12.5.
            EXPECT_DOUBLE_EQ(results.m_Periods[0].m_Temperature, 12.5);
        }
        // One night from 23:30 to 01:00, whatever the files beside it say.
        const std::vector<SurveyNight> nights = GroupByNight(results);
        EXPECT_EQ(NightsText(nights), "2023/06/14:3");
    }
}

// The night's mean is its densities over its hours: a period of an hour
// counts twice one of half an hour, and a gap counts neither its density nor
// its time.
TEST(SurveyResults, TheSummarySaysWhatTheSurveyHolds)
{
    TempFolder folder;
    const std::string text =
        std::string(HEADER) + "date = 2023/06/14\r\n" + Period("22:00", "22:30") +
        Period("22:30", "23:00", " 2.00e3  ", " 2.00e3  ") + "date = 2023/06/15\r\n" +
        Period("22:00", "22:30", " 1.00e3  ", " 1.00e3  ") +
        "; run stopped: Cannot calculate volume (period 2023/06/15 22:30 to 23:00)\r\n";
    SurveyResults results;
    ASSERT_TRUE(ReadSurveyResults(folder.Write("s_actdens.txt", text), results));
    // The first night has 4000 + 2000 over one hour, which is 6000 per hour; the second has 1000
    // over half an hour, which is 2000 per hour; their plain average is 4000. Were the gap's half
    // hour counted, the second night would fall to 1000 and the mean to 3500. No count is known
    // yet, so the line leaves out the total.
    EXPECT_EQ(SurveySummary(results, GroupByNight(results)),
              "s: detector d1 at setting 8, call c1, shape theory; 2 nights, 4 periods "
              "(1 not calculated), mean density 4000 per million m³ per hour (each night's "
              "periods weighted by their length, the nights averaged alike)");
    // The gap gets a count as well, and the total of 12 is four periods of 3: a period without a
    // density still adds its passes.
    for (ResultsPeriod& p : results.m_Periods)
        p.m_Count = 3;
    EXPECT_EQ(SurveySummary(results, GroupByNight(results)),
              "s: detector d1 at setting 8, call c1, shape theory; 2 nights, 4 periods "
              "(1 not calculated), total count 12, mean density 4000 per million m³ per hour "
              "(each night's periods weighted by their length, the nights averaged alike)");
}

// The program and options come from the results file's comment line, and
// are empty for a file written without one.
TEST(SurveyResults, TheTableIsWrittenAsTheRunWritesItsTable)
{
    for (const bool madeBy : {true, false}) {
        SCOPED_TRACE(madeBy);
        TempFolder folder;
        SurveyResults results;
        ASSERT_TRUE(ReadSurveyResults(
            folder.Write("s_actdens.txt",
                         std::string(HEADER) +
                             (madeBy ? "; made by Trelvane 1.3; options: shape=theory\r\n" : "") +
                             "date = 2023/06/14\r\n" + Period("23:45", "00:15") +
                             Period("00:15", "00:45", "inf", "0")),
            results));
        EXPECT_TRUE(results.LooksWritten());
        results.m_Periods[0].m_Count = 12;
        ASSERT_TRUE(WriteResultsTable(results, folder.File("table.csv")));
        // Both rows end alike, because the period after midnight belongs to the night of
        // 2023-06-14 too. The frequency of 45.0e3 in the header appears as 45, in kHz. Without the
        // comment line the last "nan," and the single comma after it leave two empty fields, so
        // the number of columns stays the same.
        const std::string settings =
            // Figures not added (AddDensityFigures) are not known.
            std::string(",d1,8,0.016,30,c1,45,110,120,0.986,80,theory,2023-06-14,"
                        "nan,nan,nan,nan,nan,nan,") +
            (madeBy ? "Trelvane 1.3,shape=theory" : ",") + "\r\n";
        // The second period's infinite volume and its density of 0 both come out as nan, so a
        // reader of the table cannot mistake the gap for a period without bats. Its count is nan
        // because only the first period was given one.
        EXPECT_EQ(
            folder.Read("table.csv"),
            "survey,start,end,count,temperature_c,humidity_pct,absorption_db_per_m,"
            "speed_of_sound_m_per_s,wavelength_m,dmax_m,volume_m3,density_per_million_m3,"
            "detector,setting,diameter_m,threshold_db,batcall,frequency_khz,amplitude_db,"
            "elevation_m,pressure_atm,effective_sensitivity_db,shape,night,density_low,density_"
            "high,"
            "density_poisson_low,density_poisson_high,passes_per_hour,density_per_hour,program,"
            "options\r\n"
            "s,2023-06-14T23:45:00,2023-06-15T00:15:00,12,nan,nan,1.52,343,0.00763,18.2,3000,"
            "4000" +
                settings +
                "s,2023-06-15T00:15:00,2023-06-15T00:45:00,nan,nan,nan,1.52,343,0.00763,18.2,nan,"
                "nan" +
                settings);
    }
}

} // namespace
