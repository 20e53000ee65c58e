#include "cli/CliRunner.h"
#include "survey/SurveyFixture.h"
#include "support/ExpectedResults.h"

#include "Version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string DEFINITIONS = std::string(TRELVANE_SAMPLES) + "definitions";
const std::string SURVEY = std::string(TRELVANE_SAMPLES) + "survey/";
const std::string EXPECTED = std::string(TRELVANE_TEST_DATA) + "survey/expected/";

TEST(CliRun, WritesTheSampleSurveyResults)
{
    struct Case {
        std::vector<std::string> options;
        const char* expected;
    };
    const Case cases[] = {
        // The detector's table where it has one, as the window's default answer.
        {{"--definitions", DEFINITIONS}, "meadow_actdens_detector.txt"},
        {{"--shape=auto", "--definitions", DEFINITIONS}, "meadow_actdens_detector.txt"},
        {{"--shape", "theory", "--definitions", DEFINITIONS + "/"}, "meadow_actdens_theory.txt"},
        // The question is answered, not printed.
        {{"--definitions=" + DEFINITIONS, "--shape=detector"}, "meadow_actdens_detector.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TempFolder dir;
        CopyFolder(SURVEY, dir.Folder());
        std::vector<std::string> args{"run", "meadow_activity.txt"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult r = RunCli(args, dir.Folder());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(dir.Read("meadow_actdens.txt"),
                  ExpectedResults(EXPECTED + c.expected, TRELVANE_VERSION));
    }
}

TEST(CliRun, DefinitionsDefaultToTheCurrentFolder)
{
    TempFolder dir;
    CopyFolder(SURVEY, dir.Folder());
    CopyFolder(DEFINITIONS, dir.Folder());
    std::filesystem::create_directory(dir.File("elsewhere"));
    const CliResult r = RunCli({"run", dir.File("meadow_activity.txt")}, dir.Folder());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.Read("meadow_actdens.txt"),
              ExpectedResults(EXPECTED + "meadow_actdens_detector.txt", TRELVANE_VERSION));

    // Run from another folder, the definitions are not found there.
    const CliResult other = RunCli({"run", dir.File("meadow_activity.txt")}, dir.File("elsewhere"));
    EXPECT_EQ(other.status, 1);
    // The message says which folder was searched, and the run's line names
    // the call.
    EXPECT_EQ(other.err, "trelvane: pip45_batcall.txt: Cannot open BatCall Definition File (no "
                         "pip45_batcall.txt in the current folder " +
                             dir.File("elsewhere") +
                             "/; it holds no _batcall.txt files)\n"
                             "trelvane: " +
                             dir.File("meadow_activity.txt") +
                             ":5: Cannot load bat call definition\n");
}

TEST(CliRun, EachFileRunsOnItsOwn)
{
    TempFolder dir;
    for (const char* survey : {"a", "b", "c"}) {
        std::filesystem::create_directory(dir.File(survey));
        CopyFolder(SURVEY, dir.File(survey));
    }
    // A failure after the activity file was opened must not keep the next
    // run from opening its own.
    std::filesystem::remove(dir.File("b/meadow_weather.txt"));
    const CliResult r =
        RunCli({"run", "a/meadow_activity.txt", "b/meadow_activity.txt", "missing_activity.txt",
                "c/meadow_activity.txt", "--definitions", DEFINITIONS},
               dir.Folder());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Each message names its survey, unless it names the activity file itself.
    EXPECT_EQ(
        r.err,
        "trelvane: b/meadow_weather.txt: Cannot open Weather File (survey b/meadow_activity.txt)\n"
        "trelvane: b/meadow_weather.txt: Cannot load weather file (survey b/meadow_activity.txt)\n"
        "trelvane: missing_activity.txt: Cannot open Activity File\n");
    const std::string expected =
        ExpectedResults(EXPECTED + "meadow_actdens_detector.txt", TRELVANE_VERSION);
    EXPECT_EQ(dir.Read("a/meadow_actdens.txt"), expected);
    EXPECT_EQ(dir.Read("c/meadow_actdens.txt"), expected);
}

void ReplaceIn(const std::string& path, const std::string& from, const std::string& to)
{
    std::string text = TempFolder::ReadBytes(path);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    TempFolder::WriteBytes(path, text);
}

// Bytes of the first `lines` lines of a text.
std::string FirstLines(const std::string& text, int lines)
{
    std::size_t at = 0;
    for (int i = 0; i < lines && at != std::string::npos; ++i)
        at = text.find('\n', at) + 1;
    return text.substr(0, at);
}

// Typing mistakes in the sample survey: each is refused with its message,
// where it stands, and no wrong number is written.
TEST(CliRun, MistakesAreNamedWhereTheyStand)
{
    struct Edit {
        const char* file; // in the survey folder, or "defs/..."
        const char* from;
        const char* to; // nullptr: the file ends before `from`
    };
    struct Case {
        const char* name;
        std::vector<Edit> edits;
        std::string err; // "DEFS/" stands for the definitions folder as given
        // Periods of the complete output written before the stop; -1: no
        // output file at all; 0: not even the first period.
        int periodsKept;
    };
    const Case cases[] = {
        {"a date that does not exist",
         {{"meadow_activity.txt", "date = 2023/06/14", "date = 2023/06/31"}},
         "trelvane: meadow_activity.txt:7: Invalid date value (expected YYYY/MM/DD)\n",
         -1},
        // Found before the results file is touched.
        {"a period ending at minute 60",
         {{"meadow_activity.txt", "22:45 23:15 6", "22:45 22:60 6"}},
         "trelvane: meadow_activity.txt:10: Invalid data line\n",
         -1},
        {"a decimal comma in a definition",
         {{"defs/pip45_batcall.txt", "amplitude = 166", "amplitude = 165,5"}},
         "trelvane: DEFS/pip45_batcall.txt:5: Invalid amplitude value\n"
         "trelvane: meadow_activity.txt:5: Cannot load bat call definition\n",
         -1},
        // The reading after the typo goes back in time: found before any
        // period is computed.
        {"a reading dated a year out",
         {{"meadow_weather.txt", "2023/06/14 23:30 13.1 84", "2024/06/14 23:30 13.1 84"}},
         "trelvane: meadow_weather.txt:10: Cannot parse data (expected YYYY/MM/DD HH:MM "
         "temperature humidity; ISO dates with - are not read here)\n"
         "trelvane: meadow_weather.txt: Cannot load weather file\n",
         0},
        {"a reading no weather can have",
         {{"meadow_weather.txt", "2023/06/14 23:30 13.1 84", "2023/06/14 23:30 13.1 840"}},
         "trelvane: meadow_weather.txt:9: Invalid data line (expected YYYY/MM/DD HH:MM temperature "
         "humidity; ISO dates with - are not read here)\n"
         "trelvane: meadow_weather.txt: Cannot load weather file\n",
         -1},
        {"a logger in fog",
         {{"meadow_weather.txt", "21:30 16.4 71", "21:30 16.4 101"},
          {"meadow_weather.txt", "22:00 15.5 74", "22:00 15.5 101"},
          {"meadow_weather.txt", "22:30 14.6 78", "22:30 14.6 101"}},
         "trelvane: meadow_activity.txt:8: Cannot calculate volume (period 2023/06/14 21:45 to "
         "22:15; "
         "humidity 101 % is outside 0 to 100 %)\n",
         0},
        {"weather ending inside a period past midnight",
         {{"meadow_weather.txt", "2023/06/15 00:30 12.2 88", nullptr}},
         "trelvane: meadow_weather.txt: Incomplete - weather ends before activity (period "
         "2023/06/14 "
         "23:45 to 2023/06/15 00:15)\n"
         "trelvane: meadow_activity.txt:13: Cannot find weather data (period 2023/06/14 23:45 to "
         "2023/06/15 00:15; the weather file covers 2023/06/14 21:00 to 2023/06/15 00:00)\n",
         -1},
    };
    const std::string expected =
        ExpectedResults(EXPECTED + "meadow_actdens_detector.txt", TRELVANE_VERSION);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        CopyFolder(SURVEY, dir.Folder());
        std::filesystem::create_directory(dir.File("defs"));
        CopyFolder(DEFINITIONS, dir.File("defs"));
        for (const Edit& edit : c.edits) {
            if (edit.to) {
                ReplaceIn(dir.File(edit.file), edit.from, edit.to);
            } else {
                const std::string text = dir.Read(edit.file);
                dir.Write(edit.file, text.substr(0, text.find(edit.from)));
            }
        }

        const CliResult r =
            RunCli({"run", "meadow_activity.txt", "--definitions", "defs"}, dir.Folder());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        std::string err = c.err;
        for (std::size_t at; (at = err.find("DEFS/")) != std::string::npos;)
            err.replace(at, 5, "defs/");
        EXPECT_EQ(r.err, err);
        const std::string output = dir.Read("meadow_actdens.txt");
        if (c.periodsKept < 0) {
            EXPECT_FALSE(FileExists(dir.File("meadow_actdens.txt")));
        } else {
            // The periods before the stop as a complete run writes them, and
            // not one period more (after the header, the line that says what
            // made the file and the date).
            const std::string kept = FirstLines(expected, 12 + c.periodsKept);
            if (c.periodsKept > 0) {
                EXPECT_EQ(output.substr(0, kept.size()), kept);
            }
            EXPECT_EQ(output.find(FirstLines(expected, 13 + c.periodsKept).substr(kept.size())),
                      std::string::npos);
        }
    }
}

