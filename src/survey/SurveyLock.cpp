#include "survey/SurveyLock.h"

#include "files/LowerCase.h"
#include "platform/Messages.h"
#include "platform/PathUtil.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const char* const MSG_CANNOT_LOCK = "Cannot lock survey";
const char* const NOT_A_FILE = "something other than a file stands at its name";
const char* const A_LINK = "a link stands at its name";
// How often a waiting run looks again.
const std::chrono::milliseconds RETRY{20};

using Clock = std::chrono::steady_clock;

// FNV-1a: the same name on every build and every run, unlike std::hash.
uint64_t NameHash(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

bool Refuse(const std::string& path, const std::string& why)
{
    MessageLocation where(path);
    where.m_Reason = why;
    ShowMessage(MSG_CANNOT_LOCK, where);
    return false;
}

std::string HeldText(std::chrono::milliseconds waited)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
    return "another run of this survey still holds it after " +
           (seconds > 0 ? std::to_string(seconds) + " s" : std::to_string(waited.count()) + " ms");
}

} // namespace

std::string SurveyLock::LockPath(const std::string& resultsPath)
{
    const std::size_t nameStart = FileNameStart(resultsPath);
    char name[48];
    std::snprintf(
        name, sizeof name, ".trv-%016llx.trelvane-lock",
        static_cast<unsigned long long>(NameHash(LowerCase(resultsPath.substr(nameStart)))));
    return resultsPath.substr(0, nameStart) + name;
}

#ifdef _WIN32

namespace {

std::string SystemText(DWORD error)
{
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, text, sizeof text, nullptr);
    std::string why(text, length);
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == '.'))
        why.pop_back();
    return why.empty() ? "error " + std::to_string(error) : why;
}

} // namespace

bool SurveyLock::Acquire(const std::string& resultsPath, std::chrono::milliseconds waitLimit)
{
    Release();
    const std::string path = LockPath(resultsPath);
    const Clock::time_point deadline = Clock::now() + waitLimit;
    for (;;) {
        // The link itself is opened, never what it points to.
        HANDLE handle =
            CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // Refused while the last run's lock file is being removed: it is
            // gone as soon as the runs that still hold it open let go.
            const DWORD attributes = GetFileAttributesA(path.c_str());
            const bool folder = attributes != INVALID_FILE_ATTRIBUTES &&
                                (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (error == ERROR_ACCESS_DENIED && !folder && Clock::now() < deadline) {
                std::this_thread::sleep_for(RETRY);
                continue;
            }
            return Refuse(path, folder ? NOT_A_FILE : SystemText(error));
        }
        BY_HANDLE_FILE_INFORMATION info = {};
        if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
            const bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            CloseHandle(handle);
            return Refuse(path, link ? A_LINK : NOT_A_FILE);
        }
        OVERLAPPED whole = {};
        while (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                           &whole)) {
            if (Clock::now() >= deadline) {
                CloseHandle(handle);
                return Refuse(path, HeldText(waitLimit));
            }
            std::this_thread::sleep_for(RETRY);
        }
        m_Handle = handle;
        m_Path = path;
        return true;
    }
}

void SurveyLock::Release()
{
    if (m_Handle) {
        // Removed once every run that has it open has let go; until then
        // no run can open it anew, so a later run cannot lock a new file
        // while a waiting one locks this.
        FILE_DISPOSITION_INFO dispose = {};
        dispose.DeleteFile = TRUE;
        SetFileInformationByHandle(static_cast<HANDLE>(m_Handle), FileDispositionInfo, &dispose,
                                   sizeof dispose);
        CloseHandle(static_cast<HANDLE>(m_Handle)); // releases the lock
        m_Handle = nullptr;
    }
    m_Path.clear();
}

#else

bool SurveyLock::Acquire(const std::string& resultsPath, std::chrono::milliseconds waitLimit)
{
    Release();
    const std::string path = LockPath(resultsPath);
    const Clock::time_point deadline = Clock::now() + waitLimit;
    for (;;) {
        // O_NONBLOCK: a FIFO at the name must not wait for a writer before
        // it can be refused.
        const int fd =
            open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            // The lock file of another user's run, readable by its maker
            // alone: it goes when that run ends.
            struct stat named {};
            if (error == EACCES && lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
                Clock::now() < deadline) {
                std::this_thread::sleep_for(RETRY);
                continue;
            }
            if (error == ELOOP)
                return Refuse(path, A_LINK);
            return Refuse(path, error == EACCES && Clock::now() >= deadline ? HeldText(waitLimit)
                                                                            : std::strerror(error));
        }
        struct stat held {};
        if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            close(fd);
            return Refuse(path, NOT_A_FILE);
        }
        int result;
        while ((result = flock(fd, LOCK_EX | LOCK_NB)) != 0 &&
               (errno == EINTR || (errno == EWOULDBLOCK && Clock::now() < deadline)))
            if (errno == EWOULDBLOCK)
                std::this_thread::sleep_for(RETRY);
        if (result != 0) {
            const int error = errno;
            close(fd);
            return Refuse(path, error == EWOULDBLOCK ? HeldText(waitLimit) : std::strerror(error));
        }
        // The run that held it may have removed it as it let go, and a third
        // may have made a new one since: only the file at the name counts.
        struct stat named {};
        if (lstat(path.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
            named.st_ino != held.st_ino) {
            close(fd);
            if (Clock::now() >= deadline)
                return Refuse(path, HeldText(waitLimit));
            continue;
        }
        m_Fd = fd;
        m_Path = path;
        return true;
    }
}

void SurveyLock::Release()
{
    if (m_Fd >= 0) {
        // Removed while still held, and only when it is still this file.
        struct stat held {};
        struct stat named {};
        if (fstat(m_Fd, &held) == 0 && lstat(m_Path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            unlink(m_Path.c_str());
        close(m_Fd); // releases the lock
        m_Fd = -1;
    }
    m_Path.clear();
}

#endif
