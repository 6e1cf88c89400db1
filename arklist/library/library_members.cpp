/*
 * Reads all members of a library into one table in memory, catalog by catalog in the order of
 * ListLibrary for an SQLite file, or in the order of the database search for PostgreSQL. Both ways
 * feed a MembersBuilder, which expects a catalog to be begun first, then an archive, then that
 * archive's members, and Finish once at the end. For SQLite, reading threads fill one buffer per
 * catalog while the calling thread alone moves the buffers into the table. Archive paths are
 * translated on the way to where their disk is mounted now.
 */
#include "arklist/library/library_members.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include "arklist/export/search/database_search.h"
#include "arklist/export/sqlite/sqlite_db.h"
#include "arklist/export/sqlite/sqlite_schema.h"
#include "arklist/export/sqlite/stored_integer.h"

// A volume with a UUID is matched by that alone, even if a mounted one has the same fsid and type.
// One without is compared only with mounted volumes that have no UUID either. The first match
// wins; the result points into `mounted` and lives no longer than that list, and is null when the
// disk is not mounted.
const platform::Volume* MountedVolumeOf(const platform::Volume& volume,
                                        const std::vector<platform::Volume>& mounted) {
    for (const platform::Volume& m : mounted) {
        if (!volume.uuid.empty()
                ? m.uuid == volume.uuid
                : m.uuid.empty() && m.fsid == volume.fsid && m.fsType == volume.fsType)
            return &m;
    }
    return nullptr;
}

namespace {

// The part of `path` below `mountPoint`, with its leading "/"; npos-free:
// false when the mount point does not hold the path.
bool Below(const std::string& path, const std::string& mountPoint, std::string& rest) {
    if (mountPoint.empty()) return false;
    // The root needs its own case: its "/" is also the leading slash of the rest, so the whole
    // path is kept.
    if (mountPoint == "/") {
        if (path.empty() || path[0] != '/') return false;
        rest = path;
        return true;
    }
    if (path.compare(0, mountPoint.size(), mountPoint) != 0) return false;
    // The prefix must end at a folder border. "/media/disk" holds "/media/disk/a.zip" and gives
    // "/a.zip", but not "/media/disk2/a.zip", where the next character is "2".
    if (path.size() > mountPoint.size() && path[mountPoint.size()] != '/') return false;
    rest = path.substr(mountPoint.size());
    if (rest.empty()) rest = "/";
    return true;
}

}  // namespace

// Finds the recorded disk of the path, then looks for that disk among the mounted ones. With
// "/media/usb/a.zip" recorded on "/media/usb", the result is "/mnt/a.zip" when the disk is now at
// "/mnt", and "PHOTOS:/a.zip" when it is not mounted and its label is PHOTOS.
ShownArchive ShowArchive(const std::string& path, const std::vector<platform::Volume>& volumes,
                         const std::vector<platform::Volume>& mounted) {
    // Mount points nest: the longest one that holds the path is its disk.
    const platform::Volume* disk = nullptr;
    std::string rest;
    for (const platform::Volume& v : volumes) {
        std::string below;
        if (Below(path, v.mountPoint, below) &&
            (!disk || v.mountPoint.size() > disk->mountPoint.size())) {
            disk = &v;
            rest = std::move(below);
        }
    }
    // Without a recorded disk, as for a catalog made elsewhere, the path stays as it is and counts
    // as offline, even if such a file exists here.
    if (!disk) return {path, false, {}};
    if (const platform::Volume* now = MountedVolumeOf(*disk, mounted)) {
        // The rest begins with "/", so a disk mounted at the root adds nothing; otherwise the path
        // would start with two slashes.
        const std::string& at = now->mountPoint == "/" ? std::string() : now->mountPoint;
        return {at + rest, true, disk->label};
    }
    // The name falls back from label to UUID to fsid, so a disk without a label can still be told
    // from others.
    const std::string& name = !disk->label.empty()  ? disk->label
                              : !disk->uuid.empty() ? disk->uuid
                                                    : disk->fsid;
    return {name + ":" + rest, false, disk->label};
}

