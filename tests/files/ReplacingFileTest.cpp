/*
 * Checks that an output file is replaced in one step: text goes to a temporary file in the
 * target's folder, and the target keeps its old bytes until Commit puts the new ones in place. A
 * normal run calls Open, Write and then Commit, while Discard, the destructor or a failed step
 * drops the temporary and leaves the target alone. The tests judge this from outside, by reading
 * the target back and listing the folder with Entries, so a leftover file is noticed as well as
 * wrong contents. Forked processes, locks and changed file times stage writers that are dead, busy
 * or long silent, because these decide which leftovers a later run removes.
 */
#include "files/ReplacingFile.h"

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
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
    // The directory iterator gives no fixed order. After sorting, a name that begins with a dot
    // comes before one that begins with a letter, so the tests can expect the temporary first and
    // the target second.
    std::sort(names.begin(), names.end());
    return names;
}

#if !defined(_WIN32)
// The id of a process that has ended.
long EndedProcess()
{
    // The child leaves by _exit, which runs no exit handlers and flushes no copied buffers.
    // waitpid then reaps it; until that call it would linger as a zombie whose id still counts as
    // existing.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<long>(child);
}

// Sets the last write one minute further back than STALE_AGE, so that age no longer protects the
// file. Call it after the last write, which would make the file young again. It follows symbolic
// links and would age what they point to.
void MakeOld(const std::string& path)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - ReplacingFile::STALE_AGE -
                                  std::chrono::minutes(1));
}
#endif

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
    EXPECT_EQ(temporary.rfind(".trv-", 0), 0u) << temporary;
    EXPECT_EQ(temporary.size(), 52u) << temporary;
    // Both files are in the same folder while the writer is open, so the commit never has to move
    // data between file systems.
    EXPECT_EQ(Entries(folder), (Names{temporary, "out.txt"}));
    ASSERT_TRUE(file.Commit());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(folder.Read("out.txt"), "new\r\n");
    EXPECT_EQ(Entries(folder), Names{"out.txt"});
    // Commit closes the object, so a second Commit and a later Write are refused rather than
    // touching the finished file. The same object can still be opened again, as the next steps do.
    EXPECT_FALSE(file.Commit()) << "nothing open";
    EXPECT_FALSE(file.Write("late"));

    // Given up, explicitly or by going out of scope: the target stays.
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Write("abandoned"));
    file.Discard();
    {
        // The inner scope ends without Commit or Discard, so here the destructor has to remove the
        // temporary file.
        ReplacingFile unfinished;
        ASSERT_TRUE(unfinished.Open(target));
        ASSERT_TRUE(unfinished.Write("abandoned"));
    }
    EXPECT_EQ(folder.Read("out.txt"), "new\r\n");
    EXPECT_EQ(Entries(folder), Names{"out.txt"});

    // A new file in an empty folder.
    ASSERT_TRUE(file.Open(folder.File("fresh.txt")));
    // The refused Open must not disturb the file already open: the Commit that follows still
    // succeeds and creates fresh.txt.
    EXPECT_FALSE(file.Open(folder.File("second.txt"))) << "one file at a time";
    ASSERT_TRUE(file.Commit());
    // Committing without a single Write is valid and gives an empty file.
    EXPECT_EQ(folder.Read("fresh.txt"), "");
}

TEST(ReplacingFile, RefusesWhatIsNoFileToReplace)
{
    TempFolder folder;
    fs::create_directory(folder.Path() / "folder.txt");
    // The targets are an existing folder, a path whose parent is missing, the test folder itself,
    // a name with a NUL inside and a device. The explicit length 10 counts 5 characters, the NUL
    // and 4 more; without it the string would end at x.txt and be an ordinary, acceptable name.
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
    // Writing through this link would overwrite victim.txt. The commit has to put a regular file
    // where the link stood and leave the file it points to unchanged.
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
    // The second link is still there, so its name was neither used for the temporary nor tidied
    // away.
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
    // Shared between the threads without a lock, hence atomic. The main thread sets done, and the
    // reader polls it before each read.
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            const std::string seen = TempFolder::ReadBytes(target);
            // An empty read is not counted, because the target does not exist before the first
            // commit. Any other result has to equal one of the two contents in full; a mix or a
            // shortened copy counts as torn.
            if (!seen.empty() && seen != contents[0] && seen != contents[1])
                ++torn;
        }
    });
    std::vector<std::thread> writers;
    std::atomic<int> failed{0};
    for (const std::string& content : contents) {
        // The lambda refers to an element of contents, not to a copy made for one turn of the
        // loop. The array outlives the threads because they are joined below.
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
    // Set only after the writers are joined, so the reader keeps watching through all 60 attempts
    // to replace the file.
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
    // Either writer may commit last, so both contents are right, but nothing in between is.
    EXPECT_TRUE(last == contents[0] || last == contents[1]);
    EXPECT_EQ(Entries(folder), Names{"shared.txt"});
}

