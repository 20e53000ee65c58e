#include "files/ReplacingFile.h"

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Every name in the folder, sorted.
Names Entries(const TempFolder& folder)
{
    Names names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A temporary name of the program's pattern, for a file another run left.
std::string LeftOver(const std::string& target, const char* tag = "0123456789abcdef")
{
    return "." + target + "." + tag + ".trelvane-tmp";
}

void MakeOld(const std::string& path)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - ReplacingFile::STALE_AGE -
                                  std::chrono::minutes(1));
}

TEST(ReplacingFile, TheTargetChangesOnlyAtCommitAndWhole)
{
    TempFolder folder;
    const std::string target = folder.Write("out.txt", "old\r\n");
    ReplacingFile file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Write("new\r\n"));
    EXPECT_EQ(folder.Read("out.txt"), "old\r\n") << "nothing is seen before the commit";
    const std::string temporary = fs::path(file.TemporaryPath()).filename().string();
    EXPECT_TRUE(ReplacingFile::IsTemporaryName(temporary)) << temporary;
    EXPECT_EQ(temporary.rfind(".out.txt.", 0), 0u) << temporary;
    EXPECT_EQ(Entries(folder), (Names{temporary, "out.txt"}));
    ASSERT_TRUE(file.Commit());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(folder.Read("out.txt"), "new\r\n");
    EXPECT_EQ(Entries(folder), Names{"out.txt"});
    EXPECT_FALSE(file.Commit()) << "nothing open";
    EXPECT_FALSE(file.Write("late"));

    // Given up, explicitly or by going out of scope: the target stays.
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Write("abandoned"));
    file.Discard();
    {
        ReplacingFile unfinished;
        ASSERT_TRUE(unfinished.Open(target));
        ASSERT_TRUE(unfinished.Write("abandoned"));
    }
    EXPECT_EQ(folder.Read("out.txt"), "new\r\n");
    EXPECT_EQ(Entries(folder), Names{"out.txt"});

    // A new file in an empty folder.
    ASSERT_TRUE(file.Open(folder.File("fresh.txt")));
    EXPECT_FALSE(file.Open(folder.File("second.txt"))) << "one file at a time";
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(folder.Read("fresh.txt"), "");
}

