#include "files/ReplacingFile.h"

#include "platform/PathUtil.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The fault FailNthCommitStep asked for, on this thread.
thread_local long long t_StepsToFault = 0;
thread_local bool t_EndProcess = false;

// Called before each step of a commit that touches the disk: true, with
// errno EIO, when this is the step to fail.
bool StepFails()
{
    if (t_StepsToFault <= 0 || --t_StepsToFault > 0)
        return false;
    if (t_EndProcess)
        std::_Exit(86);
    errno = EIO;
    return true;
}

#if defined(_WIN32)
// Windows refuses to replace a file that another program holds open without
// delete sharing: a viewer, a virus scanner or an indexer that reads the
// previous result for a moment. Such a hold is brief, so the rename is tried
// again for about a second before the save is reported as failed (the old
// file then stays as it was).
bool MoveIntoPlace(const std::string& from, const std::string& to)
{
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExA(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (attempt >= 50 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
            return false;
        Sleep(20);
    }
}
#endif

// A temporary name is TEMPORARY_START, the target's tag, the writer's
// process id and a random part, each in hex, and TEMPORARY_END:
//     .trv-0123456789abcdef-00001a2b-89abcdef.trelvane-tmp
// 52 characters whatever the target, so a target name that the file system
// takes always leaves room for its temporary name beside it.
const char* const TEMPORARY_START = ".trv-";
const char* const TEMPORARY_END = ".trelvane-tmp";
constexpr std::size_t TARGET_DIGITS = 16;
constexpr std::size_t WRITER_DIGITS = 8;
constexpr std::size_t RANDOM_DIGITS = 8;
// Fresh names tried before giving up: a clash needs the same random part.
constexpr int NAME_ATTEMPTS = 100;

std::size_t Length(const char* text)
{
    return std::char_traits<char>::length(text);
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

std::string Hex(std::uint64_t value, std::size_t digits)
{
    static const char hex[] = "0123456789abcdef";
    std::string text(digits, '0');
    for (std::size_t i = digits; i-- > 0; value >>= 4)
        text[i] = hex[value & 0xF];
    return text;
}

long ProcessId()
{
#if defined(_WIN32)
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

// The target's part of its temporary names: FNV-1a of its file name, so a
// sweep made for one target never looks at another's temporaries. Windows
// names one file in any letter case.
std::string TargetTag(const std::string& fileName)
{
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (char c : fileName) {
#if defined(_WIN32)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
#endif
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    }
    return Hex(hash, TARGET_DIGITS);
}

// Digits that no other writer picks: a random seed per process, a counter
// for the writers of this process and the clock, through the splitmix64
// finaliser. The process id is in the name beside them.
std::string RandomPart()
{
    static const std::uint64_t seed =
        (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t x =
        seed ^ (++counter * 0x9E3779B97F4A7C15ULL) ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return Hex(x, RANDOM_DIGITS);
}

// The parts of a temporary name; false for any other name.
bool SplitTemporaryName(const std::string& name, std::string& targetTag, long& writer)
{
    const std::size_t start = Length(TEMPORARY_START);
    const std::size_t end = Length(TEMPORARY_END);
    const std::size_t writerAt = start + TARGET_DIGITS + 1;
    const std::size_t randomAt = writerAt + WRITER_DIGITS + 1;
    if (name.size() != randomAt + RANDOM_DIGITS + end ||
        name.compare(0, start, TEMPORARY_START) != 0 ||
        name.compare(randomAt + RANDOM_DIGITS, end, TEMPORARY_END) != 0 ||
        name[writerAt - 1] != '-' || name[randomAt - 1] != '-')
        return false;
    for (std::size_t i = start; i < randomAt + RANDOM_DIGITS; ++i) {
        if (i != writerAt - 1 && i != randomAt - 1 && !IsHexDigit(name[i]))
            return false;
    }
    targetTag = name.substr(start, TARGET_DIGITS);
    writer = static_cast<long>(std::stoul(name.substr(writerAt, WRITER_DIGITS), nullptr, 16));
    return true;
}

// Is the process that recorded itself in a temporary name gone? Only a
// clear no counts: a process of another user, or an answer that cannot be
// had, may still be writing.
bool WriterIsGone(long writer)
{
#if defined(_WIN32)
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(writer));
    if (process == nullptr)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
#else
    return writer > 0 && kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH;
#endif
}

// The temporary names found in each folder, listed at the first file
// opened there by this process and handed to the writers of their targets.
// A folder is listed once per run, so writing many surveys in one folder
// takes time in proportion to their number.
struct FolderSweeps {
    std::mutex m_Lock;
    std::map<std::string, std::multimap<std::string, std::string>> m_Found; // folder: tag -> name
};

FolderSweeps& Sweeps()
{
    static FolderSweeps sweeps;
    return sweeps;
}

bool IsOldEnough(const fs::path& path)
{
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(path, ec);
    return !ec && fs::file_time_type::clock::now() - written > ReplacingFile::STALE_AGE;
}

#if defined(_WIN32)

// Folders and read-only files cannot be replaced; anything else can.
bool MayReplace(const std::string& target)
{
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

// Exclusive creation; others may read but not write. The file is opened
// without delete sharing, so nobody can remove it while it is written.
std::FILE* CreateExclusive(const std::string& path, const std::string& /*target*/, bool& exists)
{
    int fd = -1;
    const errno_t error =
        _sopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                 _SH_DENYWR, _S_IREAD | _S_IWRITE);
    exists = error == EEXIST;
    if (error != 0)
        return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
        _close(fd);
        DeleteFileA(path.c_str());
    }
    return file;
}

bool SyncToDisk(std::FILE* file)
{
    return _commit(_fileno(file)) == 0;
}

bool RenameOver(const std::string& from, const std::string& to)
{
    if (MoveIntoPlace(from, to))
        return true;
    errno = GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_SHARING_VIOLATION
                ? EACCES
                : EIO;
    return false;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// An open temporary file cannot be deleted, so a live writer's fails here.
void RemoveIfUnheld(const std::string& path)
{
    DeleteFileA(path.c_str());
}

#else

// Folders, devices, FIFOs and sockets are no files to replace; a
// write-protected file is refused as writing it in place would be. A link
// is replaced itself, whatever it points to.
bool MayReplace(const std::string& target)
{
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0)
        return errno != ENAMETOOLONG; // the reason is in errno
    if (S_ISLNK(info.st_mode))
        return true;
    return S_ISREG(info.st_mode) && access(target.c_str(), W_OK) == 0;
}

std::FILE* CreateExclusive(const std::string& path, const std::string& target, bool& exists)
{
    // O_EXCL never opens what is there, a link included.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    exists = fd < 0 && errno == EEXIST;
    if (fd < 0)
        return nullptr;
    // The mark of a live writer for RemoveStale, beside the process id in
    // the name; released when the process ends, however it ends.
    static_cast<void>(flock(fd, LOCK_EX | LOCK_NB));
    // The replaced file's permissions carry over to its new content.
    struct stat old {};
    if (lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        static_cast<void>(fchmod(fd, old.st_mode & 0777));
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        unlink(path.c_str());
        close(fd);
    }
    return file;
}

bool SyncToDisk(std::FILE* file)
{
    // A file system that cannot sync (EINVAL) has nothing more to give.
    return fsync(fileno(file)) == 0 || errno == EINVAL;
}

bool RenameOver(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// A link counts, whatever it points to.
bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Removed only while this process holds the lock its writer took, so a file
// still being written is never touched.
void RemoveIfUnheld(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {};
    struct stat named {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
        unlink(path.c_str());
    close(fd);
}

#endif

} // namespace

void FailNthCommitStep(long long n, bool endProcess)
{
    t_StepsToFault = n;
    t_EndProcess = endProcess;
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::IsTemporaryName(const std::string& fileName)
{
    std::string tag;
    long writer = 0;
    return SplitTemporaryName(fileName, tag, writer);
}

std::string ReplacingFile::TemporaryName(const std::string& targetFileName, long writer,
                                         const std::string& random)
{
    return TEMPORARY_START + TargetTag(targetFileName) + "-" +
           Hex(static_cast<std::uint64_t>(writer) & 0xFFFFFFFFULL, WRITER_DIGITS) + "-" +
           random.substr(0, RANDOM_DIGITS) + TEMPORARY_END;
}

void ReplacingFile::RemoveStale(const std::string& folder, const std::string& targetFileName)
{
    FolderSweeps& sweeps = Sweeps();
    std::vector<std::string> candidates;
    {
        const std::lock_guard<std::mutex> lock(sweeps.m_Lock);
        auto listed = sweeps.m_Found.find(folder);
        if (listed == sweeps.m_Found.end()) {
            listed =
                sweeps.m_Found.emplace(folder, std::multimap<std::string, std::string>()).first;
            std::error_code ec;
            fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
            for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
                const std::string name = it->path().filename().string();
                std::string tag;
                long writer = 0;
                if (SplitTemporaryName(name, tag, writer))
                    listed->second.emplace(tag, name);
            }
        }
        // Each is looked at once: what is kept now belongs to a live writer.
        const auto range = listed->second.equal_range(TargetTag(targetFileName));
        for (auto it = range.first; it != range.second; ++it)
            candidates.push_back(it->second);
        listed->second.erase(range.first, range.second);
    }
    for (const std::string& name : candidates) {
        std::string tag;
        long writer = 0;
        SplitTemporaryName(name, tag, writer);
        const std::string path = folder + name;
        std::error_code typeError;
        const fs::file_status status = fs::symlink_status(path, typeError);
        if (!typeError && fs::is_regular_file(status) && WriterIsGone(writer) && IsOldEnough(path))
            RemoveIfUnheld(path);
    }
}

bool ReplacingFile::Open(const std::string& target)
{
    if (m_Pending)
        return false;
    m_Target = target;
    m_Temporary.clear();
    m_Error = 0;
    const std::size_t nameStart = FileNameStart(target);
    errno = 0;
    if (target.find('\0') != std::string::npos || nameStart == target.size() ||
        !MayReplace(target)) {
        m_Error = errno == ENAMETOOLONG ? ENAMETOOLONG : 0;
        return false;
    }
    const std::string folder = target.substr(0, nameStart);
    const std::string name = target.substr(nameStart);
    RemoveStale(folder, name);

    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        const std::string temporary = folder + TemporaryName(name, ProcessId(), RandomPart());
        bool exists = false;
        m_File = CreateExclusive(temporary, target, exists);
        if (m_File != nullptr) {
            m_Temporary = temporary;
            m_Pending = true;
            return true;
        }
        m_Error = errno;
        if (!exists)
            return false;
    }
    return false;
}

std::string ReplacingFile::ErrorText() const
{
    return m_Error != 0 ? std::strerror(m_Error) : std::string();
}

bool ReplacingFile::Write(const char* data, std::size_t size)
{
    if (m_File == nullptr)
        return false;
    if (size > 0 && std::fwrite(data, 1, size, m_File) != size) {
        m_Error = errno;
        Discard();
        return false;
    }
    return true;
}

bool ReplacingFile::Commit()
{
    return Sync() && Place();
}

bool ReplacingFile::Sync()
{
    if (m_File == nullptr)
        return false;
    if (std::fflush(m_File) != 0 || std::ferror(m_File) || StepFails() || !SyncToDisk(m_File)) {
        m_Error = errno;
        Discard();
        return false;
    }
#if defined(_WIN32)
    // Windows renames no file that is open without delete sharing.
    const bool closed = std::fclose(m_File) == 0;
    m_File = nullptr;
    if (!closed) {
        m_Error = errno;
        Discard();
        return false;
    }
#endif
    return true;
}

bool ReplacingFile::Place()
{
    if (!m_Pending)
        return false;
    // On POSIX renamed while still open and locked, so no other run can
    // take it for stale in between. Everything is on the disk already:
    // closing cannot lose anything any more.
    if (StepFails() || !RenameOver(m_Temporary, m_Target)) {
        m_Error = errno;
        Discard();
        return false;
    }
    if (m_File != nullptr)
        std::fclose(m_File);
    m_File = nullptr;
    m_Pending = false;
    return true;
}

void ReplacingFile::Discard()
{
    if (!m_Pending)
        return;
#if defined(_WIN32)
    if (m_File != nullptr)
        std::fclose(m_File);
    DeleteFileA(m_Temporary.c_str());
#else
    // Removed while the lock is still held.
    unlink(m_Temporary.c_str());
    if (m_File != nullptr)
        std::fclose(m_File);
#endif
    m_File = nullptr;
    m_Pending = false;
}

namespace {

// A name beside `target` for a way back to its present content.
std::string AsideName(const std::string& target)
{
    return FolderOf(target) +
           ReplacingFile::TemporaryName(FileNameOf(target), ProcessId(), RandomPart());
}

// Keeps the present content of `target` under `aside` as well, so that it
// can take its place again: a second name for the same file where the file
// system has links, else a copy.
bool KeepWayBack(const std::string& target, const std::string& aside)
{
    if (StepFails())
        return false;
    std::error_code ec;
    fs::create_hard_link(fs::path(target), fs::path(aside), ec);
    if (!ec)
        return true;
    const fs::file_status status = fs::symlink_status(fs::path(target), ec);
    if (!ec && fs::is_symlink(status))
        fs::copy_symlink(fs::path(target), fs::path(aside), ec);
    else if (!ec && fs::is_regular_file(status))
        fs::copy_file(fs::path(target), fs::path(aside), ec);
    else if (!ec)
        ec = std::make_error_code(std::errc::operation_not_supported);
    if (ec)
        errno = ec.value();
    return !ec;
}

void Remove(const std::string& path)
{
    if (!path.empty())
        std::remove(path.c_str());
}

// Puts what was set aside back in its place; nothing when nothing was.
void PutBack(const std::string& aside, const std::string& target)
{
    if (!aside.empty())
        RenameOver(aside, target);
}

} // namespace

bool ReplacingFile::CommitTogether(ReplacingFile& main, ReplacingFile* companion,
                                   const ReplacingFile*& failed)
{
    // A step of `file` failed (its reason noted): everything of this
    // commit is undone and given up.
    const auto fail = [&](ReplacingFile& file) {
        failed = &file;
        main.Discard();
        if (companion)
            companion->Discard();
        return false;
    };
    const bool replacing = companion && companion->m_Pending;
    const std::string companionTarget = companion ? companion->m_Target : std::string();
    // The slow part first, the disk catching up: a kill meanwhile leaves
    // both old files as they were.
    if (!main.Sync())
        return fail(main);
    if (replacing && !companion->Sync())
        return fail(*companion);

    // The earlier companion is set aside under a temporary name: from here
    // on a kill leaves none rather than one beside results of another run.
    std::string companionAside;
    if (!companionTarget.empty() && Exists(companionTarget)) {
        companionAside = AsideName(companionTarget);
        if (StepFails() || !RenameOver(companionTarget, companionAside)) {
            companion->m_Error = errno;
            return fail(*companion);
        }
    }
    // A way back to the earlier main file, for a companion that cannot be
    // put in place after it.
    std::string mainAside;
    if (replacing && Exists(main.m_Target)) {
        mainAside = AsideName(main.m_Target);
        if (!KeepWayBack(main.m_Target, mainAside)) {
            main.m_Error = errno;
            PutBack(companionAside, companionTarget);
            return fail(main);
        }
    }
    if (!main.Place()) {
        failed = &main;
        if (companion)
            companion->Discard();
        Remove(mainAside);
        PutBack(companionAside, companionTarget);
        return false;
    }
    if (replacing && !companion->Place()) {
        failed = companion;
        if (mainAside.empty())
            Remove(main.m_Target); // there was none before
        else
            PutBack(mainAside, main.m_Target);
        PutBack(companionAside, companionTarget);
        return false;
    }
    Remove(mainAside);
    Remove(companionAside);
    return true;
}
