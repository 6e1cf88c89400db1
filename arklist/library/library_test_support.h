// The library's tests: catalogs made by real searches of a tree, saved and
// added, and looks into the database through SQLite's own client library.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "arklist/engine/catalog/catalog_jobs.h"
#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/search/search_world_test_support.h"
#include "arklist/library/library.h"

namespace library_test {

using namespace search_test;

// The first column of the first row of `sql` on the SQLite file `path`.
inline int64_t SqlNumber(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    int64_t value = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            value = sqlite3_column_int64(s, 0);
        else
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return value;
}

inline void SqlRun(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class LibraryTest : public SearchWorldTest {
  protected:
    // Searches the tree and saves the result as `name` in the test's folder.
    std::string SearchAndSave(const std::string& name) {
        SearchDisks(p, SearchJobOf(p.settings));
        const std::string path = world.path() + "/" + name;
        EXPECT_TRUE(SaveCatalogFileAs(p, path));
        return path;
    }
    // Puts `n` copies of a small real archive into the tree.
    void PutArchives(int n, const std::string& prefix = "a") {
        for (int i = 0; i < n; ++i)
            Put(prefix + std::to_string(i) + ".zip", FixtureBytes("sevenzip.zip"));
    }
    LibraryAddResult Add(const std::string& catalog, bool withVolumes = true) {
        return AddToLibrary(library, catalog, withVolumes ? &p.catalog.Volumes : nullptr,
                            p.settings.CodePage);
    }

    // The stat of every archive of a catalog added comes back from the
    // library as its search recorded it (a name that is not UTF-8 included).
    void ExpectStatsComeBack() {
        PutArchives(2);
        Put("na\xefve.zip", FixtureBytes("python.zip"));
        const std::string catalog = SearchAndSave("disk.ARK");
        Add(catalog);
        std::vector<ArchiveStat> stats = LibraryArchiveStats(library, catalog);
        std::vector<ArchiveStat> searched = p.catalog.Volumes.archives;
        const auto byPath = [](const ArchiveStat& a, const ArchiveStat& b) {
            return a.path < b.path;
        };
        std::sort(stats.begin(), stats.end(), byPath);
        std::sort(searched.begin(), searched.end(), byPath);
        ASSERT_EQ(stats.size(), searched.size());
        ASSERT_FALSE(stats.empty());
        for (size_t i = 0; i < stats.size(); ++i) {
            SCOPED_TRACE(searched[i].path);
            EXPECT_EQ(stats[i].path, searched[i].path);
            EXPECT_EQ(stats[i].volume, searched[i].volume);
            EXPECT_EQ(stats[i].inode, searched[i].inode);
            EXPECT_EQ(stats[i].size, searched[i].size);
            EXPECT_EQ(stats[i].mtimeNs, searched[i].mtimeNs);
        }
        EXPECT_TRUE(LibraryArchiveStats(library, world.path() + "/none.ARK").empty());
    }

    std::string library = world.path() + "/library.sqlite";
};

}  // namespace library_test
