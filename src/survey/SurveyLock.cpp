#include "survey/SurveyLock.h"

#include "files/LowerCase.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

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

} // namespace

std::string SurveyLock::LockPath(const std::string& resultsPath)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path given(resultsPath);
    fs::path folder = fs::weakly_canonical(
        given.has_parent_path() ? given.parent_path() : fs::current_path(ec), ec);
    if (ec)
        folder = given.parent_path();
    const std::string key = folder.string() + "/" + LowerCase(given.filename().string());
    fs::path temp = fs::temp_directory_path(ec);
    if (ec)
        return std::string();
    char name[48];
    std::snprintf(name, sizeof name, "trelvane-%016llx.lock",
                  static_cast<unsigned long long>(NameHash(key)));
    return (temp / name).string();
}

#ifdef _WIN32

bool SurveyLock::Acquire(const std::string& resultsPath)
{
    Release();
    const std::string path = LockPath(resultsPath);
    if (path.empty())
        return false;
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED whole = {};
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
        CloseHandle(handle);
        return false;
    }
    m_Handle = handle;
    return true;
}

void SurveyLock::Release()
{
    if (m_Handle) {
        CloseHandle(static_cast<HANDLE>(m_Handle)); // releases the lock
        m_Handle = nullptr;
    }
}

#else

bool SurveyLock::Acquire(const std::string& resultsPath)
{
    Release();
    const std::string path = LockPath(resultsPath);
    if (path.empty())
        return false;
    // Readable and writable by all, so that the runs of another user on a
    // shared folder wait for each other too; flock needs no write access.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    int result;
    do
        result = flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        close(fd);
        return false;
    }
    m_Fd = fd;
    return true;
}

void SurveyLock::Release()
{
    if (m_Fd >= 0) {
        close(m_Fd); // releases the lock
        m_Fd = -1;
    }
}

#endif
