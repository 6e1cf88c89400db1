/*
 * Searches real archives, saves the result as a catalog file, adds it to a library and reads that
 * back through ListLibrary and through SQL counts on the database file. The counts show leftover
 * or missing rows that the list alone would not. One copy of the fixture archive gives four
 * members, from which the member totals follow. A separate test covers only how the library's
 * place is chosen.
 */
#include "arklist/library/library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "arklist/export/export_error.h"
#include "arklist/export/search/database_search.h"
#include "arklist/library/library_test_support.h"
#include "arklist/platform/mounted_image_test_support.h"
#include "arklist/platform/program_layout.h"

namespace {

using namespace library_test;

class LibraryAddTest : public LibraryTest {};

TEST_F(LibraryAddTest, AnAddHoldsTheCatalogItsDiskCountsBytesAndEveryArchivesStat) {
    PutArchives(3);
    const std::string catalog = SearchAndSave("disk.ARK");
    Add(catalog);

    const std::vector<LibraryEntry> entries = ListLibrary(library);
    ASSERT_EQ(entries.size(), 1u);
    const LibraryEntry& e = entries[0];
    EXPECT_EQ(e.catalog, catalog);
    EXPECT_EQ(e.archives, 3u);
    // Three copies of one archive triple its figures: 3 x 4 = 12 members and 3 x 4286 = 12858
    // bytes.
    EXPECT_EQ(e.members, 12u);
    EXPECT_EQ(e.bytes, 3u * 4286);
    EXPECT_EQ(e.file, CatalogFileState::Present);
    ASSERT_EQ(e.volumes.size(), 1u);
    platform::Volume searched = p.catalog.Volumes.volumes[0];
    searched.deviceNumber = 0;  // this boot's number, not kept
    EXPECT_EQ(e.volumes[0], searched);
    EXPECT_EQ(e.searched, p.catalog.Volumes.volumes[0].searched);
    // The members are the export's rows: what an export database's search
    // finds, the library's finds.
    MemberQuery q;
    q.pattern = "README";
    EXPECT_EQ(FindInDatabase(library, q).size(), 3u);
    EXPECT_EQ(SqlNumber(library, "SELECT count(*) FROM archive_stats"), 3);
    // The join drops a stat row whose catalog and archive number match no exported archive, so 3
    // also proves the numbering agrees. The last condition checks the unit: 10^18 ns is 10^9 s, a
    // time in 2001, so a current time stored in seconds or microseconds would fail it.
    EXPECT_EQ(SqlNumber(library,
                        "SELECT count(*) FROM archive_stats s JOIN archives a USING (catalog_id, "
                        "archive_no) WHERE s.volume_no = 1 AND s.size = " +
                            std::to_string(FixtureBytes("sevenzip.zip").size()) +
                            " AND s.inode > 0 AND s.mtime_ns > 1000000000000000000"),
              3);
}

TEST_F(LibraryAddTest, AddingACatalogAgainReplacesItsEntryWhole) {
    PutArchives(3);
    const std::string catalog = SearchAndSave("disk.ARK");
    Add(catalog);
    // With one of three archives gone, the second add must leave 2 x 4 = 8 members. Rows surviving
    // from the first add would push the counts below above 2, 1 and 1.
    fs::remove(root + "/a0.zip");
    SearchAndSave("disk.ARK");
    Add(catalog);
    const std::vector<LibraryEntry> entries = ListLibrary(library);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].members, 8u);
    EXPECT_EQ(SqlNumber(library, "SELECT count(*) FROM archive_stats"), 2);
    EXPECT_EQ(SqlNumber(library, "SELECT count(*) FROM volumes"), 1);
    EXPECT_EQ(SqlNumber(library, "SELECT count(*) FROM library_catalogs"), 1);
}

TEST_F(LibraryAddTest, ACatalogMadeElsewhereHasNoDiskAndTheFilesTimeAsItsSearch) {
    PutArchives(1);
    const std::string catalog = SearchAndSave("elsewhere.ARK");
    // False passes a null volumes pointer, so the entry gets neither disks nor stats, and its
    // search time falls back to the file's modification time in whole seconds.
    Add(catalog, false);
    const std::vector<LibraryEntry> entries = ListLibrary(library);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].volumes.empty());
    struct stat st {};
    ASSERT_EQ(::stat(catalog.c_str(), &st), 0);
    EXPECT_EQ(entries[0].searched, st.st_mtim.tv_sec);
    EXPECT_EQ(SqlNumber(library, "SELECT count(*) FROM archive_stats"), 0);
}