// The sample survey under another base name in a folder.
void CopySurveyAs(const std::string& folder, const std::string& base)
{
    std::filesystem::copy_file(SURVEY + "meadow_activity.txt", folder + base + "_activity.txt");
    std::filesystem::copy_file(SURVEY + "meadow_weather.txt", folder + base + "_weather.txt");
}

// A folder runs every activity file in it, in name order, on as many threads
// as asked: each output as the file run alone would write it, the messages
// of each survey together and in the order of the files, whichever survey
// finishes first.
TEST(CliRun, FoldersRunEverySurveyOnEveryCore)
{
    TempFolder dir;
    std::filesystem::create_directory(dir.File("site"));
    const std::string site = dir.File("site") + "/";
    for (const char* base : {"d", "a", "c", "b"})
        CopySurveyAs(site, base);
    TempFolder::WriteBytes(site + "notes.txt", "not a survey\r\n");
    std::filesystem::create_directory(site + "old_activity.txt"); // a folder, not a survey
    // b stops before its first period, c after two periods: both long before a
    // and d have finished.
    std::filesystem::remove(site + "b_weather.txt");
    for (const char* reading : {"22:30 14.6 78", "23:00 13.9 81", "23:30 13.1 84"})
        ReplaceIn(site + "c_weather.txt", reading, std::string(reading, 11) + "101");
    const std::string expected =
        ExpectedResults(EXPECTED + "meadow_actdens_detector.txt", TRELVANE_VERSION);
    const std::string messages =
        "trelvane: site/b_weather.txt: Cannot open Weather File (survey site/b_activity.txt)\n"
        "trelvane: site/b_weather.txt: Cannot load weather file (survey site/b_activity.txt)\n"
        "trelvane: site/c_activity.txt:10: Cannot calculate volume (period 2023/06/14 22:45 to "
        "23:15; "
        "humidity 101 % is outside 0 to 100 %)\n";
    for (const char* jobs : {"1", "2", "3", "16"}) {
        SCOPED_TRACE(jobs);
        const CliResult r =
            RunCli({"run", "site", "--jobs", jobs, "--definitions", DEFINITIONS}, dir.Folder());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, messages);
        EXPECT_EQ(TempFolder::ReadBytes(site + "a_actdens.txt"), expected);
        EXPECT_EQ(TempFolder::ReadBytes(site + "d_actdens.txt"), expected);
    }
    // c alone writes what it wrote among the others.
    const std::string cAmongOthers = TempFolder::ReadBytes(site + "c_actdens.txt");
    const CliResult alone =
        RunCli({"run", "site/c_activity.txt", "--definitions", DEFINITIONS}, dir.Folder());
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(TempFolder::ReadBytes(site + "c_actdens.txt"), cAmongOthers);

    // The default is every core; a survey named twice (by its folder and by
    // itself) runs twice, one run after the other, and writes the same.
    std::filesystem::remove(site + "c_activity.txt");
    std::filesystem::remove(site + "b_activity.txt");
    const CliResult twice =
        RunCli({"run", "site/", "site/a_activity.txt", "--definitions", DEFINITIONS}, dir.Folder());
    EXPECT_EQ(twice.status, 0) << twice.err;
    EXPECT_EQ(twice.err, "");
    EXPECT_EQ(TempFolder::ReadBytes(site + "a_actdens.txt"), expected);
}

