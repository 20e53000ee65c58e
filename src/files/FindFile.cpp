#include "files/FindFile.h"

#include "files/LowerCase.h"

#include <filesystem>
#include <system_error>

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerCase(a[i]) != LowerCase(b[i]))
            return false;
    }
    return true;
}

} // namespace

std::string FindFile(const std::string& folder, const std::string& fileName)
{
    const std::string exact = folder + fileName;
    namespace fs = std::filesystem;
    std::error_code ec;
#ifndef _WIN32
    // Here a file that opens under this name has exactly this name. On
    // Windows any spelling opens it, so the folder is read for the name as
    // it is on disk, which is the name the program shows.
    if (fs::exists(fs::path(exact), ec))
        return exact;
#endif

    std::string best;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (candidate == fileName)
            return exact;
        if (EqualIgnoringCase(candidate, fileName) && (best.empty() || candidate < best))
            best = candidate;
    }
    return best.empty() ? exact : folder + best;
}
