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
// Temporary names are ".<target name>.<16 hex digits>.trelvane-tmp": hidden
// on POSIX, never matched by the definition lists or the survey file names,
// and recognisable, so that one left by a killed run is removed by the next
// Open in that folder (see Open).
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

    bool IsOpen() const { return m_File != nullptr; }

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

    // Closes and removes the temporary file; the target stays as it was.
    // Nothing happens when no file is open.
    void Discard();

    // The target of the open (or last opened) file, and its temporary file.
    const std::string& Target() const { return m_Target; }
    const std::string& TemporaryPath() const { return m_Temporary; }

    // Is this file name one of the temporary names above?
    static bool IsTemporaryName(const std::string& fileName);

    // Removes the temporary files of this program in `folder` (a folder text
    // ending with the path separator, or empty for the current folder) that
    // were last written more than STALE_AGE ago and that no writer holds.
    // A live writer holds its file (a lock on POSIX, the open file itself on
    // Windows, which cannot be deleted while open), so a run that works for
    // hours on a large survey keeps its file. The age only covers the
    // instant between a writer creating its file and taking hold of it.
    static void RemoveStale(const std::string& folder);
    static constexpr std::chrono::minutes STALE_AGE{5};

private:
    std::FILE* m_File = nullptr;
    std::string m_Target;
    std::string m_Temporary;
};