TEST(CliRun, JobsAndFoldersThatCannotRun)
{
    TempFolder dir;
    std::filesystem::create_directory(dir.File("empty"));
    struct Case {
        std::vector<std::string> args;
        const char* problem;
    };
    const Case cases[] = {
        {{"run", "x_activity.txt", "--jobs", "0"},
         "--jobs must be a whole number from 1 to 1024, not '0'"},
        {{"run", "x_activity.txt", "--jobs=1.5"},
         "--jobs must be a whole number from 1 to 1024, not '1.5'"},
        {{"run", "x_activity.txt", "--jobs", "all"},
         "--jobs must be a whole number from 1 to 1024, not 'all'"},
        {{"run", "x_activity.txt", "--jobs"}, "--jobs needs a value"},
        {{"run", "empty"}, "no activity file in the folder 'empty'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const CliResult r = RunCli(c.args, dir.Folder());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(
            r.err.rfind(std::string("trelvane-cli: ") + c.problem + "\nusage: trelvane-cli run", 0),
            0u)
            << r.err;
    }
}

// A run that succeeds prints nothing on stdout; --verbose names each file
// written as the user named its folder, and --quiet changes no result.
TEST(CliRun, VerboseNamesEachOutputWritten)
{
    TempFolder dir;
    std::filesystem::create_directory(dir.File("a"));
    CopyFolder(SURVEY, dir.File("a"));
    const std::vector<std::string> surveys = {"a/meadow_activity.txt", "missing_activity.txt",
                                              "--definitions", DEFINITIONS};
    struct Case {
        std::vector<std::string> options;
        const char* out;
    };
    const Case cases[] = {
        {{}, ""},
        {{"--quiet"}, ""},
        // The missing survey writes nothing.
        {{"--verbose"}, "a/meadow_actdens.txt\n"},
        {{"--verbose", "--quiet"}, "a/meadow_actdens.txt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        std::vector<std::string> args{"run"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), surveys.begin(), surveys.end());
        const CliResult r = RunCli(args, dir.Folder());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "trelvane: missing_activity.txt: Cannot open Activity File\n");
        EXPECT_EQ(dir.Read("a/meadow_actdens.txt"),
                  ExpectedResults(EXPECTED + "meadow_actdens_detector.txt", TRELVANE_VERSION));
    }
}

