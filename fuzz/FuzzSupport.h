#pragma once

// Shared by the harnesses: a private folder per fuzzing process for the
// files the readers open, and small helpers to cut an input into parts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace fuzz {

inline long ProcessId()
{
#if defined(_WIN32)
    return _getpid();
#else
    return static_cast<long>(getpid());
#endif
}

// The folder, ending with the separator, made on first use and removed when
// the process ends normally. One per process, so parallel jobs never share.
class Folder {
public:
    static const std::string& Get()
    {
        static Folder folder;
        return folder.m_Text;
    }

private:
    Folder()
    {
        namespace fs = std::filesystem;
        m_Path = fs::temp_directory_path() / ("trelvane-fuzz-" + std::to_string(ProcessId()));
        std::error_code ec;
        fs::remove_all(m_Path, ec);
        if (!fs::create_directories(m_Path, ec)) {
            std::fprintf(stderr, "cannot make %s\n", m_Path.string().c_str());
            std::abort();
        }
        m_Text = m_Path.string() + static_cast<char>(fs::path::preferred_separator);
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }

    std::filesystem::path m_Path;
    std::string m_Text;
};

// Writes bytes as the whole content of folder + name; aborts when it cannot,
// since a harness that silently reads a stale file proves nothing.
inline void WriteFile(const std::string& name, std::string_view bytes)
{
    const std::string path = Folder::Get() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
}

inline void RemoveFile(const std::string& name)
{
    std::error_code ignored;
    std::filesystem::remove(Folder::Get() + name, ignored);
}

// Splits off the first line (without its line feed) and leaves the rest in
// `rest`; without a line feed the whole input is the first line.
inline std::string_view FirstLine(std::string_view input, std::string_view& rest)
{
    const std::size_t end = input.find('\n');
    if (end == std::string_view::npos) {
        rest = std::string_view();
        return input;
    }
    rest = input.substr(end + 1);
    return input.substr(0, end);
}

// Stops the harness with a report when a property the program promises does
// not hold; libFuzzer then saves the input.
inline void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

inline std::string_view AsView(const uint8_t* data, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzz
