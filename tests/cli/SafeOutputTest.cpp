#include "cli/CliRunner.h"
#include "files/ReplacingFile.h"
#include "survey/SurveyFixture.h"
#include "support/ExpectedResults.h"

#include "Version.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string DEFINITIONS = std::string(TRELVANE_SAMPLES) + "definitions";
const std::string SURVEY = std::string(TRELVANE_SAMPLES) + "survey/";
const std::string EXPECTED = std::string(TRELVANE_TEST_DATA) + "survey/expected/";

// Names in the folder that are temporary files of the program.
std::vector<std::string> Temporaries(const TempFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 13 && name.compare(name.size() - 13, 13, ".trelvane-tmp") == 0)
            names.push_back(name);
    }
    return names;
}

// Runs the commands at the same time, each with its own stderr, and gives
// back each one's exit status.
std::vector<int> RunAtOnce(const std::vector<std::vector<std::string>>& commands,
                           const TempFolder& scratch)
{
    std::string script;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        std::string command = ShellQuote(TRELVANE_CLI);
        for (const std::string& arg : commands[i])
            command += " " + ShellQuote(arg);
        const std::string n = std::to_string(i);
        script += "( " + command + " 2>" + ShellQuote(scratch.File("err" + n)) + "; echo $? >" +
                  ShellQuote(scratch.File("status" + n)) + " ) & ";
    }
    script += "wait";
    static_cast<void>(std::system(("sh -c " + ShellQuote(script)).c_str()));
    std::vector<int> statuses;
    for (std::size_t i = 0; i < commands.size(); ++i)
        statuses.push_back(std::atoi(scratch.Read("status" + std::to_string(i)).c_str()));
    return statuses;
}

// A good result is kept when a re-run fails on an input, wherever in the
// inputs the fault lies: both files are checked whole before the results
// file is touched.
TEST(CliSafeOutput, AFailedRerunLosesNothing)
{
    const std::string first =
        ExpectedResults(EXPECTED + "meadow_actdens_detector.txt", TRELVANE_VERSION);
    const auto weather = [](std::string text) {
        return [text](const TempFolder& dir) { dir.Write("meadow_weather.txt", text); };
    };
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> setup;
        const char* err;
        std::string output = ""; // "": the first run's results, untouched
    };
    const Case cases[] = {
        {"no weather file",
         [](const TempFolder& dir) { fs::remove(dir.File("meadow_weather.txt")); },
         "trelvane: meadow_weather.txt: Cannot open Weather File\n"
         "trelvane: meadow_weather.txt: Cannot load weather file\n"},
        {"empty weather file", weather(""),
         "trelvane: meadow_weather.txt: No data found\n"
         "trelvane: meadow_weather.txt: Cannot load weather file\n"},
        {"weather file with a date that does not exist", weather("2023/02/30 21:00 17.2 68\r\n"),
         "trelvane: meadow_weather.txt:1: Cannot parse data (expected YYYY/MM/DD HH:MM temperature "
         "humidity; ISO dates with - are not read here)\n"
         "trelvane: meadow_weather.txt: Cannot load weather file\n"},
        {"weather file that is a FIFO",
         [](const TempFolder& dir) {
             fs::remove(dir.File("meadow_weather.txt"));
             ASSERT_EQ(mkfifo(dir.File("meadow_weather.txt").c_str(), 0600), 0);
         },
         "trelvane: meadow_weather.txt: Cannot open Weather File (a FIFO, not a file)\n"
         "trelvane: meadow_weather.txt: Cannot load weather file\n"},
        {"weather ends between the nights",
         [](const TempFolder& dir) {
             const std::string text = dir.Read("meadow_weather.txt");
             dir.Write("meadow_weather.txt", text.substr(0, text.find("; logger read out")));
         },
         "trelvane: meadow_activity.txt:18: Cannot find weather data (period 2023/06/15 21:50 to "
         "22:20; the weather file covers 2023/06/14 21:00 to 2023/06/15 01:30)\n"},
        {"a typo on the last activity line",
         [](const TempFolder& dir) {
             dir.Write("meadow_activity.txt",
                       dir.Read("meadow_activity.txt") + "00:50 01:20 5 5\r\n");
         },
         "trelvane: meadow_activity.txt:24: Invalid data line\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        CopyFolder(SURVEY, dir.Folder());
        const std::vector<std::string> run{"run", "meadow_activity.txt", "--definitions",
                                           DEFINITIONS};
        ASSERT_EQ(RunCli(run, dir.Folder()).status, 0);
        c.setup(dir);
        const CliResult again = RunCli(run, dir.Folder());
        EXPECT_EQ(again.status, 1);
        EXPECT_EQ(again.err, c.err);
        EXPECT_EQ(dir.Read("meadow_actdens.txt"), c.output.empty() ? first : c.output);
        EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
    }
}

