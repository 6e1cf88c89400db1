// The list of recent catalogs: its order, its length, the paths it takes,
// and its reading from the settings file.
#include "arklist/window/recent_catalogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

using window::ReadRecentCatalogs;
using window::WithRecentCatalog;
using List = std::vector<std::string>;

// The new path is compared as it stands, and the cut comes after the insertion: eight paths and
// "/9" make nine, and "/8" at the end falls off.
TEST(RecentCatalogs, ThePathGoesFirstOnceAndTheListKeepsEight) {
    const struct {
        const char* name;
        List before;
        std::string path;
        List after;
    } cases[] = {
        {"into an empty list", {}, "/a.ARK", {"/a.ARK"}},
        {"a repeat moves up",
         {"/a.ARK", "/b.ARK", "/c.ARK"},
         "/c.ARK",
         {"/c.ARK", "/a.ARK", "/b.ARK"}},
        {"the oldest of nine goes",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
         "/9",
         {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
        {"a line break is refused", {"/a.ARK"}, "/x\ny.ARK", {"/a.ARK"}},
        {"a blank at the end is refused", {"/a.ARK"}, "/x.ARK ", {"/a.ARK"}},
        {"a blank at the start is refused", {"/a.ARK"}, " /x.ARK", {"/a.ARK"}},
        {"a blank inside is kept", {}, "/my zips.ARK", {"/my zips.ARK"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithRecentCatalog(c.before, c.path), c.after);
    }
}

TEST(RecentCatalogs, AReadLeavesOutEmptyValuesAndRepeatsAndKeepsLongPaths) {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/arklist-recent-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    // This makes 310 characters, well past the 127 at which the common reads stop.
    const std::string longPath = "/" + std::string(300, 'd') + "/LONG.ARK";
    const std::filesystem::path ini = dir / "Arklist.ini";
    // The stream is a temporary: it is closed at the end of the statement, so the file is complete
    // before the read. RECENT9 lies beyond the last place and must not appear.
    std::ofstream(ini) << "[Arklist]\nRECENT1=/a.ARK\nRECENT2=\nRECENT3=/a.ARK\nRECENT4="
                       << longPath << "\nRECENT9=/nine.ARK\n";
    EXPECT_EQ(ReadRecentCatalogs("Arklist", ini.string()), (List{"/a.ARK", longPath}));
    // A missing settings file gives an empty list, not an error.
    EXPECT_TRUE(ReadRecentCatalogs("Arklist", (dir / "missing.ini").string()).empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
