// The end of a run, where the results file and the table beside it take
// their places: whatever fails there, whenever the run is killed or
// signalled, the two never come from different runs and an earlier pair is
// never lost to a failed run.

#include "files/ReplacingFile.h"
#include "files/SKtextfile.h"
#include "platform/MessageRecorder.h"
#include "survey/BatchRun.h"
#include "survey/SurveyFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

const std::string DEFINITIONS = std::string(TRELVANE_SAMPLES) + "definitions/";
const std::string SURVEY = std::string(TRELVANE_SAMPLES) + "survey/";

const std::string OLD_RESULTS = "old results\r\n";
const std::string OLD_TABLE = "old,table\r\n";

// Every reading from the second day on at 105 %: read, but refused by the
// formulas, so the run stops part-way and its results say why.
void SpoilSecondNight(const TempFolder& dir)
{
    std::istringstream weather(dir.Read("meadow_weather.txt"));
    std::string spoilt;
    bool secondDay = false;
    for (std::string line; std::getline(weather, line);) {
        secondDay = secondDay || line.rfind("2023/06/15", 0) == 0;
        if (secondDay)
            line = line.substr(0, line.find_last_of(' ')) + " 105\r";
        spoilt += line + "\n";
    }
    dir.Write("meadow_weather.txt", spoilt);
}

struct Scenario {
    const char* name;
    bool stops;       // a period cannot be calculated
    bool oldResults;  // an earlier results file is there
    bool oldTable;    // an earlier table is there
    bool askForTable; // the request asks for the table
};

const Scenario SCENARIOS[] = {
    {"results alone", false, true, false, false},
    {"both replaced", false, true, true, false},
    {"a first table", false, true, false, true},
    {"a first run", false, false, false, true},
    {"a stopped run removes the table", true, true, true, false},
};

// The survey of a scenario in `dir`, with the earlier files it names.
void Prepare(const TempFolder& dir, const Scenario& s)
{
    CopyFolder(SURVEY, dir.Folder());
    if (s.stops)
        SpoilSecondNight(dir);
    if (s.oldResults)
        dir.Write("meadow_actdens.txt", OLD_RESULTS);
    if (s.oldTable)
        dir.Write("meadow_actdens.csv", OLD_TABLE);
}

RunReport RunScenario(const TempFolder& dir, const Scenario& s)
{
    TestHost host;
    return RunOn(dir.File("meadow_activity.txt"), DEFINITIONS, host, RunShape::THEORY,
                 s.askForTable);
}

// A file's bytes, or "(none)" when it is not there.
std::string BytesOrNone(const TempFolder& dir, const char* name)
{
    return FileExists(dir.File(name)) ? dir.Read(name) : std::string("(none)");
}

// What a run leaves: the results, the table and any other file.
struct Left {
    std::string results;
    std::string table;
    std::vector<std::string> others;
};

Left WhatIsLeft(const TempFolder& dir)
{
    Left left{BytesOrNone(dir, "meadow_actdens.txt"), BytesOrNone(dir, "meadow_actdens.csv"), {}};
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("meadow_", 0) != 0)
            left.others.push_back(name);
    }
    return left;
}

// What the scenario leaves when nothing goes wrong.
Left Reference(const Scenario& s)
{
    TempFolder dir;
    Prepare(dir, s);
    const MessageRecorder quiet;
    RunScenario(dir, s);
    return WhatIsLeft(dir);
}

Left Earlier(const Scenario& s)
{
    return {s.oldResults ? OLD_RESULTS : "(none)", s.oldTable ? OLD_TABLE : "(none)", {}};
}

// A fault at each step of the end (each flush to the disk, each rename, the
// way back kept for the results) leaves both earlier files as they were,
// byte for byte, and says which file failed and why.
TEST(RunCommit, AFaultAtAnyStepLeavesBothEarlierFiles)
{
    for (const Scenario& s : SCENARIOS) {
        SCOPED_TRACE(s.name);
        const Left reference = Reference(s);
        ASSERT_NE(reference.results, "(none)");
        int faults = 0;
        for (long long step = 1;; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            ASSERT_LT(step, 20) << "the end has a handful of steps";
            TempFolder dir;
            Prepare(dir, s);
            MessageRecorder messages;
            FailNthCommitStep(step);
            const RunReport report = RunScenario(dir, s);
            FailNthCommitStep(0);
            const Left left = WhatIsLeft(dir);
            EXPECT_EQ(left.others, std::vector<std::string>{}) << "no temporary file left";
            const bool faulted = report.summary.GetOutcome() == RunSummary::FAILED;
            if (!faulted) {
                // The fault would have come after the last step.
                EXPECT_EQ(left.results, reference.results);
                EXPECT_EQ(left.table, reference.table);
                break;
            }
            ++faults;
            EXPECT_EQ(left.results, Earlier(s).results);
            EXPECT_EQ(left.table, Earlier(s).table);
            EXPECT_TRUE(report.written.empty());
            ASSERT_FALSE(messages.m_Shown.empty());
            const std::string& last = messages.m_Shown.back();
            const MessageLocation& where = messages.m_Locations.back();
            if (last == "Cannot output data") {
                EXPECT_EQ(where.m_File, dir.File("meadow_actdens.txt"));
            } else {
                EXPECT_EQ(last, "Cannot write CSV file");
                EXPECT_EQ(where.m_File, dir.File("meadow_actdens.csv"));
            }
            EXPECT_EQ(where.m_Reason, std::strerror(EIO));
        }
        // Flush, set aside and put in place at least, for every file.
        EXPECT_GE(faults, s.stops ? 3 : (s.askForTable || s.oldTable ? 4 : 2));
    }
}

