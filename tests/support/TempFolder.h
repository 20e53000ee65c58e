#pragma once

// A private temporary folder for one test, and whole-file reads and writes.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes out of scope. Its name is unique across test
// programs running side by side (process id, a random number, a counter),
// and a name already taken is skipped.
class TempFolder {
public:
    TempFolder()
    {
        namespace fs = std::filesystem;
        static std::atomic<unsigned> counter{0};
        static const std::string stem = "trelvane-test-" + std::to_string(ProcessId()) + "-" +
                                        std::to_string(std::random_device{}()) + "-";
        const fs::path base = fs::temp_directory_path();
        std::error_code ec;
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_Path = base / (stem + std::to_string(counter++));
            if (fs::create_directory(m_Path, ec))
                return;
        }
        // Never hand out a folder that is not ours: the test fails here.
        throw fs::filesystem_error("cannot make a temporary folder", base, ec);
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

    // The folder without a trailing separator, as a user types it.
    const std::filesystem::path& Path() const { return m_Path; }

    // Path of a file in the folder.
    std::string File(const std::string& name) const { return Folder() + name; }

    // Writes bytes exactly as given (no line-end translation); returns the path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = File(name);
        WriteBytes(path, bytes);
        return path;
    }

    std::string Read(const std::string& name) const { return ReadBytes(File(name)); }

    // Replaces a file's contents with exactly these bytes.
    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // A file's bytes, "" when it cannot be read.
    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Rewrites a file but gives it back its old modification time, as an
    // edit within one tick of a coarse clock would look.
    void RewriteKeepingTime(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = File(name);
        const auto time = std::filesystem::last_write_time(path);
        Write(name, bytes);
        std::filesystem::last_write_time(path, time);
    }

    // Rewrites a file and moves its modification time clearly on.
    void RewriteLater(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = File(name);
        const auto time = std::filesystem::last_write_time(path);
        Write(name, bytes);
        std::filesystem::last_write_time(path, time + std::chrono::seconds(2));
    }

private:
    static long ProcessId()
    {
#if defined(_WIN32)
        return static_cast<long>(_getpid());
#else
        return static_cast<long>(getpid());
#endif
    }

    std::filesystem::path m_Path;
};