// Two names of one survey in different letters would write one results
// file, the second replacing the first.
TEST(CliRun, NamesDifferingOnlyInLetterCaseAreRefused)
{
    TempFolder dir;
    const CliResult r = RunCli(
        {"run", "Hedge_activity.txt", "hedge_activity.txt", "--definitions", "defs"}, dir.Folder());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(
        r.err.rfind("trelvane-cli: 'Hedge_activity.txt' and 'hedge_activity.txt' differ only in "
                    "letter case and would write one results file\nusage: trelvane-cli run",
                    0),
        0u)
        << r.err;

    // In different folders they are two surveys.
    std::filesystem::create_directory(dir.File("a"));
    std::filesystem::create_directory(dir.File("b"));
    CopyFolder(SURVEY, dir.File("a"));
    CopyFolder(SURVEY, dir.File("b"));
    std::filesystem::rename(dir.File("b/meadow_activity.txt"), dir.File("b/Meadow_activity.txt"));
    const CliResult two = RunCli(
        {"run", "a/meadow_activity.txt", "b/Meadow_activity.txt", "--definitions", DEFINITIONS},
        dir.Folder());
    EXPECT_EQ(two.status, 0) << two.err;

    // The results file decides, not the spelling: through a link to the
    // folder, two files of one survey are still found; one file named twice
    // runs twice; a name that merely holds the suffix is another survey.
    const std::string survey = TempFolder::ReadBytes(SURVEY + "meadow_activity.txt");
    const std::string weather = TempFolder::ReadBytes(SURVEY + "meadow_weather.txt");
    for (const char* base : {"c/Hedge", "c/hedge", "c/x", "c/x_activity.txt"}) {
        std::filesystem::create_directories(dir.File("c"));
        dir.Write(std::string(base) + "_activity.txt", survey);
        dir.Write(std::string(base) + "_weather.txt", weather);
    }
    std::filesystem::create_directory_symlink(".", dir.File("c/alias"));
    // Two names of one activity file (hard links): each finds the weather
    // file of its own name, so they are two surveys of one results file;
    // with one weather file as well they are one survey named twice.
    std::filesystem::create_directories(dir.File("d"));
    dir.Write("d/Pond_activity.txt", survey);
    std::filesystem::create_hard_link(dir.File("d/Pond_activity.txt"),
                                      dir.File("d/pond_activity.txt"));
    dir.Write("d/Pond_weather.txt", weather);
    dir.Write("d/pond_weather.txt", weather + "2023/06/16 03:00 11 90\r\n");
    std::filesystem::create_directories(dir.File("e"));
    dir.Write("e/Pond_activity.txt", survey);
    std::filesystem::create_hard_link(dir.File("e/Pond_activity.txt"),
                                      dir.File("e/pond_activity.txt"));
    dir.Write("e/Pond_weather.txt", weather);
    std::filesystem::create_hard_link(dir.File("e/Pond_weather.txt"),
                                      dir.File("e/pond_weather.txt"));
    struct Case {
        std::vector<std::string> files;
        int status;
    };
    const Case cases[] = {
        {{"c/alias/Hedge_activity.txt", "c/hedge_activity.txt"}, 2},
        {{"c/alias/hedge_activity.txt", "c/hedge_activity.txt"}, 0},
        {{"c/x_activity.txt", "c/x_activity.txt_activity.txt"}, 0},
        {{"d/Pond_activity.txt", "d/pond_activity.txt"}, 2},
        {{"e/Pond_activity.txt", "e/pond_activity.txt"}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"run", "--quiet", "--definitions", DEFINITIONS};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const CliResult r = RunCli(args, dir.Folder());
        EXPECT_EQ(r.status, c.status) << c.files[0] << "\n" << r.err;
    }
    EXPECT_TRUE(FileExists(dir.File("c/x_activity.txt_actdens.txt")));
}

TEST(CliRun, UsageErrors)
{
    const std::vector<std::vector<std::string>> cases = {
        {"run"},
        {"run", "--definitions", "defs"},
        {"run", "x_activity.txt", "--definitions"},
        {"run", "x_activity.txt", "--shape", "sideways"},
        {"run", "x_activity.txt", "--shape"},
        {"run", "x_activity.txt", "--colour", "red"},
        {"run", "x_activity.txt", "--verbose=yes"},
        {"run", "x_activity.txt", "--quiet=1"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: trelvane-cli run ACTIVITY_FILE|FOLDER..."), std::string::npos)
            << r.err;
    }
}

} // namespace