#ifndef _WIN32
// Runs the scenario in a child process that ends at once, as if killed,
// at the commit step `step`; false when the run got past its last step.
bool KilledAt(const TempFolder& dir, const Scenario& s, long long step)
{
    const pid_t child = fork();
    if (child == 0) {
        const MessageRecorder quiet;
        FailNthCommitStep(step, true);
        RunScenario(dir, s);
        std::_Exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status) == 86;
}

// A kill at any instant of the end leaves results and table of one run:
// both earlier, both new, or the results with no table beside them.
TEST(RunCommit, AKillAtAnyStepLeavesResultsAndTableOfOneRun)
{
    for (const Scenario& s : SCENARIOS) {
        SCOPED_TRACE(s.name);
        const Left reference = Reference(s);
        const Left earlier = Earlier(s);
        for (long long step = 1;; ++step) {
            SCOPED_TRACE("killed at step " + std::to_string(step));
            ASSERT_LT(step, 20);
            TempFolder dir;
            Prepare(dir, s);
            const bool killed = KilledAt(dir, s, step);
            const Left left = WhatIsLeft(dir);
            if (left.results == earlier.results) {
                EXPECT_TRUE(left.table == earlier.table || left.table == "(none)") << left.table;
            } else {
                EXPECT_EQ(left.results, reference.results);
                EXPECT_TRUE(left.table == reference.table || left.table == "(none)") << left.table;
            }
            if (!killed) {
                EXPECT_EQ(left.table, reference.table);
                break;
            }
        }
    }
}

// Ctrl-C (SIGINT) or a request to end (SIGTERM), while the inputs are
// checked or while the results are written, ends the run as a failed one:
// the earlier files stay as they were, no temporary file is left, and the
// program then ends by the signal.
TEST(RunCommit, ASignalLeavesTheEarlierFiles)
{
    // Raises the signal at the given report of the run's work.
    class SignallingHost final : public RunHost {
    public:
        SignallingHost(int signal, long long at) : m_Signal(signal), m_At(at) {}
        bool UseDetectorTable(const std::string&) override { return false; }
        bool ReportWork(double) override
        {
            if (++m_Reports == m_At)
                std::raise(m_Signal);
            return true;
        }

    private:
        int m_Signal;
        long long m_At;
        long long m_Reports = 0;
    };
    const Scenario& s = SCENARIOS[1];
    // 13 periods: reports 1 to 13 while checking, 14 to 26 while writing.
    for (const int signal : {SIGINT, SIGTERM}) {
        for (const long long at : {1, 13, 14, 26}) {
            SCOPED_TRACE(std::to_string(signal) + " at report " + std::to_string(at));
            TempFolder dir;
            Prepare(dir, s);
            const pid_t child = fork();
            if (child == 0) {
                std::signal(signal, SIG_DFL);
                MessageRecorder messages;
                SignallingHost host(signal, at);
                RunRequest request;
                request.activityFile = dir.File("meadow_activity.txt");
                request.definitions = DEFINITIONS;
                const RunReport report = RunSurvey(request, host);
                // Not reached: the signal is raised again as the run returns.
                std::_Exit(report.summary.GetOutcome() == RunSummary::CANCELLED ? 3 : 4);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            const Left left = WhatIsLeft(dir);
            EXPECT_EQ(left.results, OLD_RESULTS);
            EXPECT_EQ(left.table, OLD_TABLE);
            EXPECT_EQ(left.others, std::vector<std::string>{});
        }
    }
}
#endif

// The inputs are read once: a read that fails, or a file changed while the
// results are written, after the inputs were checked cannot touch what the
// check read; the results are those of the inputs as checked.
TEST(RunCommit, InputsChangedAfterTheCheckChangeNothing)
{
    // Spoils both inputs as the writing begins.
    class EditingHost final : public RunHost {
    public:
        explicit EditingHost(const TempFolder& dir) : m_Dir(dir) {}
        bool UseDetectorTable(const std::string&) override { return false; }
        bool ReportWork(double share) override
        {
            if (share > 0.5 && !m_Edited) {
                m_Edited = true;
                m_Dir.Write("meadow_activity.txt", "elevation = oops\r\n");
                fs::remove(m_Dir.File("meadow_weather.txt"));
                FailNthRead(1);
            }
            return true;
        }

    private:
        const TempFolder& m_Dir;
        bool m_Edited = false;
    };
    const Scenario& s = SCENARIOS[1];
    const Left reference = Reference(s);
    TempFolder dir;
    Prepare(dir, s);
    MessageRecorder messages;
    EditingHost host(dir);
    RunRequest request;
    request.activityFile = dir.File("meadow_activity.txt");
    request.definitions = DEFINITIONS;
    request.shape = RunShape::THEORY;
    const RunReport report = RunSurvey(request, host);
    FailNthRead(0);
    EXPECT_EQ(messages.m_Shown, std::vector<std::string>{});
    EXPECT_EQ(report.summary.GetOutcome(), RunSummary::COMPLETED);
    const Left left = WhatIsLeft(dir);
    EXPECT_EQ(left.results, reference.results);
    EXPECT_EQ(left.table, reference.table);
}

} // namespace
