/*
 * Turns a folder's definition files into a sorted list of names, finds entries in such a list by
 * prefix, and explains a failed load. The loaders call IsMissingFile after a failed open; only
 * when nothing stands at the path do they ask MissingDefinitionReason, which lists the folder
 * again and ranks the names by spelling. No state is kept between calls, so each list shows the
 * folder as it is then.
 */
#include "files/DefinitionList.h"

#include "files/LowerCase.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <system_error>

using namespace trelvane;

std::vector<std::string> ListDefinitionNames(const std::string& folder, const std::string& suffix)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path where = folder.empty() ? fs::path(".") : fs::path(folder);
    fs::directory_iterator it(where, fs::directory_options::skip_permission_denied, ec);
    // A missing folder sets ec at once and gives no names; an error while stepping ends the loop
    // and keeps the names gathered so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Kept apart from ec, so that an entry whose type cannot be read is skipped without ending
        // the listing.
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const std::string file = it->path().filename().string();
        // The length test must come first: for a shorter name the subtraction would wrap round and
        // compare would throw.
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
        // Names that differ only in case fall back to an exact comparison, so their order does not
        // depend on the directory's.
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

namespace {

// Letters to change, insert or remove to turn one name into the other,
// without regard to case: a slip of one letter is 1 away.
std::size_t EditDistance(const std::string& a, const std::string& b)
{
    const std::string la = LowerCase(a);
    const std::string lb = LowerCase(b);
    // One row of the edit table is enough: before pass i, row[j] is the distance from the first i
    // - 1 letters of la to the first j of lb.
    std::vector<std::size_t> row(lb.size() + 1);
    for (std::size_t j = 0; j <= lb.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= la.size(); ++i) {
        // Saves the upper-left value, which the update of row[j - 1] overwrites.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= lb.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (la[i - 1] == lb[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[lb.size()];
}

} // namespace

std::string MissingDefinitionReason(const std::string& folder, const std::string& name,
                                    const std::string& suffix)
{
    std::string where = folder;
    if (folder.empty()) {
        std::error_code ec;
        const std::string current = std::filesystem::current_path(ec).string();
        where = ec ? std::string("the current folder")
                   : "the current folder " + current +
                         static_cast<char>(std::filesystem::path::preferred_separator);
    }
    std::string reason = "no " + name + suffix + " in " + where;
    std::vector<std::string> names = ListDefinitionNames(folder, suffix);
    if (names.empty())
        return reason + "; it holds no " + suffix + " files";
    // Equally distant names keep their alphabetical order because the sort is stable.
    std::stable_sort(names.begin(), names.end(),
                     [&name](const std::string& a, const std::string& b) {
                         return EditDistance(a, name) < EditDistance(b, name);
                     });
    reason += "; closest names there: ";
    for (std::size_t i = 0; i < names.size() && i < MISSING_NAMES_SHOWN; ++i)
        reason += (i ? ", " : "") + names[i];
    // With 8 names, 5 are listed and " and 3 more" follows.
    if (names.size() > MISSING_NAMES_SHOWN)
        reason += " and " + std::to_string(names.size() - MISSING_NAMES_SHOWN) + " more";
    return reason;
}

bool IsMissingFile(const std::string& path)
{
    std::error_code ec;
    // The link itself is examined, so a dangling link counts as present.
    const auto status = std::filesystem::symlink_status(path, ec);
    return status.type() == std::filesystem::file_type::not_found;
}
