/*
 * Recognises an activity file's name by its ending, giving the length of the base before it, and
 * turns folder, base and suffix into the path of a survey file, looking on disk for other letter
 * cases.
 */
#include "survey/SurveyPath.h"

#include "files/FindFile.h"
#include "files/LowerCase.h"

#include <filesystem>
#include <system_error>

using namespace trelvane;

std::size_t ActivityBaseLength(const std::string& name)
{
    const std::string suffix = ACTIVITY_SUFFIX;
    // The size test comes first because the unsigned subtraction would wrap for a shorter name.
    // "Site7_Activity.TXT" gives 18 - 13 = 5.
    if (name.size() < suffix.size() ||
        LowerCase(name.substr(name.size() - suffix.size())) != suffix)
        return std::string::npos;
    return name.size() - suffix.size();
}

std::string SurveyFilePath(const std::string& folder, const std::string& base,
                           const std::string& suffix)
{
    const std::string fileName = base + suffix;
    const std::string exact = folder + fileName;
    const std::string lower = folder + LowerCase(fileName);
    namespace fs = std::filesystem;
    // With an error code, exists gives false instead of throwing, and the search goes on.
    std::error_code ec;
    if (fs::exists(fs::path(exact), ec))
        return exact;
#ifdef _WIN32
    // The file system already ignores letter case.
    return lower;
#else
    std::string sameBase; // step 2
    std::string anyCase;  // step 4
    // One pass gathers the smallest name for both steps, whatever order the names come in.
    for (const std::string& candidate : NamesIgnoringCase(folder, fileName)) {
        if (candidate.compare(0, base.size(), base) == 0 &&
            (sameBase.empty() || candidate < sameBase))
            sameBase = candidate;
        if (anyCase.empty() || candidate < anyCase)
            anyCase = candidate;
    }
    if (!sameBase.empty())
        return folder + sameBase;
    // Tested before anyCase is used, even though "SITE7_weather.txt" sorts ahead of
    // "site7_weather.txt".
    if (fs::exists(fs::path(lower), ec))
        return lower;
    return anyCase.empty() ? lower : folder + anyCase;
#endif
}
