#include "survey/SurveyLock.h"

#include "survey/SurveyFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

// Every spelling of one results file shares one lock; other files do not.
TEST(SurveyLock, OneLockPerResultsFile)
{
    TempFolder dir;
    std::filesystem::create_directory(dir.File("site"));
    const std::string site = dir.File("site/");
#ifndef _WIN32
    std::filesystem::create_directory_symlink(dir.File("site"), dir.File("alias"));
    EXPECT_EQ(SurveyLock::LockPath(dir.File("alias/meadow_actdens.txt")),
              SurveyLock::LockPath(site + "meadow_actdens.txt"));
#endif
    EXPECT_EQ(SurveyLock::LockPath(site + "Meadow_ActDens.txt"),
              SurveyLock::LockPath(site + "meadow_actdens.txt"));
    EXPECT_NE(SurveyLock::LockPath(site + "hedge_actdens.txt"),
              SurveyLock::LockPath(site + "meadow_actdens.txt"));
    EXPECT_NE(SurveyLock::LockPath(dir.File("meadow_actdens.txt")),
              SurveyLock::LockPath(site + "meadow_actdens.txt"));
}

// A second run of the survey waits until the first lets go, however the
// first ends; its lock is released with it.
TEST(SurveyLock, SecondRunWaitsForTheFirst)
{
    TempFolder dir;
    const std::string results = dir.File("meadow_actdens.txt");
    std::atomic<bool> secondHolds{false};
    auto first = std::make_unique<SurveyLock>();
    ASSERT_TRUE(first->Acquire(results));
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
}
