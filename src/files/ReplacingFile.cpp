#include "files/ReplacingFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
// Windows refuses to replace a file that another program holds open without
// delete sharing: a viewer, a virus scanner or an indexer that reads the
// previous result for a moment. Such a hold is brief, so the rename is tried
// again for about a second before the save is reported as failed (the old
// file then stays as it was).
bool MoveIntoPlace(const std::string& from, const std::string& to)
{
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (attempt >= 50 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
            return false;
        Sleep(20);
    }
}
#endif

const char* const TEMPORARY_END = ".trelvane-tmp";
constexpr std::size_t TAG_DIGITS = 16;
// Fresh names tried before giving up: a clash needs the same 64-bit tag.
constexpr int NAME_ATTEMPTS = 100;

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The folder part of a path with its separator, empty for a bare name.
std::size_t FileNameStart(const std::string& path)
{
#if defined(_WIN32)
    const std::size_t separator = path.find_last_of("\\/:");
#else
    const std::size_t separator = path.find_last_of('/');
#endif
    return separator == std::string::npos ? 0 : separator + 1;
}

long ProcessId()
{
#if defined(_WIN32)
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

// 16 hex digits that no other writer picks: a random seed per process,
// mixed with the process id, a counter for the writers of this process and
// the clock, through the splitmix64 finaliser.
std::string UniqueTag()
{
    static const std::uint64_t seed =
        (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t x = seed ^ (static_cast<std::uint64_t>(ProcessId()) << 40) ^
                      (++counter * 0x9E3779B97F4A7C15ULL) ^
                      static_cast<std::uint64_t>(
                          std::chrono::steady_clock::now().time_since_epoch().count());
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    x ^= x >> 31;
    static const char digits[] = "0123456789abcdef";
    std::string tag(TAG_DIGITS, '0');
    for (std::size_t i = 0; i < TAG_DIGITS; ++i, x >>= 4)
        tag[i] = digits[x & 0xF];
    return tag;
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
    const errno_t error = _sopen_s(&fd, path.c_str(),
                                   _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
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
        return true;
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
    // The mark of a live writer for RemoveStale; released when the process
    // ends, however it ends. A file system without locks still has the age.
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

// Removed only while this process holds the lock its writer took, so a file
// still being written is never touched.
void RemoveIfUnheld(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {};
    struct stat named {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 &&
        lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
        unlink(path.c_str());
    close(fd);
}

#endif

} // namespace

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::IsTemporaryName(const std::string& fileName)
{
    const std::size_t end = std::char_traits<char>::length(TEMPORARY_END);
    // "." + at least one character of the target's name + "." + tag + end
    if (fileName.size() < 1 + 1 + 1 + TAG_DIGITS + end || fileName[0] != '.' ||
        fileName.compare(fileName.size() - end, end, TEMPORARY_END) != 0)
        return false;
    const std::size_t tag = fileName.size() - end - TAG_DIGITS;
    if (fileName[tag - 1] != '.')
        return false;
    for (std::size_t i = tag; i < tag + TAG_DIGITS; ++i)
        if (!IsHexDigit(fileName[i]))
            return false;
    return true;
}

void ReplacingFile::RemoveStale(const std::string& folder)
{
    // Names first, removals after, so the listing never sees its own changes.
    std::vector<std::string> stale;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (IsTemporaryName(name) && it->is_regular_file(typeError) && !typeError &&
            !it->is_symlink(typeError) && IsOldEnough(it->path()))
            stale.push_back(folder + name);
    }
    for (const std::string& path : stale)
        RemoveIfUnheld(path);
}

bool ReplacingFile::Open(const std::string& target)
{
    if (m_File != nullptr)
        return false;
    m_Target = target;
    m_Temporary.clear();
    const std::size_t nameStart = FileNameStart(target);
    if (target.find('\0') != std::string::npos || nameStart == target.size() ||
        !MayReplace(target))
        return false;
    const std::string folder = target.substr(0, nameStart);
    RemoveStale(folder);

    const std::string stem = folder + "." + target.substr(nameStart) + ".";
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        const std::string temporary = stem + UniqueTag() + TEMPORARY_END;
        bool exists = false;
        m_File = CreateExclusive(temporary, target, exists);
        if (m_File != nullptr) {
            m_Temporary = temporary;
            return true;
        }
        if (!exists)
            return false;
    }
    return false;
}

bool ReplacingFile::Write(const char* data, std::size_t size)
{
    if (m_File == nullptr)
        return false;
    if (size > 0 && std::fwrite(data, 1, size, m_File) != size) {
        Discard();
        return false;
    }
    return true;
}

bool ReplacingFile::Commit()
{
    if (m_File == nullptr)
        return false;
    if (std::fflush(m_File) != 0 || std::ferror(m_File) || !SyncToDisk(m_File)) {
        Discard();
        return false;
    }
#if defined(_WIN32)
    // Windows renames no file that is open without delete sharing.
    const bool closed = std::fclose(m_File) == 0;
    m_File = nullptr;
    if (!closed || !MoveIntoPlace(m_Temporary, m_Target)) {
        DeleteFileA(m_Temporary.c_str());
        return false;
    }
#else
    // Renamed while still open and locked, so no other run can take it for
    // stale in between. Everything is on the disk already: closing cannot
    // lose anything any more.
    if (std::rename(m_Temporary.c_str(), m_Target.c_str()) != 0) {
        Discard();
        return false;
    }
    std::fclose(m_File);
    m_File = nullptr;
#endif
    return true;
}

void ReplacingFile::Discard()
{
    if (m_File == nullptr)
        return;
#if defined(_WIN32)
    std::fclose(m_File);
    DeleteFileA(m_Temporary.c_str());
#else
    // Removed while the lock is still held.
    unlink(m_Temporary.c_str());
    std::fclose(m_File);
#endif
    m_File = nullptr;
}