#if !defined(_WIN32)
// Only a temporary made for the same target by a writer that has ended, that
// nobody holds and that has not been written to for a while is removed;
// never a user's file, however much it looks like one.
TEST(ReplacingFile, TheNextRunRemovesOnlyItsTargetsStaleTemporaries)
{
    // One id belongs to a reaped child and the other to this very process, so the rows can differ
    // in whether the writer still runs while the rest of the name keeps its form.
    const long ended = EndedProcess();
    const long live = static_cast<long>(getpid());
    enum Kind { REGULAR, FOLDER, LINK, LOCKED };
    // m_Old says whether the file is aged past the limit, and m_Removed whether it has to be gone
    // after the next run.
    struct Case {
        const char* m_Title;
        std::string m_Name;
        Kind m_Kind;
        bool m_Old;
        bool m_Removed;
    };
    // The first row meets every condition for removal, and each later row fails at least one. The
    // last argument of TemporaryName differs from row to row; the first two rows share target and
    // process id, so without it they would be one file.
    const Case cases[] = {
        {"an ended writer's, for this target",
         ReplacingFile::TemporaryName("a_actdens.txt", ended, "00000001"), REGULAR, true, true},
        {"the same, written a moment ago",
         ReplacingFile::TemporaryName("a_actdens.txt", ended, "00000002"), REGULAR, false, false},
        {"an ended writer's, for another target",
         ReplacingFile::TemporaryName("b_actdens.txt", ended, "00000003"), REGULAR, true, false},
        {"a live writer's that holds no lock",
         ReplacingFile::TemporaryName("a_actdens.txt", live, "00000004"), REGULAR, true, false},
        {"held open with a lock", ReplacingFile::TemporaryName("a_actdens.txt", ended, "00000005"),
         LOCKED, true, false},
        {"a folder of the pattern",
         ReplacingFile::TemporaryName("a_actdens.txt", ended, "00000006"), FOLDER, true, false},
        {"a link of the pattern", ReplacingFile::TemporaryName("a_actdens.txt", ended, "00000007"),
         LINK, true, false},
        {"a user's look-alike", ".thesis.docx.0123456789abcdef.trelvane-tmp", REGULAR, true, false},
        {"the old form of the name", ".a_actdens.txt.0123456789abcdef.trelvane-tmp", REGULAR, true,
         false},
        {"one hex digit too many",
         ReplacingFile::TemporaryName("a_actdens.txt", ended, "00000008") + "0", REGULAR, true,
         false},
    };
    TempFolder folder;
    const std::string kept = folder.Write("kept.txt", "a user's file");
    // The descriptors stay open until the checks are done, since closing one would release its
    // lock.
    std::vector<int> held;
    for (const Case& c : cases) {
        const std::string path = folder.File(c.m_Name);
        if (c.m_Kind == FOLDER) {
            fs::create_directory(path);
        } else if (c.m_Kind == LINK) {
            fs::create_symlink(kept, path);
        } else {
            folder.Write(c.m_Name, "half");
            if (c.m_Kind == LOCKED) {
                held.push_back(open(path.c_str(), O_RDONLY | O_CLOEXEC));
                // An flock lock belongs to the open file, not to the process, so it also holds
                // against a second open made by this same process. With LOCK_NB the call fails at
                // once instead of waiting.
                ASSERT_EQ(flock(held.back(), LOCK_EX | LOCK_NB), 0);
            }
        }
        // Ageing comes after the file is written and locked. Links are left out because the time
        // would be set on kept.txt, the file they point to.
        if (c.m_Old && c.m_Kind != LINK)
            MakeOld(path);
    }

    ReplacingFile next;
    ASSERT_TRUE(next.Open(folder.File("a_actdens.txt")));
    ASSERT_TRUE(next.Commit());
    const Names left = Entries(folder);
    // Compares absence with the expectation in both directions: a stale file that stayed fails,
    // and so does a protected file that went.
    for (const Case& c : cases)
        EXPECT_EQ(std::find(left.begin(), left.end(), c.m_Name) == left.end(), c.m_Removed)
            << c.m_Title;
    EXPECT_EQ(folder.Read("kept.txt"), "a user's file");
    for (int fd : held)
        close(fd);
}
#endif

