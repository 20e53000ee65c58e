#include "survey/BatchRun.h"

#include "files/SKtextfile.h"
#include "platform/MessageRecorder.h"
#include "support/FileSizeLimit.h"
#include "survey/SurveyFixture.h"
#include "survey/SurveyNights.h"
#include "survey/SurveyResults.h"
#include "support/ExpectedResults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace trelvane;

namespace {

using Messages = std::vector<std::string>;

const std::string DEFINITIONS = std::string(TRELVANE_SAMPLES) + "definitions/";
const std::string SURVEY = std::string(TRELVANE_SAMPLES) + "survey/";
const std::string EXPECTED = std::string(TRELVANE_TEST_DATA) + "survey/expected/";

const char* const SHAPE_QUESTION_TEXT =
    "Using this detector and batcall combination,\n it is possible to derive the directional "
    "response\n from the Detector Definition File instead of\n using the theoretical directivity "
    "function\n\nChoose NO to use the theoretical function\nChoose YES to use the detector's "
    "response";

// One run on the activity file `name` in `folder`, with the
// directional-response question answered `answer`; what it showed stays in
// `messages`, what it asked in `host`.
struct OneRun {
    OneRun(const std::string& definitions, const std::string& folder, const std::string& name,
           bool answer = false)
    {
        host.m_Answers.push_back(answer);
        report = RunOn(folder + name, definitions, host);
    }