// Two runs on one survey at once, each with its own shape: each writes a
// whole file, and the file left is one of the two, never a mixture.
TEST(CliSafeOutput, RunsAtOnceEachWriteAWholeFile)
{
    const std::string theory =
        ExpectedResults(EXPECTED + "meadow_actdens_theory.txt", TRELVANE_VERSION);
    const std::string detector =
        ExpectedResults(EXPECTED + "meadow_actdens_detector.txt", TRELVANE_VERSION);
    TempFolder dir;
    TempFolder scratch;
    CopyFolder(SURVEY, dir.Folder());
    const std::string activity = dir.File("meadow_activity.txt");
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const std::vector<int> statuses =
            RunAtOnce({{"run", activity, "--definitions", DEFINITIONS, "--shape", "theory"},
                       {"run", activity, "--definitions", DEFINITIONS, "--shape", "detector"}},
                      scratch);
        EXPECT_EQ(statuses, (std::vector<int>{0, 0}));
        EXPECT_EQ(scratch.Read("err0") + scratch.Read("err1"), "");
        const std::string left = dir.Read("meadow_actdens.txt");
        EXPECT_TRUE(left == theory || left == detector) << left;
        EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
    }
}

// Two new calls saved under one name at once: the definition on disk is
// always one of them whole, and a link planted at the old fixed temporary
// name is never written through.
TEST(CliSafeOutput, NewCallsSavedAtOnceEachWriteAWholeDefinition)
{
    TempFolder defs;
    TempFolder scratch;
    const std::string victim = defs.Write("victim.txt", "precious\n");
    fs::create_symlink(victim, defs.Path() / "Pip_batcall.txt.new");
    const std::vector<std::string> near = {
        "newcall",           "--dmax", "20", "--frequency", "40", "--name", "Pip", "--definitions",
        defs.Path().string()};
    const std::vector<std::string> far = {
        "newcall",           "--dmax", "30", "--frequency", "40", "--name", "Pip", "--definitions",
        defs.Path().string()};
    // Each whole definition, with its comments, as a save on its own writes it.
    const auto savedAlone = [](std::vector<std::string> args) {
        TempFolder once;
        args.back() = once.Path().string();
        EXPECT_EQ(RunCli(args).status, 0);
        return once.Read("Pip_batcall.txt");
    };
    const std::string nearText = savedAlone(near);
    const std::string farText = savedAlone(far);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const std::vector<int> statuses = RunAtOnce({near, far}, scratch);
        EXPECT_EQ(statuses, (std::vector<int>{0, 0}));
        const std::string left = defs.Read("Pip_batcall.txt");
        EXPECT_TRUE(left == nearText || left == farText) << left;
        EXPECT_EQ(defs.Read("victim.txt"), "precious\n");
        EXPECT_EQ(Temporaries(defs), std::vector<std::string>{});
    }
}

// A temporary file left by a run that was killed is removed by the next run
// in that folder once it is clearly stale; a young one may be another run's.
TEST(CliSafeOutput, TheNextRunRemovesAKilledRunsTemporaryFile)
{
    TempFolder dir;
    CopyFolder(SURVEY, dir.Folder());
    const pid_t killed = fork();
    if (killed == 0)
        _exit(0);
    ASSERT_EQ(waitpid(killed, nullptr, 0), killed);
    const std::string stale =
        dir.Write(ReplacingFile::TemporaryName("meadow_actdens.txt", killed, "deadbeef"), "half");
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const std::string young =
        ReplacingFile::TemporaryName("meadow_actdens.txt", killed, "cafef00d");
    dir.Write(young, "another run's");
    const CliResult r =
        RunCli({"run", "meadow_activity.txt", "--definitions", DEFINITIONS}, dir.Folder());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{young});
}

