#include "files/FindFile.h"

#include "files/LowerCase.h"

#include <filesystem>
#include <system_error>

#ifndef _WIN32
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
#endif

std::string FindFile(const std::string& folder, const std::string& fileName)
{
    const std::string exact = folder + fileName;
#ifdef _WIN32
    // The file system already ignores letter case.
    return exact;
#else
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(fs::path(exact), ec))
        return exact;

    std::string best;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (EqualIgnoringCase(candidate, fileName) && (best.empty() || candidate < best))
            best = candidate;
    }
    return best.empty() ? exact : folder + best;
#endif
}