namespace {

// Builds the table from the rows of each catalog in turn.
class MembersBuilder {
  public:
    // The catalogs must be listed in `lib` before this runs: their member counts give the total
    // for the reservation and the progress. The three arguments are kept by reference and must
    // outlive the builder.
    MembersBuilder(LibraryMembers& lib, const std::vector<platform::Volume>& mounted,
                   const LibraryMembersProgress& progress)
        : lib_(lib), mounted_(mounted), progress_(progress) {
        for (const LibraryEntry& e : lib_.catalogs) total_ += e.members;
        // The names grow as they come; the fixed fields are known in full.
        builder_.Reserve(total_, 0);
    }

    // Places start again at 1 in each catalog. Closing the open archive makes the next one a new
    // entry even if its path equals the last path of the previous catalog, whose disks may differ.
    void BeginCatalog(uint32_t catalog) {
        catalog_ = catalog;
        place_ = 0;
        archiveOpen_ = false;
    }
    // `storedPath` empty: the stored bytes are `path`'s.
    void Archive(const std::string& path, std::string_view storedPath) {
        // Rows repeat the path of their archive, so only a change of path adds an archive.
        if (archiveOpen_ && path == archivePath_) return;
        archiveOpen_ = true;
        archivePath_ = path;
        ShownArchive shown = ShowArchive(path, lib_.catalogs[catalog_].volumes, mounted_);
        archive_ = builder_.AddArchive(shown.path, storedPath.empty() ? path : storedPath);
        // One value goes into each of these three lists for each archive added, which keeps them
        // in step with one another.
        lib_.catalogOfArchive.push_back(catalog_);
        lib_.archiveOnline.push_back(shown.online ? 1 : 0);
        lib_.labelOfArchive.push_back(std::move(shown.label));
    }
    // The member's place in its catalog is counted as the rows come.
    void Member(std::string_view name, MemberFields fields, std::string_view comment) {
        fields.catalogPos = ++place_;
        builder_.AddMember(archive_, name, fields, comment);
        // Progress is reported once in 65536 members, to keep the callback out of the cost of each
        // row.
        if (progress_ && (++read_ & 0xFFFF) == 0) progress_(read_, total_);
    }
    void Finish(unsigned threads) {
        lib_.table = builder_.Build(threads);
        // The last report gives the full total, also after a stop, when fewer members were read.
        if (progress_) progress_(total_, total_);
    }