// Runs trelvane-cli in `folder` with its standard output a pipe that nobody
// reads any more, as `| head -1` leaves it once it has its line; stderr goes
// to `err`. Gives the exit status, -1 when the program was ended by a signal.
int RunWithClosedOutput(const std::vector<std::string>& args, const std::string& folder,
                        const std::string& err)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -2;
    close(pipeEnds[0]);
    const pid_t child = fork();
    if (child == 0) {
        const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errFile < 0 || dup2(pipeEnds[1], 1) < 0 || dup2(errFile, 2) < 0 ||
            chdir(folder.c_str()) != 0)
            _exit(99);
        std::vector<char*> argv{const_cast<char*>(TRELVANE_CLI)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(TRELVANE_CLI, argv.data());
        _exit(98);
    }
    close(pipeEnds[1]);
    int raw = 0;
    if (child < 0 || waitpid(child, &raw, 0) != child)
        return -2;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The sample survey's results as a plain run in its own folder writes
// them; empty when that run fails.
std::string SampleResults()
{
    TempFolder reference;
    CopyFolder(SURVEY, reference.Folder());
    if (RunCli({"run", "meadow_activity.txt", "--definitions", DEFINITIONS}, reference.Folder())
            .status != 0)
        return std::string();
    return reference.Read("meadow_actdens.txt");
}

// A closed standard output ends the printing, not the batch: every survey
// is written whole, and the exit status says the output was cut.
TEST(CliSafeOutput, AClosedOutputStopsThePrintingNotTheRun)
{
    const std::string whole = SampleResults();
    ASSERT_FALSE(whole.empty());

    TempFolder dir;
    TempFolder scratch;
    std::vector<std::string> args{"run", "--verbose", "--jobs", "1", "--definitions", DEFINITIONS};
    for (const std::string base : {"s1", "s2", "s3", "s4"}) {
        fs::copy_file(SURVEY + "meadow_activity.txt", dir.File(base + "_activity.txt"));
        fs::copy_file(SURVEY + "meadow_weather.txt", dir.File(base + "_weather.txt"));
        args.push_back(base + "_activity.txt");
    }
    EXPECT_EQ(RunWithClosedOutput(args, dir.Folder(), scratch.File("err")), 1);
    EXPECT_EQ(scratch.Read("err"), "trelvane-cli: cannot write to standard output: Broken pipe\n");
    for (const std::string base : {"s1", "s2", "s3", "s4"})
        EXPECT_EQ(dir.Read(base + "_actdens.txt"), whole) << base;
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
}

// In a working folder deeper than PATH_MAX no full path can be opened:
// run works with the names as typed, as zone and newcall do.
TEST(CliSafeOutput, RunWorksInAFolderDeeperThanPathMax)
{
    const std::string whole = SampleResults();
    ASSERT_FALSE(whole.empty());

    TempFolder dir;
    const std::string step(250, 'd');
    std::string script = "cd " + ShellQuote(dir.Folder()) + " && for i in $(seq 20); do mkdir " +
                         step + " && cd " + step + " || exit 9; done && cp " + ShellQuote(SURVEY) +
                         "meadow_* . && " + ShellQuote(TRELVANE_CLI) +
                         " run meadow_activity.txt --definitions " + ShellQuote(DEFINITIONS) +
                         " 2>&1; echo \"status $?\"; cat meadow_actdens.txt; cd " +
                         ShellQuote(dir.Folder()) + " && rm -rf " + step;
    // bash: dash refuses to cd once the path passes PATH_MAX.
    FILE* shell = popen(("bash -c " + ShellQuote(script)).c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, shell)) > 0;)
        out.append(buffer, got);
    pclose(shell);
    EXPECT_EQ(out, "status 0\n" + whole);
}

} // namespace