    TestHost host;
    MessageRecorder messages;
    RunReport report;
};

void Replace(const std::string& path, const std::string& from, const std::string& to)
{
    std::string text = TempFolder::ReadBytes(path);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    TempFolder::WriteBytes(path, text);
}

// Bytes of the first `lines` lines of a text.
std::size_t BytesOfLines(const std::string& text, int lines)
{
    std::size_t at = 0;
    for (int i = 0; i < lines; ++i)
        at = text.find('\n', at) + 1;
    return at;
}

TEST(BatchRun, SampleSurveyGivesTheCheckedInOutput)
{
    struct Case {
        bool answer;
        const char* expected;
    };
    for (const Case& c :
         {Case{false, "meadow_actdens_theory.txt"}, Case{true, "meadow_actdens_detector.txt"}}) {
        SCOPED_TRACE(c.expected);
        TempFolder dir;
        CopyFolder(SURVEY, dir.Folder());
        const OneRun one(DEFINITIONS, dir.Folder(), "meadow_activity.txt", c.answer);

        EXPECT_TRUE(one.messages.m_Shown.empty());
        EXPECT_EQ(one.host.m_Asked, Messages{SHAPE_QUESTION_TEXT});
        EXPECT_EQ(dir.Read("meadow_actdens.txt"), ExpectedResults(EXPECTED + c.expected));
        EXPECT_EQ(one.host.m_Begun, 1);
        EXPECT_EQ(one.host.m_Ended, 1);
        EXPECT_EQ(one.host.m_LastShare, 1.0);
        ExpectNothingOpenIn(dir.Folder());

        // The report says what the files say.
        const RunReport& report = one.report;
        EXPECT_EQ(report.summary.GetOutcome(), RunSummary::COMPLETED);
        EXPECT_EQ(report.summary.Output(), dir.File("meadow_actdens.txt"));
        EXPECT_EQ(report.summary.Periods(), 13);
        EXPECT_EQ(report.summary.Nights(), 2);
        EXPECT_EQ(report.written, Messages{dir.File("meadow_actdens.txt")});
        EXPECT_EQ(report.stop.text, "");
        EXPECT_TRUE(report.warnings.empty());
        EXPECT_EQ(report.usedDetectorTable, c.answer);
    }
}

// The command line answers the question in its request: nothing is asked,
// and the answer is the one the window's user would have given.
TEST(BatchRun, TheRequestCanAnswerTheQuestion)
{
    for (const RunShape shape : {RunShape::THEORY, RunShape::DETECTOR}) {
        const bool detector = shape == RunShape::DETECTOR;
        SCOPED_TRACE(detector);
        TempFolder dir;
        CopyFolder(SURVEY, dir.Folder());
        TestHost host;
        const MessageRecorder messages;
        const RunReport report = RunOn(dir.File("meadow_activity.txt"), DEFINITIONS, host, shape);
        EXPECT_TRUE(host.m_Asked.empty());
        EXPECT_TRUE(messages.m_Asked.empty());
        EXPECT_EQ(report.usedDetectorTable, detector);
        EXPECT_EQ(dir.Read("meadow_actdens.txt"),
                  ExpectedResults(EXPECTED + (detector ? "meadow_actdens_detector.txt"
                                                       : "meadow_actdens_theory.txt")));
    }
    EXPECT_STREQ(SHAPE_QUESTION_TEXT, SHAPE_QUESTION);
}

// A one-period survey of a 1 kHz call, so low that absorption is ignored and
// every distance is 0.01 m x 10^(L/20) exactly, with a detector whose
// direction table is `directionRows`.
void WriteLowCallSurvey(const TempFolder& dir, const std::string& directionRows)
{
    dir.Write("low_batcall.txt", "frequency = 1\namplitude = 65.0541508827\n");
    dir.Write("flat_batdet.txt",
              "diameter = 10\nreference = 0\nfrequency = 1\ndirection\n" + directionRows);
    dir.Write("cone_activity.txt",
              "elevation = 0\ndetector = flat\nbatcall = low\ndate = 2012/06/01\n21:00 21:30 12\n");
    dir.Write("cone_weather.txt", "2012/06/01 21:00 20 50\n2012/06/01 22:00 20 50\n");
}

// A period with a count of 12 in a zone of 3000 m³: a flat direction table
// from 0 to 90 degrees makes the zone a cone of volume pi r³ / 6, and the
// amplitude is chosen to make that 3000 m³.
TEST(BatchRun, DensityIsCountPerMillionCubicMetres)
{
    TempFolder dir;
    WriteLowCallSurvey(dir, "0 0\n90 0\n");
    const OneRun one(dir.Folder(), dir.Folder(), "cone_activity.txt", true);

    EXPECT_TRUE(one.messages.m_Shown.empty());
    const std::string text = dir.Read("cone_actdens.txt");
    // Dmax 17.9 m, volume 3000 m³, density 12 / 3000 x 1 000 000 = 4000.
    const std::string line =
        "21:00\t21:30\t 4.66e-3  \t  344     \t  344e-3  \t 17.9     \t 3.00e3   \t 4.00e3   \r\n";
    ASSERT_GE(text.size(), line.size());
    EXPECT_EQ(text.substr(text.size() - line.size()), line);
}

// A direction table of one row encloses no volume; the density would be
// infinite.
TEST(BatchRun, ZeroVolumeIsRefused)
{
    TempFolder dir;
    WriteLowCallSurvey(dir, "0 0\n");
    const OneRun one(dir.Folder(), dir.Folder(), "cone_activity.txt", true);

    EXPECT_EQ(one.messages.m_Shown, Messages{"Cannot calculate volume"});
    // The header, the line that says what made it, the date, why it stopped.
    EXPECT_EQ(CountLines(dir.Read("cone_actdens.txt")), 13);
    ExpectNothingOpenIn(dir.Folder());
    EXPECT_EQ(one.report.summary.GetOutcome(), RunSummary::STOPPED);
    EXPECT_EQ(one.report.stop.text, "Cannot calculate volume");
    EXPECT_EQ(one.report.written, Messages{dir.File("cone_actdens.txt")});
}

// A period that cannot be computed is named by its line, date and times,
// and "Cannot calculate volume" says which value left which range.
TEST(BatchRun, PeriodMessagesSayWhichPeriodAndWhy)
{
    const char* const flat = "0 0\n90 0\n";
    const char* const steady = "2012/06/01 21:00 20 50\n2012/06/01 22:00 20 50\n";
    struct Case {
        const char* name;
        const char* weather;
        const char* amplitude;
        const char* directionRows;
        Messages messages;
        const char* reason;  // of the last message
        const char* stopped; // the output's last line: the first message; "": no output
    };
    const Case cases[] = {
        {"a logger in fog",
         "2012/06/01 21:00 20 101\n2012/06/01 22:00 20 101\n",
         "65",
         flat,
         {"Cannot calculate volume"},
         "humidity 101 % is outside 0 to 100 %",
         "; run stopped: cone_activity.txt:5: Cannot calculate volume (period 2012/06/01 21:00 to "
         "21:30; humidity 101 % is outside 0 to 100 %)"},
        {"Fahrenheit",
         "2012/06/01 21:00 64 50\n2012/06/01 22:00 64 50\n",
         "65",
         flat,
         {"Cannot calculate volume"},
         "temperature 64 \u00B0C is outside -50 to 60 \u00B0C",
         "; run stopped: cone_activity.txt:5: Cannot calculate volume (period 2012/06/01 21:00 to "
         "21:30; temperature 64 \u00B0C is outside -50 to 60 \u00B0C)"},
        {"a call below the threshold",
         steady,
         "-3.5",
         flat,
         {"Cannot calculate volume"},
         "the call does not reach the detector's threshold: 3.5 dB short",
         "; run stopped: cone_activity.txt:5: Cannot calculate volume (period 2012/06/01 21:00 to "
         "21:30; the call does not reach the detector's threshold: 3.5 dB short)"},
        {"a table of one row",
         steady,
         "65",
         "0 0\n",
         {"Cannot calculate volume"},
         "the detector's direction table encloses no volume",
         "; run stopped: cone_activity.txt:5: Cannot calculate volume (period 2012/06/01 21:00 to "
         "21:30; the detector's direction table encloses no volume)"},
        {"weather starting late",
         "2012/06/01 21:10 20 50\n2012/06/01 22:00 20 50\n",
         "65",
         flat,
         {"Period starts too early", "Cannot find weather data"},
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        WriteLowCallSurvey(dir, c.directionRows);
        dir.Write("low_batcall.txt",
                  std::string("frequency = 1\namplitude = ") + c.amplitude + "\n");
        dir.Write("cone_weather.txt", c.weather);
        const OneRun one(dir.Folder(), dir.Folder(), "cone_activity.txt", true);

        EXPECT_EQ(one.messages.m_Shown, c.messages);
        ASSERT_EQ(one.messages.m_Locations.size(), c.messages.size());
        MessageLocation period(dir.File("cone_activity.txt"), 5);
        period.m_Period = "2012/06/01 21:00 to 21:30";
        period.m_Reason = c.reason;
        if (c.messages.size() == 2) {
            MessageLocation weather(dir.File("cone_weather.txt"));
            weather.m_Period = period.m_Period;
            EXPECT_EQ(one.messages.m_Locations.front(), weather);
            period.m_Expected = "the weather file covers 2012/06/01 21:10 to 2012/06/01 22:00";
        }
        EXPECT_EQ(one.messages.m_Locations.back(), period);
        if (!*c.stopped) {
            // Found while the inputs were checked: nothing was written.
            EXPECT_FALSE(FileExists(dir.File("cone_actdens.txt")));
            continue;
        }
        // Header, what made it and date, then why the run stopped.
        const std::string output = dir.Read("cone_actdens.txt");
        EXPECT_EQ(CountLines(output), 13);
        EXPECT_EQ(output.substr(BytesOfLines(output, 12)), std::string(c.stopped) + "\r\n");
    }
}

// A call that the detector cannot hear at 1 cm, or an excess beyond the
// range formula, has no detection range: the run stops before the first
// period instead of writing a volume of a few cubic centimetres.
TEST(BatchRun, CallWithoutARangeIsRefused)
{
    struct Case {
        const char* name;
        const char* batCall;
        const char* detector; // "": the sample detector fieldmic16 (threshold 40 dB)
        bool answer;          // use the direction table when asked
    };
    const Case cases[] = {
        {"call below the threshold", "frequency = 45\namplitude = 30\n", "", false},
        {"call below the threshold, direction table", "frequency = 22\namplitude = 30\n",
         "reference = 40\ndiameter = 12\nfrequency = 22\ndirection\n-90 10\n0 0\n90 10\n", true},
        {"excess above 1000 dB", "frequency = 45\namplitude = 500\n",
         "reference = -1000\ndiameter = 16\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder survey;
        TempFolder definitions;
        CopyFolder(SURVEY, survey.Folder());
        CopyFolder(DEFINITIONS, definitions.Folder());
        definitions.Write("quiet_batcall.txt", c.batCall);
        if (*c.detector != '\0')
            definitions.Write("fieldmic16_batdet.txt", c.detector);
        Replace(survey.File("meadow_activity.txt"), "batcall = pip45", "batcall = quiet");
        Replace(survey.File("meadow_activity.txt"), "detector = alder12 8",
                "detector = fieldmic16");

        const OneRun one(definitions.Folder(), survey.Folder(), "meadow_activity.txt", c.answer);

        EXPECT_EQ(one.messages.m_Shown, Messages{"Cannot calculate volume"});
        // Header, what made it and date, then why the run stopped.
        EXPECT_EQ(CountLines(survey.Read("meadow_actdens.txt")), 13);
        ExpectNothingOpenIn(survey.Folder());
    }
}

// A setting the detector's sensitivity table does not hold is the activity
// file's to mend: the message points at the line that asked for it.
TEST(BatchRun, SettingOutsideTheSensitivityTableIsTheActivityFilesLine)
{
    TempFolder survey;
    TempFolder definitions;
    CopyFolder(SURVEY, survey.Folder());
    CopyFolder(DEFINITIONS, definitions.Folder());
    definitions.Write("probe_batdet.txt",
                      "reference = 20\r\ndiameter = 10\r\nsensitivity\r\n0 10\r\n5 5\r\n"
                      "frequency\r\n10 0\r\n100 0\r\n");
    TempFolder::WriteBytes(survey.Folder() + "meadow_activity.txt",
                           "; a probe\r\nelevation = 120\r\n\r\ndetector = probe 8\r\n"
                           "batcall = pip45\r\ndate = 2023/06/14\r\n21:45 22:15 14\r\n");
    const OneRun one(definitions.Folder(), survey.Folder(), "meadow_activity.txt");
    ASSERT_EQ(one.messages.m_Shown,
              (Messages{"Sensitivity data table incomplete", "Cannot load detector definition"}));
    // With the detector's own words for what its table covers.
    MessageLocation expected(survey.Folder() + "meadow_activity.txt", 4);
    expected.m_Reason = "setting 8 is outside the 0 to 5 the table covers";
    EXPECT_EQ(one.messages.m_Locations[0], expected);
    EXPECT_EQ(one.messages.m_Locations[1], MessageLocation(expected.m_File, 4));
    EXPECT_EQ(one.report.summary.GetOutcome(), RunSummary::FAILED);
    EXPECT_EQ(one.report.stop.text, "Sensitivity data table incomplete");
    EXPECT_EQ(one.report.stop.location, one.messages.m_Locations[0]);
}

TEST(BatchRun, EveryFailureClosesTheSurveyFiles)
{
    const std::string full = ExpectedResults(EXPECTED + "meadow_actdens_theory.txt");
    // 10 header lines, the line that says what made the file, 2 dates, 13 periods
    ASSERT_EQ(CountLines(full), 26);
    const auto activity = [](const std::string& from, const std::string& to) {
        return
            [=](const std::string& folder) { Replace(folder + "meadow_activity.txt", from, to); };
    };
    const auto weather = [](const std::string& from, const std::string& to) {
        return [=](const std::string& folder) { Replace(folder + "meadow_weather.txt", from, to); };
    };
    const auto remove = [](const char* name) {
        return [=](const std::string& folder) { std::filesystem::remove(folder + name); };
    };
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> setup;
        Messages messages;
        // Lines of the output, its last line saying why the run stopped; -1:
        // the old output stays as it was.
        int outputLines;
        bool cursorShown;
        const char* stopped = "";  // that last line; "": the run completed
        std::size_t sizeLimit = 0; // bytes a file may grow to; 0: no limit
        const char* chosen = "meadow_activity.txt";
    };
    const std::string old = "old results\r\n";
    const Case cases[] = {
        {"file name without the suffix",
         nullptr,
         {"Selected file has invalid name"},
         -1,
         false,
         "",
         0,
         "meadow_notes.txt"},
        {"no activity file",
         remove("meadow_activity.txt"),
         {"Cannot open Activity File"},
         -1,
         false},
        {"bad activity settings",
         activity("elevation = 120", "elevation = 20000"),
         {"Invalid elevation value"},
         -1,
         false},
        {"no such bat call",
         activity("batcall = pip45", "batcall = pip50"),
         {"Cannot open BatCall Definition File", "Cannot load bat call definition"},
         -1,
         false},
        // The file exists, but a name read from a survey file must not lead
        // out of the definitions folder.
        {"bat call name with a path",
         activity("batcall = pip45", "batcall = ../definitions/pip45"),
         {"Cannot open BatCall Definition File", "Cannot load bat call definition"},
         -1,
         false},
        {"no such detector",
         activity("detector = alder12 8", "detector = alder13 8"),
         {"Cannot open Detector Definition File", "Cannot load detector definition"},
         -1,
         false},
        {"detector name with a path",
         activity("detector = alder12 8", "detector = ../definitions/alder12 8"),
         {"Cannot open Detector Definition File", "Cannot load detector definition"},
         -1,
         false},
        {"setting outside the detector's table",
         activity("detector = alder12 8", "detector = alder12 -5"),
         {"Sensitivity data table incomplete", "Cannot load detector definition"},
         -1,
         false},
        {"no weather file",
         remove("meadow_weather.txt"),
         {"Cannot open Weather File", "Cannot load weather file"},
         -1,
         false},
        {"weather file starts with a bad time",
         weather("2023/06/14 21:00", "2023/06/14 9:00"),
         {"Cannot parse data", "Cannot load weather file"},
         -1,
         false},
#ifndef _WIN32
        // Inputs that never end or never begin are no survey files.
        {"activity file is a FIFO",
         [](const std::string& folder) {
             std::filesystem::remove(folder + "meadow_activity.txt");
             ASSERT_EQ(mkfifo((folder + "meadow_activity.txt").c_str(), 0600), 0);
         },
         {"Cannot open Activity File"},
         -1,
         false},
        {"weather file is a device",
         [](const std::string& folder) {
             std::filesystem::remove(folder + "meadow_weather.txt");
             std::filesystem::create_symlink("/dev/zero", folder + "meadow_weather.txt");
         },
         {"Cannot open Weather File", "Cannot load weather file"},
         -1,
         false},
#endif
        {"output cannot be created",
         [](const std::string& folder) {
             std::filesystem::remove(folder + "meadow_actdens.txt");
             std::filesystem::create_directory(folder + "meadow_actdens.txt");
         },
         {"Cannot open Activity Density File", "Cannot initialise output file"},
         -1,
         true},
#ifndef _WIN32
        // Replaced by the results; nothing is written where it points.
        {"a link planted at the output",
         [](const std::string& folder) {
             std::filesystem::remove(folder + "meadow_actdens.txt");
             std::filesystem::create_symlink("/dev/full", folder + "meadow_actdens.txt");
         },
         {},
         26,
         true},
        {"the disk fills up",
         nullptr,
         {"Cannot output data"},
         -1,
         true,
         "",
         BytesOfLines(full, 15) + 5},
        {"the disk fills up and the run stops",
         weather("2023/06/14 23:00 13.9 81",
                 "2023/06/14 22:45 14.25 79.5\r\n2023/06/14 23:00 95 81"),
         {"Cannot calculate volume", "Cannot output data"},
         -1,
         true,
         "",
         BytesOfLines(full, 14) + 20},
#endif
        {"weather starts after the first period",
         weather("2023/06/14 21:00 17.2 68\r\n2023/06/14 21:30 16.4 71\r\n", ""),
         {"Period starts too early", "Cannot find weather data"},
         -1,
         true},
        {"weather ends inside a period",
         [](const std::string& folder) {
             const std::string path = folder + "meadow_weather.txt";
             const std::string text = TempFolder::ReadBytes(path);
             TempFolder::WriteBytes(path, text.substr(0, text.find("2023/06/14 23:30")));
         },
         {"Incomplete - weather ends before activity", "Cannot find weather data"},
         -1,
         true},
        {"weather ends between the nights",
         [](const std::string& folder) {
             const std::string path = folder + "meadow_weather.txt";
             const std::string text = TempFolder::ReadBytes(path);
             TempFolder::WriteBytes(path, text.substr(0, text.find("; logger read out")));
         },
         {"Cannot find weather data"},
         -1,
         true},
        {"temperature beyond the formulas' range",
         // The added 22:45 reading keeps the periods before unchanged.
         weather("2023/06/14 23:00 13.9 81",
                 "2023/06/14 22:45 14.25 79.5\r\n2023/06/14 23:00 95 81"),
         {"Cannot calculate volume"},
         15,
         true,
         "; run stopped: meadow_activity.txt:10: Cannot calculate volume (period 2023/06/14 22:45 "
         "to 23:15; temperature 64.575 \u00B0C is outside -50 to 60 \u00B0C)"},
        {"two dates in a row",
         activity("date = 2023/06/15", "date = 2023/06/15\r\ndate = 2023/06/16"),
         {"Illegal data in Activity file"},
         -1,
         true},
        {"a date and then a bad line",
         activity("21:50 22:20 11", "21:50 22:20 11 4"),
         {"Invalid data line", "Illegal data in Activity file"},
         -1,
         true},
        {"a date at the very end",
         [](const std::string& folder) {
             const std::string path = folder + "meadow_activity.txt";
             TempFolder::WriteBytes(path, TempFolder::ReadBytes(path) + "date = 2023/06/16\r\n");
         },
         {"Illegal data in Activity file"},
         -1,
         true},
        {"an assignment among the data",
         activity("22:15 22:45 9", "site = meadow"),
         {"Illegal assignment in data"},
         -1,
         true},
        {"a line the reader refuses",
         activity("22:50 23:20 7", "22:50 23:20 \"\""),
         {"Invalid data line"},
         -1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder bad;
        TempFolder good;
        CopyFolder(SURVEY, bad.Folder());
        CopyFolder(SURVEY, good.Folder());
        bad.Write("meadow_actdens.txt", old);
        good.Write("meadow_actdens.txt", old);
        if (c.setup)
            c.setup(bad.Folder());

        TestHost host;
        MessageRecorder messages;
        RunReport report;
        if (c.sizeLimit > 0) {
#if defined(TRELVANE_HAS_FILE_SIZE_LIMIT)
            FileSizeLimit limit(c.sizeLimit);
            report = RunOn(bad.File(c.chosen), DEFINITIONS, host);
#endif
        } else {
            report = RunOn(bad.File(c.chosen), DEFINITIONS, host);
        }
        EXPECT_EQ(messages.m_Shown, c.messages);
        ExpectNothingOpenIn(bad.Folder());
        EXPECT_EQ(host.m_Begun, c.cursorShown ? 1 : 0);
        EXPECT_EQ(host.m_Ended, host.m_Begun);
        // The report says why the run stopped, and what it left.
        EXPECT_EQ(report.stop.text, c.messages.empty() ? std::string() : c.messages.front());
        if (!c.messages.empty()) {
            EXPECT_EQ(report.stop.location, messages.m_Locations.front());
        }
        EXPECT_EQ(report.summary.GetOutcome(),
                  c.outputLines < 0 ? RunSummary::FAILED
                                    : (*c.stopped ? RunSummary::STOPPED : RunSummary::COMPLETED));
        EXPECT_EQ(report.written.size(), c.outputLines < 0 ? 0u : 1u);
        const bool folderInTheWay =
            std::filesystem::is_directory(bad.Path() / "meadow_actdens.txt");
        const std::string output = folderInTheWay ? old : bad.Read("meadow_actdens.txt");
        if (c.outputLines < 0) {
            EXPECT_EQ(output, old);
        } else {
            EXPECT_EQ(CountLines(output), c.outputLines);
            // What was written is what a complete run writes, and a run that
            // stopped says so and why on its last line.
            const int results = *c.stopped ? c.outputLines - 1 : c.outputLines;
            const std::size_t whole = BytesOfLines(output, results);
            const std::size_t same = std::min(whole, full.size());
            EXPECT_EQ(output.substr(0, same), full.substr(0, same));
            EXPECT_EQ(output.substr(whole), *c.stopped ? std::string(c.stopped) + "\r\n" : "");
        }
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(bad.Path()))
            if (entry.path().filename().string().rfind(".meadow", 0) == 0)
                left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{}) << "no temporary file left";

        // The next run in this process goes on as if nothing had happened.
        messages.m_Shown.clear();
        RunOn(good.File("meadow_activity.txt"), DEFINITIONS, host);
        EXPECT_TRUE(messages.m_Shown.empty());
        EXPECT_EQ(good.Read("meadow_actdens.txt"), full);
    }
}

TEST(BatchRun, FileWithoutAFolderIsRefused)
{
    TestHost host;
    MessageRecorder messages;
    const RunReport report = RunOn("meadow_activity.txt", DEFINITIONS, host);
    EXPECT_EQ(messages.m_Shown, Messages{"Selected file has invalid path"});
    EXPECT_EQ(report.summary.GetOutcome(), RunSummary::FAILED);
    EXPECT_EQ(report.stop.text, "Selected file has invalid path");
    EXPECT_EQ(host.m_Begun, 0);
}

// Cancel, whether the run is checking its inputs or writing, leaves the
// earlier results as they were and says so.
TEST(BatchRun, CancellingTheRunChangesNothing)
{
    const std::string earlier = "results of an earlier run\r\n";
    // 13 periods: reports 1 to 13 while checking, 14 to 26 while writing.
    for (const long long cancelAt : {1, 13, 14, 26}) {
        SCOPED_TRACE(cancelAt);
        TempFolder dir;
        CopyFolder(SURVEY, dir.Folder());
        dir.Write("meadow_actdens.txt", earlier);
        TestHost host;
        host.m_CancelAt = cancelAt;
        MessageRecorder messages;
        const RunReport report = RunOn(dir.File("meadow_activity.txt"), DEFINITIONS, host);
        EXPECT_EQ(messages.m_Shown, Messages{"Run cancelled"});
        EXPECT_EQ(report.summary.GetOutcome(), RunSummary::CANCELLED);
        EXPECT_TRUE(report.written.empty());
        EXPECT_EQ(dir.Read("meadow_actdens.txt"), earlier);
        EXPECT_EQ(host.m_Ended, 1);
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            ++files;
        EXPECT_EQ(files, 3u) << "no temporary file left";
    }
}

TEST(BatchRun, SurveyFileNames)
{
    const std::string activity = TempFolder::ReadBytes(SURVEY + "meadow_activity.txt");
    const std::string weather = TempFolder::ReadBytes(SURVEY + "meadow_weather.txt");
    const std::string earlier = "results of an earlier run\r\n";
    struct File {
        const char* name;
        std::string content;
    };
    struct Case {
        const char* name;
        std::vector<File> files;
        const char* chosen;
        const char* output; // where the results are afterwards
    };
    const Case cases[] = {
        {"letter case is ignored",
         {{"Site7_Activity.TXT", activity}, {"Site7_Weather.txt", weather}},
         "Site7_Activity.TXT",
         "site7_actdens.txt"},
        // As on a file system that ignores case: no second output beside it.
        {"an earlier output in other letters is replaced",
         {{"Site7_Activity.TXT", activity},
          {"SITE7_WEATHER.TXT", weather},
          {"Site7_ActDens.txt", earlier}},
         "Site7_Activity.TXT",
         "Site7_ActDens.txt"},
        // Needs a file system that tells letter case apart, so that both
        // names can exist side by side; skipped where they cannot.
        {"an exact match comes first",
         {{"Site7_Activity.txt", activity},
          {"site7_activity.txt", "elevation = oops\r\n"},
          {"site7_weather.txt", weather},
          {"SITE7_weather.txt", ""}},
         "Site7_Activity.txt",
         "site7_actdens.txt"},
        // The file chosen is the file read, and its letters come first for
        // the files beside it; otherwise they are found as before.
        {"the chosen file is read",
         {{"MEADOW_activity.txt", activity},
          {"meadow_activity.txt", "elevation = oops\r\n"},
          {"MEADOW_weather.txt", weather},
          {"meadow_weather.txt", ""}},
         "MEADOW_activity.txt",
         "meadow_actdens.txt"},
        {"the chosen file's letters come first",
         {{"MEADOW_activity.txt", activity},
          {"meadow_activity.txt", "elevation = oops\r\n"},
          {"MEADOW_weather.txt", weather},
          {"meadow_weather.txt", ""},
          {"MEADOW_actdens.txt", earlier},
          {"meadow_actdens.txt", earlier}},
         "MEADOW_activity.txt",
         "MEADOW_actdens.txt"},
        {"the lower-case file is read when chosen",
         {{"MEADOW_activity.txt", "elevation = oops\r\n"},
          {"meadow_activity.txt", activity},
          {"MEADOW_weather.txt", ""},
          {"meadow_weather.txt", weather}},
         "meadow_activity.txt",
         "meadow_actdens.txt"},
        // Not a file whose name merely holds the suffix: the file named is the
        // file read.
        {"a name that ends in the suffix twice",
         {{"a_activity.txt_activity.txt", activity},
          {"a_activity.txt_weather.txt", weather},
          {"a_activity.txt", "elevation = oops\r\n"}},
         "a_activity.txt_activity.txt",
         "a_activity.txt_actdens.txt"},
        {"an empty base name",
         {{"_activity.txt", activity}, {"_weather.txt", weather}},
         "_activity.txt",
         "_actdens.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        for (const File& file : c.files)
            dir.Write(file.name, file.content);
        std::size_t written = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Folder()))
            ++written;
        if (written < c.files.size())
            continue; // names that differ only in letter case are one file here
        const OneRun one(DEFINITIONS, dir.Folder(), c.chosen);
        EXPECT_TRUE(one.messages.m_Shown.empty());
        EXPECT_EQ(dir.Read(c.output), ExpectedResults(EXPECTED + "meadow_actdens_theory.txt"));
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Folder()))
            ++files;
        const bool replaced = std::any_of(c.files.begin(), c.files.end(), [&](const File& f) {
            return f.name == std::string(c.output);
        });
        EXPECT_EQ(files, c.files.size() + (replaced ? 0 : 1));
    }
}

