// A folder of arbitrary file names and a name looked up in it as Windows
// looks it up: the exact name when it is there, else the first name in byte
// order that differs only in the letter case of ASCII letters, else the name
// as asked.

#include "FuzzSupport.h"

#include "files/FindFile.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::string AsciiLower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A name the folder can hold: no separator or NUL, not . or .., and short.
// On Windows also only ASCII letters, digits, '_', '-' and '.' (not last):
// its file systems refuse other characters or change the name as they
// store it, which is not the lookup's doing.
bool IsFileName(const std::string& name)
{
#if defined(_WIN32)
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!plain)
            return false;
    }
    if (!name.empty() && name.back() == '.')
        return false;
#endif
    return !name.empty() && name.size() <= 64 && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    const std::string folder = fuzz::Folder::Get() + "walk/";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);

    // Every line a file to make; the last line the name looked up.
    std::string_view rest = fuzz::AsView(data, size);
    std::vector<std::string> lines;
    while (!rest.empty() && lines.size() < 32)
        lines.emplace_back(fuzz::FirstLine(rest, rest));
    if (lines.empty())
        return 0;
    const std::string wanted = lines.back();
    lines.pop_back();
    std::vector<std::string> made;
    for (const std::string& name : lines) {
        if (!IsFileName(name) || std::find(made.begin(), made.end(), name) != made.end())
            continue;
        // Every third a folder: the lookup takes folders' names too.
        const bool isFolder = made.size() % 3 == 2;
        if (isFolder ? fs::create_directory(folder + name, ec)
                     : (fuzz::WriteFile("walk/" + name, "x"), true))
            made.push_back(name);
    }
    if (!IsFileName(wanted))
        return 0;
    // What the folder holds, as it is spelled there: a file system that
    // ignores letter case keeps the first of two names that differ only in it.
    made.clear();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        made.push_back(entry.path().filename().string());

    std::string expected = folder + wanted;
    if (std::find(made.begin(), made.end(), wanted) == made.end()) {
        std::vector<std::string> twins;
        for (const std::string& name : made) {
            if (AsciiLower(name) == AsciiLower(wanted))
                twins.push_back(name);
        }
        if (!twins.empty())
            expected = folder + *std::min_element(twins.begin(), twins.end());
    }
    fuzz::Check(FindFile(folder, wanted) == expected, "the file Windows would find");
    return 0;
}
