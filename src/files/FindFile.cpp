#include "files/FindFile.h"

#include "files/LowerCase.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>

namespace {

// The names of one folder by their lower-case form, each list in byte order.
using Listing = std::unordered_map<std::string, std::vector<std::string>>;

struct Listings {
    std::mutex m_Lock;
    int m_Scopes = 0;
    std::unordered_map<std::string, Listing> m_Folders;
};

Listings& TheListings()
{
    static Listings listings;
    return listings;
}

Listing ListFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    Listing listing;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        listing[LowerCase(name)].push_back(std::move(name));
    }
    for (auto& [lower, names] : listing)
        std::sort(names.begin(), names.end());
    return listing;
}

std::vector<std::string> Find(const Listing& listing, const std::string& fileName)
{
    const auto found = listing.find(LowerCase(fileName));
    return found == listing.end() ? std::vector<std::string>() : found->second;
}

} // namespace

FolderListings::FolderListings()
{
    Listings& listings = TheListings();
    const std::lock_guard<std::mutex> lock(listings.m_Lock);
    ++listings.m_Scopes;
}

FolderListings::~FolderListings()
{
    Listings& listings = TheListings();
    const std::lock_guard<std::mutex> lock(listings.m_Lock);
    if (--listings.m_Scopes == 0)
        listings.m_Folders.clear();
}

std::vector<std::string> NamesIgnoringCase(const std::string& folder, const std::string& fileName)
{
    Listings& listings = TheListings();
    const std::lock_guard<std::mutex> lock(listings.m_Lock);
    if (listings.m_Scopes == 0)
        return Find(ListFolder(folder), fileName);
    auto listed = listings.m_Folders.find(folder);
    if (listed == listings.m_Folders.end())
        listed = listings.m_Folders.emplace(folder, ListFolder(folder)).first;
    return Find(listed->second, fileName);
}

std::string FindFile(const std::string& folder, const std::string& fileName)
{
    const std::string exact = folder + fileName;
#ifndef _WIN32
    // Here a file that opens under this name has exactly this name. On
    // Windows any spelling opens it, so the folder is read for the name as
    // it is on disk, which is the name the program shows.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(exact), ec))
        return exact;
#endif
    const std::vector<std::string> names = NamesIgnoringCase(folder, fileName);
    if (names.empty() || std::find(names.begin(), names.end(), fileName) != names.end())
        return exact;
    return folder + names.front();
}