// ASCII text as UTF-16 with its byte-order mark, as a Windows editor saves
// "Unicode".
std::string AsUtf16(const std::string& ascii, bool little)
{
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : ascii)
        bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
}

// Survey and definition files saved as UTF-16 give the same results, and a
// problem in them is found at the same line.
TEST(BatchRun, Utf16FilesGiveTheSameResults)
{
    TempFolder dir;
    TempFolder definitions;
    const auto save = [](const TempFolder& folder, const std::string& from, const char* name,
                         bool little) {
        folder.Write(name, AsUtf16(TempFolder::ReadBytes(from + name), little));
    };
    save(dir, SURVEY, "meadow_activity.txt", true);
    save(dir, SURVEY, "meadow_weather.txt", false);
    save(definitions, DEFINITIONS, "alder12_batdet.txt", false);
    save(definitions, DEFINITIONS, "pip45_batcall.txt", true);
    {
        const OneRun one(definitions.Folder(), dir.Folder(), "meadow_activity.txt");
        EXPECT_EQ(one.messages.m_Shown, Messages{});
        EXPECT_EQ(dir.Read("meadow_actdens.txt"),
                  ExpectedResults(EXPECTED + "meadow_actdens_theory.txt"));
    }
    std::string weather = TempFolder::ReadBytes(SURVEY + "meadow_weather.txt");
    weather.replace(weather.find("16.4 71"), 7, "16.4 7,1");
    dir.Write("meadow_weather.txt", AsUtf16(weather, true));
    const OneRun one(definitions.Folder(), dir.Folder(), "meadow_activity.txt");
    EXPECT_EQ(one.messages.m_Shown, (Messages{"Invalid data line", "Cannot load weather file"}));
    ASSERT_FALSE(one.messages.m_Locations.empty());
    MessageLocation line(dir.File("meadow_weather.txt"), 5);
    line.m_Expected =
        "expected YYYY/MM/DD HH:MM temperature humidity; ISO dates with - are not read here";
    EXPECT_EQ(one.messages.m_Locations.front(), line);
}

