/*
 * Keeps a library of catalogs in a SQLite file or a PostgreSQL database; the form of the target
 * decides which, in each operation. Adding runs a catalog's members through a counting sink into
 * the database, together with an entry on the file and the volumes searched. Adding, removing and
 * reading statistics all turn the catalog's path into the same key first, which is how they find
 * each other's entries. Listing reads the entries and then compares each with its file on disk.
 */
#include "arklist/library/library.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "arklist/catalog_export/catalog_rows.h"
#include "arklist/export/export_error.h"
#include "arklist/export/search/database_search.h"
#include "arklist/export/sqlite/sqlite_db.h"
#include "arklist/export/sqlite/sqlite_export.h"
#include "arklist/library/library_addition.h"
#include "arklist/library/library_members.h"
#include "arklist/library/library_postgres.h"
#include "arklist/library/library_sqlite.h"
#include "arklist/platform/program_layout.h"

namespace {

// Adds up the members' sizes on their way to the database.
class CountingSink final : public MemberSink {
  public:
    // Both references must outlive the sink. The sum is added to what `bytes` already holds.
    CountingSink(MemberSink& inner, uint64_t& bytes) : inner_(inner), bytes_(bytes) {}
    void BeginCatalog(std::string_view path) override { inner_.BeginCatalog(path); }
    void Add(const MemberRow& row) override {
        bytes_ += row.size;
        inner_.Add(row);
    }
    void EndCatalog() override { inner_.EndCatalog(); }
    void Finish() override { inner_.Finish(); }

  private:
    MemberSink& inner_;
    uint64_t& bytes_;
};

int64_t MtimeNs(const struct stat& st) {
    // Widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005.
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Asked before a library is read or an entry removed, because the open mode used there would
// create a file that is missing. Any failure of stat counts as no file.
bool SqliteFileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

CatalogFileState FileStateOf(const LibraryEntry& e) {
    struct stat st {};
    // A folder or a device at the catalog's path counts as missing too.
    if (::stat(e.catalog.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return CatalogFileState::Missing;
    // Only size and time are compared, the content is not read; a file touched without a change
    // therefore shows as changed.
    if (st.st_size != e.fileSize || MtimeNs(st) != e.fileMtimeNs) return CatalogFileState::Changed;
    return CatalogFileState::Present;
}

}  // namespace

std::string DefaultLibraryPath(const std::string& programDir) {
    const platform::ProgramLayout layout = platform::CurrentLayout();
    if (!layout.installed)
        return (programDir.empty() ? layout.settingsDir : programDir) + "library.sqlite";
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask; an empty one fails
    // the same test.
    if (data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "") + "/.local/share";
    }
    return base + "/arklist/library.sqlite";
}

std::string LibraryTarget(const std::string& setting, const std::string& programDir) {
    return setting.empty() ? DefaultLibraryPath(programDir) : setting;
}

// The key is made from the path's text alone, so the file need not exist and symbolic links are
// not followed: from /srv/cat, "../a/./b.ARK" gives /srv/a/b.ARK. One file reached by two links
// has two keys. If the current folder cannot be had, the path is normalized as given.
std::string LibraryCatalogKey(const std::string& catalog) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(catalog, ec);
    return (ec ? std::filesystem::path(catalog) : absolute).lexically_normal().string();
}

LibraryAddResult AddToLibrary(const std::string& target, const std::string& catalog,
                              const SearchedVolumes* searched, platform::CodePage page,
                              int busyMs) {
    const std::string key = LibraryCatalogKey(catalog);
    LibraryAddition add;
    // An empty list of volumes counts as no search at all, so front() below has an element to
    // return.
    add.searched = searched && !searched->volumes.empty() ? searched : nullptr;
    // Taken before the read: a catalog changed while it is read shows as
    // changed afterwards.
    struct stat st {};
    if (::stat(key.c_str(), &st) == 0) {
        add.fileSize = st.st_size;
        add.fileMtimeNs = MtimeNs(st);
        add.searchedAt = st.st_mtim.tv_sec;
    }
    // The time of the search takes the place of the file's own time, which stands in when no
    // volume is known.
    if (add.searched) add.searchedAt = add.searched->volumes.front().searched;

    std::unique_ptr<MemberSink> sink;
    if (IsPostgresUrl(target)) {
        sink = MakePostgresLibrarySink(target, add);
    } else {
        if (target == DefaultLibraryPath()) {
            // The default place is made on first use; a file the user named
            // must lie in a folder that exists.
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
        }
        {
            // The library's own tables first, on a connection of its own.
            SqliteDb db(target, SqliteDb::Mode::ReadWriteCreate);
            PrepareSqliteLibrary(db, busyMs);
        }
        // The callback holds `add` by reference and so sees the sum that CountingSink adds to it
        // later. `add` is declared before `sink` and is destroyed after it.
        sink = MakeSqliteSink(
            target, [&add](SqliteDb& db, int64_t id) { WriteSqliteLibraryEntry(db, id, add); });
    }
    CountingSink counting(*sink, add.bytes);
    const LibraryAddResult result = ExportCatalogFile(key, counting, page);
    // Finish is called only when the export has returned; if it raises, the sink is destroyed
    // unfinished.
    counting.Finish();
    return result;
}

bool RemoveFromLibrary(const std::string& target, const std::string& catalog) {
    const std::string key = LibraryCatalogKey(catalog);
    if (IsPostgresUrl(target)) return RemovePostgresLibraryEntry(target, key);
    // Without a library there is nothing to remove, and none is created.
    if (!SqliteFileExists(target)) return false;
    SqliteDb db(target, SqliteDb::Mode::ReadWriteCreate);
    return RemoveSqliteLibraryEntry(db, key);
}

std::vector<LibraryEntry> ListLibrary(const std::string& target) {
    std::vector<LibraryEntry> entries;
    if (IsPostgresUrl(target)) {
        entries = ReadPostgresLibrary(target);
    } else {
        // No library yet is an empty one; listing creates nothing.
        if (!SqliteFileExists(target)) return {};
        // Opened for writing where it may be: an add that was killed left a
        // journal that only a writer can roll back, and until then no
        // reader may read the file. On a read-only disk SQLite opens it
        // read-only.
        SqliteDb db(target, SqliteDb::Mode::ReadWriteCreate);
        entries = ReadSqliteLibrary(db);
    }
    // The state is looked up anew for each listing, for both kinds of database, on the machine
    // that lists.
    for (LibraryEntry& e : entries) e.file = FileStateOf(e);
    return entries;
}

std::vector<ArchiveStat> LibraryArchiveStats(const std::string& target,
                                             const std::string& catalog) {
    const std::string key = LibraryCatalogKey(catalog);
    if (IsPostgresUrl(target)) return ReadPostgresArchiveStats(target, key);
    if (!SqliteFileExists(target)) return {};
    SqliteDb db(target, SqliteDb::Mode::ReadWriteCreate);
    return ReadSqliteArchiveStats(db, key);
}

bool IsOnline(const LibraryEntry& entry, const std::vector<platform::Volume>& mounted) {
    // One mounted volume is enough; an entry without volumes is never online.
    for (const platform::Volume& v : entry.volumes)
        if (MountedVolumeOf(v, mounted)) return true;
    return false;
}

const platform::Volume& FirstVolume(const LibraryEntry& entry) {
    // Static, so that the reference stays valid after the return. Otherwise the result points into
    // `entry` and lives only as long as it does, so a temporary entry must not be passed if the
    // result is kept.
    static const platform::Volume none;
    return entry.volumes.empty() ? none : entry.volumes.front();
}
