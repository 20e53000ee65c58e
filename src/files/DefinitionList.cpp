#include "files/DefinitionList.h"

#include "files/LowerCase.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

std::vector<std::string> ListDefinitionNames(const std::string& folder, const std::string& suffix)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path where = folder.empty() ? fs::path(".") : fs::path(folder);
    fs::directory_iterator it(where, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const std::string file = it->path().filename().string();
        if (file.size() < suffix.size() ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::size_t underscore = file.rfind('_');
        names.push_back(
            underscore == 0 || underscore == std::string::npos ? file : file.substr(0, underscore));
    }
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = LowerCase(a);
        const std::string lb = LowerCase(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

int FindEntryByPrefix(const std::vector<std::string>& entries, const std::string& name)
{
    const std::string prefix = LowerCase(name);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (LowerCase(entries[i]).compare(0, prefix.size(), prefix) == 0)
            return static_cast<int>(i);
    }
    return -1;
}