// A name typed in quotes in the activity file goes into the results in
// quotes, so that the results file reads back as it was written.
TEST(BatchRun, QuotedNamesReadBackFromTheResults)
{
    TempFolder dir;
    TempFolder definitions;
    CopyFolder(SURVEY, dir.Folder());
    definitions.Write("SM4 left_batdet.txt",
                      TempFolder::ReadBytes(DEFINITIONS + "alder12_batdet.txt"));
    definitions.Write("pip45_batcall.txt",
                      TempFolder::ReadBytes(DEFINITIONS + "pip45_batcall.txt"));
    Replace(dir.File("meadow_activity.txt"), "detector = alder12 8", "detector = \"SM4 left\" 8");
    const OneRun one(definitions.Folder(), dir.Folder(), "meadow_activity.txt");
    EXPECT_EQ(one.messages.m_Shown, Messages{});

    const std::string expected = ExpectedResults(EXPECTED + "meadow_actdens_theory.txt");
    const std::string output = dir.Read("meadow_actdens.txt");
    EXPECT_EQ(output.substr(0, output.find('\n') + 1), "detector = \"SM4 left\"  8.00     \r\n");
    EXPECT_EQ(output.substr(output.find('\n')), expected.substr(expected.find('\n')));

    SKtextfile results;
    ASSERT_TRUE(results.OpenRead(dir.File("meadow_actdens.txt")));
    ASSERT_TRUE(results.NextLine());
    EXPECT_EQ(results.m_Kind, LINE_ASSIGNMENT);
    EXPECT_EQ(results.m_Texts, (std::vector<std::string>{"detector", "SM4 left", ""}));
    EXPECT_EQ(results.m_Numbers[2], 8.0);
}

