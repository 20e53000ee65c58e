#include "survey/SurveyLock.h"

#include "platform/MessageRecorder.h"
#include "survey/BatchRun.h"
#include "survey/SurveyFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

const std::chrono::milliseconds SHORT_WAIT{150};

// Nothing but the survey's own files: no lock file is left behind.
bool HoldsLockFile(const TempFolder& dir)
{
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string().find("trelvane-lock") != std::string::npos)
            return true;
    return false;
}

} // namespace

// The lock lies beside the survey, one for every spelling of its results
// file, through a link to its folder too; other surveys have their own.
TEST(SurveyLock, OneLockPerResultsFileBesideIt)
{
    TempFolder dir;
    std::filesystem::create_directory(dir.File("site"));
    const std::string site = dir.File("site/");
    const std::string lock = SurveyLock::LockPath(site + "meadow_actdens.txt");
    EXPECT_EQ(lock.rfind(site, 0), 0u) << lock;
    EXPECT_EQ(SurveyLock::LockPath(site + "Meadow_ActDens.txt"), lock);
    EXPECT_NE(SurveyLock::LockPath(site + "hedge_actdens.txt"), lock);

    SurveyLock first;
    ASSERT_TRUE(first.Acquire(site + "meadow_actdens.txt"));
    SurveyLock other;
    EXPECT_TRUE(other.Acquire(site + "hedge_actdens.txt", SHORT_WAIT));
    const MessageRecorder messages;
    SurveyLock second;
    EXPECT_FALSE(second.Acquire(site + "MEADOW_actdens.txt", SHORT_WAIT));
#ifndef _WIN32
    std::filesystem::create_directory_symlink(dir.File("site"), dir.File("alias"));
    EXPECT_FALSE(second.Acquire(dir.File("alias/meadow_actdens.txt"), SHORT_WAIT));
#endif
}

// A second run of the survey waits until the first lets go, however the
// first ends; the lock file goes with the last of them.
TEST(SurveyLock, SecondRunWaitsForTheFirst)
{
    TempFolder dir;
    const std::string results = dir.File("meadow_actdens.txt");
    std::atomic<bool> secondHolds{false};
    auto first = std::make_unique<SurveyLock>();
    ASSERT_TRUE(first->Acquire(results));
    EXPECT_TRUE(HoldsLockFile(dir));
    std::thread second([&] {
        SurveyLock lock;
        EXPECT_TRUE(lock.Acquire(dir.File("MEADOW_actdens.txt")));
        secondHolds = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(secondHolds) << "the second run went on while the first held the lock";
    first.reset();
    second.join();
    EXPECT_TRUE(secondHolds);
    EXPECT_FALSE(HoldsLockFile(dir)) << "a lock file left behind";
}

// A lock that is not let go within the wait is not taken: the run says so
// and does not go on.
TEST(SurveyLock, HeldLockStopsTheRunWithAMessage)
{
    TempFolder dir;
    const std::string results = dir.File("meadow_actdens.txt");
    SurveyLock holder;
    ASSERT_TRUE(holder.Acquire(results));
    const MessageRecorder messages;
    SurveyLock late;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(late.Acquire(results, SHORT_WAIT));
    EXPECT_GE(std::chrono::steady_clock::now() - start, SHORT_WAIT);
    ASSERT_EQ(messages.m_Shown, std::vector<std::string>{"Cannot lock survey"});
    EXPECT_EQ(messages.m_Locations[0].m_File, SurveyLock::LockPath(results));
    EXPECT_NE(messages.m_Locations[0].m_Reason.find("another run"), std::string::npos)
        << messages.m_Locations[0].m_Reason;
}

#ifndef _WIN32

namespace {

// Answers No, the one question of the run.
struct NoTable final : public RunHost {
    bool UseDetectorTable(const std::string&) override { return false; }
};

} // namespace

// Something planted at the lock's name is refused at once, never followed,
// waited on or changed, and the run stops there with the earlier results
// as they were.
TEST(SurveyLock, AnythingButAFileAtItsNameIsRefused)
{
    const struct {
        const char* what;
        const char* reason;
    } cases[] = {
        {"link to a file", "a link stands at its name"},
        {"dangling link", "a link stands at its name"},
        {"FIFO", "something other than a file stands at its name"},
        {"folder", "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        CopyFolder(TRELVANE_SAMPLES "survey", dir.Folder());
        dir.Write("meadow_actdens.txt", "earlier results\r\n");
        dir.Write("victim.txt", "not the lock's\n");
        const std::string lock = SurveyLock::LockPath(dir.File("meadow_actdens.txt"));
        const std::string what = c.what;
        if (what == "link to a file")
            std::filesystem::create_symlink(dir.File("victim.txt"), lock);
        else if (what == "dangling link")
            std::filesystem::create_symlink(dir.File("made-through-the-link"), lock);
        else if (what == "FIFO")
            ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(lock);

        MessageRecorder messages;
        RunRequest request;
        request.activityFile = dir.File("meadow_activity.txt");
        request.definitions = TRELVANE_SAMPLES "definitions/";
        NoTable host;
        RunSurvey(request, host);
        ASSERT_EQ(messages.m_Shown, std::vector<std::string>{"Cannot lock survey"});
        EXPECT_EQ(messages.m_Locations[0].m_File, lock);
        EXPECT_EQ(messages.m_Locations[0].m_Reason, c.reason);
        EXPECT_EQ(dir.Read("meadow_actdens.txt"), "earlier results\r\n");
        EXPECT_EQ(dir.Read("victim.txt"), "not the lock's\n");
        EXPECT_FALSE(FileExists(dir.File("made-through-the-link")));
        std::error_code ec;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(lock, ec)))
            << "what was planted is left to its owner";
    }
}

// The lock file is readable by its maker alone, so nobody else can open it
// to hold it.
TEST(SurveyLock, OnlyItsMakerCanOpenIt)
{
    TempFolder dir;
    const mode_t old = umask(0);
    SurveyLock lock;
    const bool taken = lock.Acquire(dir.File("meadow_actdens.txt"));
    umask(old);
    ASSERT_TRUE(taken);
    struct stat info {};
    ASSERT_EQ(stat(SurveyLock::LockPath(dir.File("meadow_actdens.txt")).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

#endif