TEST(ReplacingFile, RefusesWhatIsNoFileToReplace)
{
    TempFolder folder;
    fs::create_directory(folder.Path() / "folder.txt");
    const std::string refused[] = {
        folder.File("folder.txt"),
        folder.File("missing/x.txt"),
        folder.Folder(),
        std::string("x.txt\0.bak", 10),
#if !defined(_WIN32)
        "/dev/null",
#endif
    };
    for (const std::string& target : refused) {
        ReplacingFile file;
        EXPECT_FALSE(file.Open(target)) << target;
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(Entries(folder), Names{"folder.txt"}) << "no temporary file left";
}

#if !defined(_WIN32)
TEST(ReplacingFile, APlantedLinkIsReplacedNeverFollowed)
{
    TempFolder folder;
    const std::string victim = folder.Write("victim.txt", "precious\r\n");
    fs::create_symlink(victim, folder.Path() / "out.txt");
    // The fixed temporary name of earlier versions, planted in advance.
    fs::create_symlink(victim, folder.Path() / "out.txt.new");
    ReplacingFile file;
    ASSERT_TRUE(file.Open(folder.File("out.txt")));
    ASSERT_TRUE(file.Write("result\r\n"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(folder.Read("victim.txt"), "precious\r\n");
    EXPECT_FALSE(fs::is_symlink(folder.Path() / "out.txt"));
    EXPECT_EQ(folder.Read("out.txt"), "result\r\n");
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "out.txt.new"));
}
#endif

TEST(ReplacingFile, WritersAtOnceEachLeaveACompleteFile)
{
    TempFolder folder;
    const std::string target = folder.File("shared.txt");
    // Large enough to take many buffer flushes, so that a torn or mixed file
    // would show.
    const std::string contents[] = {std::string(200000, 'a'), std::string(150000, 'b')};
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            const std::string seen = TempFolder::ReadBytes(target);
            if (!seen.empty() && seen != contents[0] && seen != contents[1])
                ++torn;
        }
    });
    std::vector<std::thread> writers;
    std::atomic<int> failed{0};
    for (const std::string& content : contents) {
        writers.emplace_back([&] {
            for (int i = 0; i < 30; ++i) {
                ReplacingFile file;
                if (!file.Open(target) || !file.Write(content) || !file.Commit())
                    ++failed;
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    done = true;
    reader.join();
#if defined(_WIN32)
    // Windows cannot replace a file while the reader holds it open; a writer
    // that keeps meeting the reader gives up and leaves the previous file,
    // which is whole. Only torn files are a fault there.
    (void)failed;
#else
    EXPECT_EQ(failed, 0);
#endif
    EXPECT_EQ(torn, 0);
    const std::string last = folder.Read("shared.txt");
    EXPECT_TRUE(last == contents[0] || last == contents[1]);
    EXPECT_EQ(Entries(folder), Names{"shared.txt"});
}

TEST(ReplacingFile, TheNextRunRemovesStaleTemporaryFilesOnly)
{
    TempFolder folder;
    const std::string stale = folder.Write(LeftOver("a_actdens.txt"), "killed run");
    MakeOld(stale);
    const std::string young = LeftOver("a_actdens.txt", "fedcba9876543210");
    folder.Write(young, "a run that just started");
    // Not of the program's pattern: a user's file stays, however old.
    const std::string foreign[] = {".a_actdens.txt.0123456789abcdeX.trelvane-tmp",
                                   "a_actdens.txt.trelvane-tmp", ".x.0123.trelvane-tmp"};
    for (const std::string& name : foreign)
        MakeOld(folder.Write(name, "user's"));
    // A live writer that has not written for a long time keeps its file.
    // (Windows keeps it by the open file's sharing, and lets nobody age it.)
    ReplacingFile live;
    ASSERT_TRUE(live.Open(folder.File("b_actdens.txt")));
#if !defined(_WIN32)
    MakeOld(live.TemporaryPath());
#endif

    ReplacingFile next;
    ASSERT_TRUE(next.Open(folder.File("c_actdens.txt")));
    ASSERT_TRUE(next.Commit());
    Names expected = {young, "c_actdens.txt",
                      fs::path(live.TemporaryPath()).filename().string()};
    expected.insert(expected.end(), std::begin(foreign), std::end(foreign));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(folder), expected);
    ASSERT_TRUE(live.Commit());
}

#if !defined(_WIN32)
TEST(ReplacingFile, AKilledWriterLeavesTheOldFileAndItsTemporaryIsCleanedUpLater)
{
    TempFolder folder;
    const std::string target = folder.Write("out.txt", "old\r\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReplacingFile file;
        const bool written = file.Open(target) && file.Write(std::string(100000, 'x'));
        _exit(written ? 0 : 1); // no destructor, no commit: as if killed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(folder.Read("out.txt"), "old\r\n");
    Names left = Entries(folder);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_TRUE(ReplacingFile::IsTemporaryName(left[0])) << left[0];

    MakeOld(folder.File(left[0]));
    ReplacingFile next;
    ASSERT_TRUE(next.Open(target));
    next.Discard();
    EXPECT_EQ(Entries(folder), Names{"out.txt"});
}
#endif

#if defined(TRELVANE_HAS_FILE_SIZE_LIMIT)
TEST(ReplacingFile, AFullDiskLeavesTheOldFileAndNoTemporary)
{
    TempFolder folder;
    const std::string target = folder.Write("out.txt", "old\r\n");
    const FileSizeLimit full(1000);
    ReplacingFile file;
    ASSERT_TRUE(file.Open(target));
    // Buffered: the failure shows when the buffer is written, here or at
    // the commit.
    const bool written = file.Write(std::string(500, 'x')) && file.Write(std::string(600, 'y'));
    EXPECT_FALSE(written && file.Commit());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(folder.Read("out.txt"), "old\r\n");
    EXPECT_EQ(Entries(folder), Names{"out.txt"});
}
#endif

} // namespace