TEST(BatchRun, NoQuestionWithoutADirectionTable)
{
    TempFolder dir;
    CopyFolder(SURVEY, dir.Folder());
    Replace(dir.File("meadow_activity.txt"), "detector = alder12 8", "detector = fieldmic16");
    const OneRun one(DEFINITIONS, dir.Folder(), "meadow_activity.txt");
    EXPECT_TRUE(one.messages.m_Shown.empty());
    EXPECT_TRUE(one.host.m_Asked.empty());
    const std::string output = dir.Read("meadow_actdens.txt");
    EXPECT_EQ(output.substr(0, 32), "detector = fieldmic16  10.0     ");
    EXPECT_NE(output.find("\r\nthreshold =  76.0     \r\n"), std::string::npos);
    EXPECT_NE(output.find("\r\nshape = theory\r\n"), std::string::npos);
    EXPECT_EQ(CountLines(output), 26);
}

// The run's summary, the results read back and the table count one night
// for one evening's recording, whatever date lines the activity file has;
// and the results and the table both say what made them.
TEST(BatchRun, NightsAndProvenanceAgreeEverywhere)
{
    TempFolder dir;
    CopyFolder(SURVEY, dir.Folder());
    // A logger that starts a new date at midnight.
    Replace(dir.File("meadow_activity.txt"), "0:15 0:45 2", "date = 2023/06/15\r\n0:15 0:45 2");
    MessageRecorder messages;
    TestHost host;
    RunRequest request;
    request.activityFile = dir.File("meadow_activity.txt");
    request.definitions = DEFINITIONS;
    request.shape = RunShape::THEORY;
    request.writeTable = true;
    request.programVersion = "9.9";
    request.band.m_SigmaLevel = 1.5;
    request.band.m_SigmaThreshold = 0;
    const RunReport report = RunSurvey(request, host);
    ASSERT_EQ(messages.m_Shown, Messages{});
    EXPECT_EQ(report.summary.Nights(), 2);
    EXPECT_EQ(report.summary.Periods(), 13);

    const std::string output = dir.Read("meadow_actdens.txt");
    EXPECT_NE(output.find("\r\nshape = theory\r\n; made by Trelvane 9.9; options: shape=theory "
                          "sigma_level=1.5 sigma_threshold=0\r\n"
                          "date = 2023/06/14\r\n"),
              std::string::npos)
        << output;
    SurveyResults results;
    ASSERT_TRUE(ReadSurveyResults(dir.File("meadow_actdens.txt"), results));
    EXPECT_TRUE(results.LooksWritten());
    EXPECT_EQ(GroupByNight(results).size(), 2u);
    EXPECT_EQ(results.m_Provenance.version, "9.9");
    // The band's sigmas come back as the run used them.
    BandSettings band;
    ASSERT_TRUE(RecordedBand(results.m_Provenance, band));
    EXPECT_EQ(band.m_SigmaLevel, 1.5);
    EXPECT_EQ(band.m_SigmaThreshold, 0.0);

    // The night and the provenance columns close every row, and a table
    // written from the results file read back ends its rows the same way.
    const auto lastThree = [](const std::string& table) {
        std::vector<std::string> ends;
        std::size_t start = 0;
        for (std::size_t end; (end = table.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            // night is column 23; program and options the last two
            std::vector<std::string> fields;
            for (std::size_t from = start;;) {
                const std::size_t comma = table.find(',', from);
                if (comma == std::string::npos || comma > end) {
                    fields.push_back(table.substr(from, end - from));
                    break;
                }
                fields.push_back(table.substr(from, comma - from));
                from = comma + 1;
            }
            ends.push_back(fields.size() < 32 ? std::string()
                                              : fields[23] + "," + fields[30] + "," + fields[31]);
        }
        return ends;
    };
    const std::vector<std::string> ends = lastThree(dir.Read("meadow_actdens.csv"));
    ASSERT_EQ(ends.size(), 14u);
    EXPECT_EQ(ends[0], "night,program,options");
    for (std::size_t i = 1; i < ends.size(); ++i)
        EXPECT_EQ(ends[i], std::string(i <= 7 ? "2023-06-14" : "2023-06-15") +
                               ",Trelvane 9.9,shape=theory sigma_level=1.5 sigma_threshold=0");
    ASSERT_TRUE(WriteResultsTable(results, dir.File("again.csv")));
    EXPECT_EQ(lastThree(dir.Read("again.csv")), ends);
}

} // namespace