  private:
    LibraryMembers& lib_;
    const std::vector<platform::Volume>& mounted_;
    const LibraryMembersProgress& progress_;
    MemberTableBuilder builder_;
    uint64_t total_ = 0, read_ = 0, place_ = 0;
    uint32_t catalog_ = 0, archive_ = 0;
    bool archiveOpen_ = false;
    std::string archivePath_;
};

// Every row through the export's search of the database, in its order:
// catalog by catalog, each as the catalog lists them.
void ReadBySearch(const std::string& target, MembersBuilder& out, LibraryMembers& lib,
                  const std::stop_token& stop) {
    std::map<std::string, uint32_t> catalogNo;
    for (uint32_t i = 0; i < lib.catalogs.size(); ++i) catalogNo[lib.catalogs[i].catalog] = i;
    // No catalog has this number, so the first row always begins one.
    uint32_t catalog = UINT32_MAX;
    SearchDatabase(target, MemberQuery{}, [&](const MemberRow& row) {
        if (stop.stop_requested()) return false;
        const auto it = catalogNo.find(row.catalogPath);
        if (it == catalogNo.end()) return true;  // not a catalog of the library
        // A catalog begins when the row's catalog differs from the last one. The rows of one
        // catalog must therefore come together, or its places would start again at 1.
        if (it->second != catalog) out.BeginCatalog(catalog = it->second);
        out.Archive(row.archivePath, row.archivePathBytes);
        MemberFields fields;
        fields.size = row.size;
        fields.compressedSize = row.compressedSize;
        fields.crc32 = row.crc32;
        fields.method = row.method;
        fields.flags = row.flags;
        fields.dosDate = row.dosDate;
        fields.dosTime = row.dosTime;
        out.Member(row.name, fields, row.comment);
        return true;
    });
}

// One catalog's rows of an SQLite library, as a reading thread leaves them.
struct CatalogRows {
    struct Row {
        uint32_t archive;  // into archives
        uint32_t nameSize, commentSize;
        MemberFields fields;
    };
    std::vector<std::pair<std::string, std::string>> archives;  // shown, stored
    std::vector<Row> rows;
    // One string for all texts saves two allocations per row. A name "a.txt" with the comment "hi"
    // takes 7 bytes here, and the sizes 5 and 2 in its row find them again.
    std::string texts;  // each row's name, then its comment
    bool ready = false;
};

// Reads catalog `c` of the library: its members are one range of ids, read
// in id order without a join, its archives beforehand.
void ReadCatalogRows(SqliteDb& db, const std::string& catalog, CatalogRows& out,
                     const std::stop_token& stop) {
    SqliteStatement ids(db, "SELECT id FROM catalogs WHERE path = ?1");
    ids.BindText(1, catalog);
    // An entry removed since the catalogs were listed leaves the buffer empty, and the catalog
    // then shows no members.
    if (!ids.Step()) return;
    const int64_t id = ids.Int(0);
    SqliteStatement archives(db,
                             "SELECT archive_no, path, coalesce(path_bytes, '') FROM archives "
                             "WHERE catalog_id = ?1");
    archives.Bind(1, id);
    // Maps the archive numbers of the database to places in `archives`, so the numbers need not be
    // dense or start at 0.
    std::map<int64_t, uint32_t> archiveOf;
    while (archives.Step()) {
        archiveOf[archives.Int(0)] = static_cast<uint32_t>(out.archives.size());
        out.archives.emplace_back(archives.Text(1), archives.Blob(2));
    }
    // The upper 32 bits of a member's id are its catalog's id. Catalog 3 has the ids 12884901888
    // to 17179869183, one stretch of the table that is read in order without sorting.
    SqliteStatement members(
        db,
        "SELECT archive_no, name, size, compressed_size, crc32, method, flags, dos_date, "
        "dos_time, comment FROM members "
        "WHERE id BETWEEN ?1 << 32 AND (?1 << 32) | 4294967295 ORDER BY id");
    members.Bind(1, id);
    int64_t archiveNo = -1;
    uint32_t archive = 0;
    while (members.Step()) {
        // The stop is looked at once in 4096 rows, the first included; the rows read so far stay
        // in the buffer.
        if ((out.rows.size() & 0xFFF) == 0 && stop.stop_requested()) return;
        // Members of one archive mostly follow each other, so the map is searched only when the
        // number changes.
        if (members.Int(0) != archiveNo) {
            archiveNo = members.Int(0);
            const auto it = archiveOf.find(archiveNo);
            if (it == archiveOf.end()) {
                // A member whose archive row is gone still shows, by number.
                archive = archiveOf[archiveNo] = static_cast<uint32_t>(out.archives.size());
                out.archives.emplace_back();
            } else {
                archive = it->second;
            }
        }
        CatalogRows::Row row;
        row.archive = archive;
        const std::string_view name = members.Text(1), comment = members.Text(9);
        row.nameSize = static_cast<uint32_t>(name.size());
        row.commentSize = static_cast<uint32_t>(comment.size());
        row.fields.size = FromStoredInteger(members.Int(2));
        row.fields.compressedSize = FromStoredInteger(members.Int(3));
        row.fields.crc32 = static_cast<uint32_t>(members.Int(4));
        row.fields.method = static_cast<uint16_t>(members.Int(5));
        row.fields.flags = static_cast<uint16_t>(members.Int(6));
        row.fields.dosDate = static_cast<uint16_t>(members.Int(7));
        row.fields.dosTime = static_cast<uint16_t>(members.Int(8));
        // The texts are copied before the next Step, because SQLite's column text does not last
        // beyond it.
        out.texts.append(name).append(comment);
        out.rows.push_back(row);
    }
}

// An SQLite library: catalogs read by `threads` threads, each on its own
// connection, a few catalogs ahead of the table that takes them in order.
void ReadSqlite(const std::string& path, MembersBuilder& out, LibraryMembers& lib,
                const std::stop_token& stop, unsigned threads) {
    {
        // The schema is checked on the calling thread before a reader starts, so a library that
        // does not fit is refused with no threads to end.
        SqliteDb db(path, SqliteDb::Mode::ReadOnly);
        CheckSqliteSchema(db);
    }
    const size_t count = lib.catalogs.size();
    // The vector has its full size from the start and never grows, so threads can fill different
    // elements without moving one another's.
    std::vector<CatalogRows> catalogs(count);
    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0, taken = 0;  // the next catalog to read, and to take
    // Limits how many catalogs are held in memory at once. With 4 threads it is 8: catalogs 0 to 7
    // may be started, and number 8 waits until catalog 0 has been taken.
    const size_t ahead = 2 * std::max(1u, threads);
    std::exception_ptr failed;
    const auto reader = [&] {
        try {
            SqliteDb db(path, SqliteDb::Mode::ReadOnly);
            for (;;) {
                size_t c;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] {
                        return next >= count || next < taken + ahead || failed ||
                               stop.stop_requested();
                    });
                    if (next >= count || failed || stop.stop_requested()) return;
                    // The number is drawn under the lock, so each catalog goes to one reader,
                    // which then fills its buffer without the lock.
                    c = next++;
                }
                ReadCatalogRows(db, lib.catalogs[c].catalog, catalogs[c], stop);
                std::lock_guard lock(mutex);
                // Setting this under the lock hands the buffer over: the reader does not touch it
                // again, and the taker does not look at the rows before. A read cut short by a
                // stop is marked as well.
                catalogs[c].ready = true;
                changed.notify_all();
            }
        } catch (...) {
            std::lock_guard lock(mutex);
            // An exception that left the thread would end the program, so it is kept for the
            // calling thread. Only the first one counts.
            if (!failed) failed = std::current_exception();
            changed.notify_all();
        }
    };
    std::vector<std::jthread> readers;
    // There is at least one reader when there is a catalog, also for `threads` 0, and never more
    // readers than catalogs.
    for (unsigned t = 0; t < std::max(1u, threads) && t < count; ++t) readers.emplace_back(reader);
    for (size_t c = 0; c < count && !stop.stop_requested(); ++c) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return catalogs[c].ready || failed; });
            if (failed) break;
        }
        CatalogRows& rows = catalogs[c];
        out.BeginCatalog(static_cast<uint32_t>(c));
        // Running offset into the texts. It must move on by both sizes for every row, as the rows
        // do not store where their texts begin.
        size_t at = 0;
        uint32_t archive = UINT32_MAX;
        for (const CatalogRows::Row& row : rows.rows) {
            if (row.archive != archive) {
                archive = row.archive;
                out.Archive(rows.archives[archive].first, rows.archives[archive].second);
            }
            const std::string_view name(rows.texts.data() + at, row.nameSize);
            const std::string_view comment(rows.texts.data() + at + row.nameSize, row.commentSize);
            at += row.nameSize + row.commentSize;
            out.Member(name, row.fields, comment);
        }
        // The buffer is freed before `taken` moves on, so that a reader let in by it does not add
        // to the memory of a catalog already copied.
        rows = CatalogRows();
        std::lock_guard lock(mutex);
        taken = c + 1;
        changed.notify_all();
    }
    {
        // Readers waiting for room end too.
        std::lock_guard lock(mutex);
        taken = count;
        next = count;
        changed.notify_all();
    }
    // Clearing joins the threads. After that nobody else writes `failed`, so it can be read
    // without the lock, and the locals the readers use may go.
    readers.clear();
    if (failed) std::rethrow_exception(failed);
}

}  // namespace

LibraryMembers ReadLibraryMembers(const std::string& target,
                                  const std::vector<platform::Volume>& mounted,
                                  const LibraryMembersProgress& progress, std::stop_token stop,
                                  unsigned threads) {
    LibraryMembers lib;
    // The catalogs come first, since the builder adds up their counts and both readers number the
    // catalogs by their place in this list.
    lib.catalogs = ListLibrary(target);
    MembersBuilder out(lib, mounted, progress);
    if (IsPostgresUrl(target)) {
        ReadBySearch(target, out, lib, stop);
    } else {
        ReadSqlite(target, out, lib, stop, threads);
    }
    out.Finish(threads);
    return lib;
}