// A live writer that has not written for a long time keeps its file.
// (Windows keeps it by the open file's sharing, and lets nobody age it.)
TEST(ReplacingFile, ALiveWritersTemporaryIsKept)
{
    TempFolder folder;
    ReplacingFile live;
    ASSERT_TRUE(live.Open(folder.File("b_actdens.txt")));
#if !defined(_WIN32)
    // Makes the file old enough to be removed, so that it can only survive because its writer is
    // still alive.
    MakeOld(live.TemporaryPath());
#endif
    ReplacingFile next;
    ASSERT_TRUE(next.Open(folder.File("b_actdens.txt")));
    ASSERT_TRUE(next.Commit());
    EXPECT_EQ(Entries(folder),
              (Names{fs::path(live.TemporaryPath()).filename().string(), "b_actdens.txt"}));
    // The kept temporary is still usable: the older writer can commit even after another one has
    // replaced the same target.
    ASSERT_TRUE(live.Commit());
}

#if !defined(_WIN32)
// The temporary name is short whatever the target's, so every name the file
// system takes can be written; a longer one is refused with the reason.
TEST(ReplacingFile, NamesAsLongAsTheFileSystemTakes)
{
    TempFolder folder;
    // 243 letters and the 12 characters of the ending make 255, the longest name common file
    // systems take. One more letter, below, makes 256 and has to be refused.
    const std::string longest = std::string(255 - 12, 'n') + "_actdens.txt";
    ReplacingFile file;
    ASSERT_TRUE(file.Open(folder.File(longest))) << file.ErrorText();
    ASSERT_TRUE(file.Write("new\r\n"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Entries(folder), Names{longest});

    ReplacingFile tooLong;
    EXPECT_FALSE(tooLong.Open(folder.File("n" + longest)));
    // The reason is the system's own text for the error, and it can be read although Open failed
    // and nothing is open.
    EXPECT_EQ(tooLong.ErrorText(), std::strerror(ENAMETOOLONG));
    EXPECT_EQ(Entries(folder), Names{longest});
}

TEST(ReplacingFile, AKilledWriterLeavesTheOldFileAndItsTemporaryIsCleanedUpLater)
{
    TempFolder folder;
    const std::string target = folder.Write("out.txt", "old\r\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports by its exit status, because a failed check inside it would be recorded
    // only in its own copy of the test's memory.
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
    // Stops the test here if the temporary is missing, since left[0] would then be the target, or
    // nothing at all.
    ASSERT_EQ(left.size(), 2u);
    ASSERT_TRUE(ReplacingFile::IsTemporaryName(left[0])) << left[0];

    // The child has been reaped and its lock went with it, so the recent write is the last thing
    // that protects the file.
    MakeOld(folder.File(left[0]));
    ReplacingFile next;
    ASSERT_TRUE(next.Open(target));
    // The leftover goes although this run commits nothing, so cleaning up does not depend on a
    // successful replacement.
    next.Discard();
    EXPECT_EQ(Entries(folder), Names{"out.txt"});
}
#endif

#if defined(TRELVANE_HAS_FILE_SIZE_LIMIT)
TEST(ReplacingFile, AFullDiskLeavesTheOldFileAndNoTemporary)
{
    TempFolder folder;
    const std::string target = folder.Write("out.txt", "old\r\n");
    // Set after the old file is written. The first 500 characters fit under 1000, but both writes
    // together make 1100 and cannot.
    const FileSizeLimit full(1000);
    ReplacingFile file;
    ASSERT_TRUE(file.Open(target));
    // Buffered: the failure shows when the buffer is written, here or at
    // the commit.
    const bool written = file.Write(std::string(500, 'x')) && file.Write(std::string(600, 'y'));
    EXPECT_FALSE(written && file.Commit());
    // The object still exists here and Discard was not called, so the failed step itself has to
    // close the file and remove the temporary.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(folder.Read("out.txt"), "old\r\n");
    EXPECT_EQ(Entries(folder), Names{"out.txt"});
}
#endif

} // namespace
