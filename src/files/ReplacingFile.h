#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

// A file that takes the place of its target only once it is complete.
//
// Results go to a temporary file in the target's folder, under a fresh name
// created exclusively (an existing file or link of that name is never opened,
// let alone followed), and Commit renames it over the target in one step. So
// whatever happens, the target holds either its old content or the whole new
// one: a run that fails, is killed or runs out of disk half-way never leaves
// a shortened file that looks complete, and two writers at once each leave a
// complete file, the last to commit winning. A link planted at the target is
// replaced, not written through.
//
// Temporary names are ".trv-<target tag>-<writer>-<random>.trelvane-tmp",
// the parts in hex: the tag of the target's file name, the process id of the
// writer. They are hidden on POSIX, never matched by the definition lists or
// the survey file names, of one short length whatever the target, and say
// whose they are, so that one left by a killed run is removed by the next
// Open of the same target (see RemoveStale), and nothing else ever is.
class ReplacingFile {
public:
    ReplacingFile() = default;
    // An open file that was not committed is discarded.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Starts the new content of `target`. False, with nothing created, while
    // a file is open, when the target is a folder, a device or another
    // special file, or a write-protected file (as writing it in place would
    // have been refused), or when the folder takes no new file.
    // Removes the stale temporary files of this program in the folder first.
    bool Open(const std::string& target);

    // A new content is started and neither committed nor discarded.
    bool IsOpen() const { return m_Pending; }

    // The buffered stream of the open file, for writers that format into it;
    // nullptr when none is open. A writer that sees a failure on it must
    // Discard, never Commit.
    std::FILE* Stream() const { return m_File; }

    // Appends bytes. A failed write discards the file (what is on disk could
    // only be torn) and gives false; so does a write when none is open.
    bool Write(const char* data, std::size_t size);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }

    // Flushes the file to the disk and renames it over the target. False when
    // nothing is open or any step fails: the target is then as it was and
    // the temporary file is gone.
    bool Commit();

    // Puts the new content of `main` in place together with the change
    // beside it that belongs to it: `companion`'s new content when it is
    // open, or else, when it has a target, the removal of that target (a
    // file that would no longer agree with the new main file); nullptr for
    // none. Everything is flushed to the disk first. After a failure at any
    // step both targets are as they were, and false comes back with
    // `failed` the file whose step failed (its ErrorText says why). After a
    // kill at any instant, the main target holds its old or its new
    // content, and the companion's target the same run's, or nothing.
    static bool CommitTogether(ReplacingFile& main, ReplacingFile* companion,
                               const ReplacingFile*& failed);

    // Closes and removes the temporary file; the target stays as it was.
    // Nothing happens when no file is open.
    void Discard();

    // The target of the open (or last opened) file, and its temporary file.
    const std::string& Target() const { return m_Target; }
    const std::string& TemporaryPath() const { return m_Temporary; }

    // Why the last Open or Commit failed, as the system says it ("File
    // name too long"); empty when it gave no reason.
    std::string ErrorText() const;

    // Is this file name one of the temporary names above?
    static bool IsTemporaryName(const std::string& fileName);
    // The temporary name for a target's file name, written by process
    // `writer`, with the random part's first 8 hex digits.
    static std::string TemporaryName(const std::string& targetFileName, long writer,
                                     const std::string& random);

    // Removes the temporary files made for the target `targetFileName` in
    // `folder` (a folder text ending with the path separator, or empty for
    // the current folder) whose writer has ended, that no writer holds and
    // that were last written more than STALE_AGE ago. A live writer holds
    // its file (a lock on POSIX, the open file itself on Windows, which
    // cannot be deleted while open), so a run that works for hours on a
    // large survey keeps its file. The folder is listed at its first sweep
    // in this process only: a later sweep there takes the names of that
    // listing, so a run writing thousands of files in one folder does not
    // list it for each.
    static void RemoveStale(const std::string& folder, const std::string& targetFileName);
    static constexpr std::chrono::minutes STALE_AGE{5};

private:
    // Flushes the new content to the disk; the file stays ready to be put
    // in place. False after discarding it.
    bool Sync();
    // Renames the synced file over the target. False after discarding it.
    bool Place();

    std::FILE* m_File = nullptr; // closed once synced on Windows, which renames no open file
    bool m_Pending = false;      // the temporary file is there, neither placed nor dropped
    std::string m_Target;
    std::string m_Temporary;
    int m_Error = 0; // errno of the last failure, 0 for none known
};

// For tests, which cannot make a disk fail on cue: the n-th step of the
// commits from this call on (1 for the next), counted on the calling thread,
// fails as a disk fault would (EIO); or, with `endProcess`, the process ends
// there at once with status 86, as if killed. The steps are each flush to
// the disk, each rename and each link or copy kept as a way back. 0 turns it
// off.
void FailNthCommitStep(long long n, bool endProcess = false);
