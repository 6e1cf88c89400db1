// The File menu's list of recent catalogs: the catalog files last opened
// or saved, newest first, each path once, kept in the settings as RECENT1
// (the newest) to RECENT8.
#pragma once

#include <string>
#include <vector>

namespace window {

constexpr int RECENT_CATALOG_COUNT = 8;

// The list in section `section` of the settings file `iniFile`: empty
// values and repeats are left out.
std::vector<std::string> ReadRecentCatalogs(const std::string& section, const std::string& iniFile);

// `list` with `path` first, taken from where it stood, cut to
// RECENT_CATALOG_COUNT. A path that cannot stand on a line of the settings
// file as it is (a line break in it, or blanks at either end, which a read
// trims) is not taken: `list` comes back as it was.
std::vector<std::string> WithRecentCatalog(std::vector<std::string> list, const std::string& path);

// `list` without `path`.
std::vector<std::string> WithoutRecentCatalog(std::vector<std::string> list,
                                              const std::string& path);

// The settings key of place `index` (0-based) of the list: "RECENT1" ...
std::string RecentCatalogKey(int index);

}  // namespace window
