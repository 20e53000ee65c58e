#pragma once

// Temporary folders and whole-file reads and writes for the survey tests.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes out of scope. Path() ends with "/".
class TempDir {
public:
    TempDir()
    {
        static std::atomic<int> counter{0};
        namespace fs = std::filesystem;
        // Unique across test programs running side by side as well.
        static const std::string stem =
            "trelvane-survey-" + std::to_string(std::random_device{}()) + "-";
        for (;;) {
            m_Dir = fs::temp_directory_path() / (stem + std::to_string(counter++));
            std::error_code ec;
            if (fs::create_directory(m_Dir, ec))
                break;
        }
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path() const { return m_Dir.string() + "/"; }
    std::string File(const std::string& name) const { return Path() + name; }

private:
    std::filesystem::path m_Dir;
};

inline void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Copies every file of a folder (not its subfolders) into another.
inline void CopyFolder(const std::string& from, const std::string& to)
{
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    }
}

// Number of lines (line feeds) in a text.
inline int CountLines(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}
