#include "cli/CliRunner.h"
#include "survey/SurveyFixture.h"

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
        {{"--definitions", DEFINITIONS}, "meadow_actdens_theory.txt"},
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
        EXPECT_EQ(dir.Read("meadow_actdens.txt"), TempFolder::ReadBytes(EXPECTED + c.expected));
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
              TempFolder::ReadBytes(EXPECTED + "meadow_actdens_theory.txt"));

    // Run from another folder, the definitions are not found there.
    const CliResult other = RunCli({"run", dir.File("meadow_activity.txt")}, dir.File("elsewhere"));
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.err, "trelvane: Cannot open BatCall Definition File\n"
                         "trelvane: Cannot load bat call definition\n");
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
    const CliResult r = RunCli({"run", "a/meadow_activity.txt", "b/meadow_activity.txt",
                                "missing_activity.txt", "c/meadow_activity.txt", "--definitions",
                                DEFINITIONS},
                               dir.Folder());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "trelvane: Cannot open Weather File\n"
                     "trelvane: Cannot load weather file\n"
                     "trelvane: Cannot open Activity File\n");
    const std::string expected = TempFolder::ReadBytes(EXPECTED + "meadow_actdens_theory.txt");
    EXPECT_EQ(dir.Read("a/meadow_actdens.txt"), expected);
    EXPECT_EQ(dir.Read("c/meadow_actdens.txt"), expected);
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
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: trelvane-cli run ACTIVITY_FILE..."), std::string::npos) << r.err;
    }
}

} // namespace
