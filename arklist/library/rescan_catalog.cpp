/*
 * Searches a catalog's start directory again and puts the result in place of both the file and its
 * library entry. RescanCatalog first finds the directory and what can be reused, then searches,
 * saves and adds, in that order. Failures before the save leave file and entry alone; a failure
 * after it leaves the new file with the old entry.
 */
#include "arklist/library/rescan_catalog.h"

#include <sys/stat.h>

#include <algorithm>

#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/catalog_jobs.h"
#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/search/reused_archives.h"
#include "arklist/engine/zip/file_source.h"
#include "arklist/engine/zip/zip_scan.h"
#include "arklist/export/export_error.h"
#include "arklist/library/library.h"
#include "arklist/platform/runtime_error.h"

namespace {

// The result points into `entries`, so the vector must outlive it and stay unchanged; do not pass
// a temporary. `key` must come from LibraryCatalogKey, as the paths are compared exactly.
const LibraryEntry* EntryOf(const std::vector<LibraryEntry>& entries, const std::string& key) {
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const LibraryEntry& e) { return e.catalog == key; });
    return it == entries.end() ? nullptr : &*it;
}

// The start directory the catalog file's first record names; empty for a
// file that does not begin with one.
std::string StartDirOf(const std::string& catalog) {
    // Only the first record is read, so a large catalog costs no more than a small one.
    FileSource file(catalog);
    ZipScanner scanner(file, ScanAs::Catalog, nullptr);
    if (!scanner.More()) return {};
    ScanStep step;
    scanner.Next(step);
    return step.kind == ScanStep::Kind::StartDir ? std::string(step.dir) : std::string();
}

// stat follows links, so a link to a directory counts; any failure, such as a missing path, gives
// false.
bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The start directory on the disk of the catalog where that disk is
// mounted now, when it is not where it was.
std::string StartDirToday(const std::string& startDir, const LibraryEntry* entry) {
    if (IsDirectory(startDir) || entry == nullptr) return startDir;
    for (const platform::Volume& was : entry->volumes) {
        const std::string& old = was.mountPoint;
        // An empty mount point would match every path as a prefix, so it is skipped.
        if (old.empty() || startDir.compare(0, old.size(), old) != 0) continue;
        for (const platform::Volume& now : platform::MountedVolumes()) {
            if (!platform::SameDisk(was, now)) continue;
            // Swaps the old mount point for the new one: /media/a/zips with the disk now at /mnt/b
            // becomes /mnt/b/zips. Root needs care on both sides: as the new place it adds
            // nothing, which avoids a double slash, and as the old place nothing is cut, so /zips
            // becomes /mnt/b/zips.
            const std::string moved = (now.mountPoint == "/" ? "" : now.mountPoint) +
                                      startDir.substr(old == "/" ? 0 : old.size());
            if (IsDirectory(moved)) return moved;
        }
    }
    // The old path goes back even though it is not there, so that the caller's message can name
    // it.
    return startDir;
}

}  // namespace

std::shared_ptr<ReusableArchives> ReusableFromLibrary(const std::string& target,
                                                      const std::string& catalog,
                                                      std::string& note) {
    const std::string key = LibraryCatalogKey(catalog);
    const std::vector<LibraryEntry> entries = ListLibrary(target);
    const LibraryEntry* entry = EntryOf(entries, key);
    if (entry == nullptr) {
        note = key + " is not in the library: every archive is read";
        return nullptr;
    }
    if (entry->file != CatalogFileState::Present) {
        note = key + " changed since it was added to the library: every archive is read";
        return nullptr;
    }
    const std::vector<ArchiveStat> stats = LibraryArchiveStats(target, key);
    // A catalog added without its volumes ends up here, as its entry has no disks and no stats.
    if (stats.empty() || entry->volumes.empty()) {
        note = "the library holds no disk or stat of " + key + ": every archive is read";
        return nullptr;
    }
    // A failure here only costs the reuse: it becomes a note, and a re-scan goes on by reading
    // every archive.
    try {
        return std::make_shared<ReusableArchives>(key, entry->volumes, stats);
    } catch (const platform::RuntimeError& e) {
        note = key + ": " + e.what() + ": every archive is read";
        return nullptr;
    }
}

bool RescanCatalog(Program& p, const std::string& target, const std::string& catalog, bool full,
                   std::string& message) {
    const std::string key = LibraryCatalogKey(catalog);
    message.clear();
    std::string startDir;
    std::shared_ptr<ReusableArchives> reuse;
    try {
        startDir = StartDirOf(key);
        if (startDir.empty()) {
            message = key + " is not a catalog file";
            return false;
        }
        const std::vector<LibraryEntry> entries = ListLibrary(target);
        startDir = StartDirToday(startDir, EntryOf(entries, key));
        // The note goes straight into `message` and stays there when the re-scan succeeds, so a
        // true result can come with a text.
        if (!full) reuse = ReusableFromLibrary(target, key, message);
    } catch (const platform::RuntimeError& e) {
        message = key + ": " + e.what();
        return false;
    } catch (const ExportError& e) {
        message = std::string("the library: ") + e.what();
        return false;
    }
    if (!IsDirectory(startDir)) {
        message = "the start directory " + startDir + " of " + key +
                  " is not there: is its disk mounted?";
        return false;
    }
    SearchJob job = SearchJobOf(p.settings);
    job.roots = {WithTrailingSlash(startDir)};
    job.startDir = startDir;
    job.reuse = std::move(reuse);
    job.archiveStats = true;  // the entry it replaces keeps them
    SearchDisks(p, job);
    // This must come before the save, or a partial result would replace the whole catalog.
    if (!p.catalog.TempCatalogOpen || p.catalog.Report.stopped()) {
        message = "the re-scan was stopped: " + key + " is left as it was";
        return false;
    }
    // The file is written before the add, because AddToLibrary is given its path and must find the
    // new catalog there.
    if (!SaveCatalogFileAs(p, key)) {
        message = key + " could not be written; it is left as it was";
        return false;
    }
    std::string why;
    try {
        AddToLibrary(target, key, &p.catalog.Volumes, p.settings.CodePage);
        return true;
    } catch (const ExportError& e) {
        why = e.what();
    } catch (const platform::RuntimeError& e) {
        why = e.what();
    }
    message = key + " was re-scanned, but the library could not take it: " + why;
    return false;
}
