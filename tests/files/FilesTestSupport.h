#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#if defined(_WIN32)
#include <process.h>
#define TRELVANE_GETPID _getpid
#else
#include <unistd.h>
#define TRELVANE_GETPID getpid
#endif

// A fresh folder under the system's temporary folder, removed with all it
// holds when the test ends.
class TempFolder {
public:
    TempFolder()
    {
        static std::atomic<int> counter{0};
        m_Path = std::filesystem::temp_directory_path() /
                 ("trelvane-files-" + std::to_string(TRELVANE_GETPID()) + "-" +
                  std::to_string(counter++));
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder text as the program holds it: ending with the separator.
    std::string Folder() const
    {
        return m_Path.string() + static_cast<char>(std::filesystem::path::preferred_separator);
    }

    // Writes bytes exactly as given (no line-end translation); returns the path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Folder() + name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::string Read(const std::string& name) const { return ReadBytes(Folder() + name); }

    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Rewrites a file but gives it back its old modification time, as an
    // edit within one tick of a coarse clock would look.
    void RewriteKeepingTime(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = Folder() + name;
        const auto time = std::filesystem::last_write_time(path);
        Write(name, bytes);
        std::filesystem::last_write_time(path, time);
    }

    // Rewrites a file and moves its modification time clearly on.
    void RewriteLater(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = Folder() + name;
        const auto time = std::filesystem::last_write_time(path);
        Write(name, bytes);
        std::filesystem::last_write_time(path, time + std::chrono::seconds(2));
    }

    std::filesystem::path m_Path;
};
