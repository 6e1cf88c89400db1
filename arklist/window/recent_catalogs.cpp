/*
 * Reads the remembered catalog paths from numbered settings keys and works out the list that
 * follows from adding or dropping a path. The editing functions take the list by value and return
 * the new one; nothing here writes the settings. Adding goes through removing, which keeps a path
 * from standing twice.
 */
#include "arklist/window/recent_catalogs.h"

#include <algorithm>

#include "arklist/platform/profile_strings.h"

namespace window {

namespace {

// A path may be as long as the system allows; the common reads stop at
// 127 characters, which would name another file.
constexpr int16_t kPathBuffer = 4097;

bool FitsOnASettingsLine(const std::string& path) {
    return !path.empty() && path.find_first_of("\r\n") == std::string::npos &&
           path.front() != ' ' && path.front() != '\t' && path.back() != ' ' && path.back() != '\t';
}

}  // namespace

std::string RecentCatalogKey(int index) { return "RECENT" + std::to_string(index + 1); }

std::vector<std::string> ReadRecentCatalogs(const std::string& section,
                                            const std::string& iniFile) {
    std::vector<std::string> list;
    // An empty place does not end the reading: with RECENT2 empty, RECENT3 is still read and moves
    // up.
    for (int i = 0; i < RECENT_CATALOG_COUNT; ++i) {
        const std::string path =
            platform::GetProfileValue(section, RecentCatalogKey(i), "", iniFile, kPathBuffer);
        if (!path.empty() && std::find(list.begin(), list.end(), path) == list.end())
            list.push_back(path);
    }
    return list;
}

std::vector<std::string> WithRecentCatalog(std::vector<std::string> list, const std::string& path) {
    if (!FitsOnASettingsLine(path)) return list;
    list = WithoutRecentCatalog(std::move(list), path);
    list.insert(list.begin(), path);
    // The size test matters: resize on a shorter list would fill it up with empty paths.
    if (list.size() > RECENT_CATALOG_COUNT) list.resize(RECENT_CATALOG_COUNT);
    return list;
}

std::vector<std::string> WithoutRecentCatalog(std::vector<std::string> list,
                                              const std::string& path) {
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    return list;
}

}  // namespace window