TEST_F(LibraryAddTest, AMovedDeletedOrChangedCatalogFileIsShownSoAndKept) {
    PutArchives(1);
    const std::string moved = SearchAndSave("moved.ARK");
    Add(moved);
    const std::string changed = SearchAndSave("changed.ARK");
    Add(changed);
    const std::string kept = SearchAndSave("kept.ARK");
    Add(kept);
    fs::rename(moved, moved + ".old");
    // One byte more is enough for the entry to count as changed.
    WriteFile(changed, ReadFile(changed) + "x");
    const std::vector<LibraryEntry> entries = ListLibrary(library);
    ASSERT_EQ(entries.size(), 3u);
    // The entries are expected by path (changed, kept, moved), not in the order they were added.
    EXPECT_EQ(entries[0].catalog, changed);
    EXPECT_EQ(entries[0].file, CatalogFileState::Changed);
    EXPECT_EQ(entries[1].catalog, kept);
    EXPECT_EQ(entries[1].file, CatalogFileState::Present);
    EXPECT_EQ(entries[2].catalog, moved);
    EXPECT_EQ(entries[2].file, CatalogFileState::Missing);
    // The count comes from the library's rows, so it outlives the catalog file.
    EXPECT_EQ(entries[2].members, 4u);
}

TEST_F(LibraryAddTest, RemovingACatalogRemovesEveryRowOfIt) {
    PutArchives(2);
    const std::string a = SearchAndSave("a.ARK");
    Add(a);
    const std::string b = SearchAndSave("b.ARK");
    Add(b);
    EXPECT_TRUE(RemoveFromLibrary(library, a));
    // The second removal finds no entry and reports that with false instead of raising.
    EXPECT_FALSE(RemoveFromLibrary(library, a));
    const std::vector<LibraryEntry> entries = ListLibrary(library);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].catalog, b);
    // What is left is b's: two archives of four members each, one disk.
    const std::pair<const char*, int64_t> rows[] = {{"archive_stats", 2},
                                                    {"archives", 2},
                                                    {"volumes", 1},
                                                    {"library_catalogs", 1},
                                                    {"members", 8}};
    for (const auto& [table, n] : rows)
        EXPECT_EQ(SqlNumber(library, std::string("SELECT count(*) FROM ") + table), n) << table;
}

TEST_F(LibraryAddTest, ARelativeCatalogPathIsKeyedAbsolute) {
    PutArchives(1);
    SearchAndSave("rel.ARK");
    const fs::path cwd = fs::current_path();
    // The working directory belongs to the whole process, so it is put back right after the add.
    fs::current_path(world.path());
    Add("./sub/../rel.ARK");
    fs::current_path(cwd);
    const std::vector<LibraryEntry> entries = ListLibrary(library);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].catalog, world.path() + "/rel.ARK");
}

TEST_F(LibraryAddTest, NoLibraryYetListsNothingAndCreatesNothing) {
    // Listing and removing must not open the database in a way that creates it; the last check
    // would find the file.
    EXPECT_TRUE(ListLibrary(library).empty());
    EXPECT_FALSE(RemoveFromLibrary(library, "/x.ARK"));
    EXPECT_FALSE(fs::exists(library));
}

TEST(LibraryPlace, TheSettingNamesTheLibraryElseTheDefaultPlace) {
    EXPECT_EQ(LibraryTarget("/srv/lib.sqlite"), "/srv/lib.sqlite");
    EXPECT_EQ(LibraryTarget("postgresql://h/db"), "postgresql://h/db");
    EXPECT_EQ(LibraryTarget(""), DefaultLibraryPath());
    // The tests run from the build's program folder: portable, so the
    // library lies beside the program.
    EXPECT_EQ(DefaultLibraryPath(), platform::SettingsDirectory() + "library.sqlite");
}

// Both lists are sorted by path before they are compared, so the order in which the library
// returns its rows does not matter.
TEST_F(LibraryAddTest, TheArchivesStatComeBackForARescan) { ExpectStatsComeBack(); }

}  // namespace
