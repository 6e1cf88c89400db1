/*
 * Fills the catalog store, either from a disk search that writes its records to a temporary file
 * on the way or by reading a catalog file that exists. BuildCatalog resets the display state and
 * the store, then lets FillStore run the chosen source. For a search, WriteTempCatalog publishes
 * the writer through p.TempCatalogFile, runs the walk between the start and end records, and
 * withdraws the writer on leaving. File errors pass through one error path, and giving up unwinds
 * as platform::GaveUp to BuildCatalog, which keeps what was loaded.
 */
#include "arklist/engine/build_catalog.h"

#include <cassert>
#include <cerrno>
#include <functional>
#include <memory>

#include "arklist/engine/catalog_file.h"
#include "arklist/engine/catalog_writer.h"
#include "arklist/engine/common.h"
#include "arklist/engine/file_source.h"
#include "arklist/engine/program.h"
#include "arklist/engine/search_directory.h"
#include "arklist/engine/store.h"
#include "arklist/engine/zip_format.h"
#include "arklist/engine/zip_reader.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/temporary_files.h"

namespace {

// The temporary catalog file while a search writes it. Going out of scope
// closes it, on every path out of the search (a stop, giving up, an error
// raised again), and leaves p.TempCatalogFile unset.
class OpenTempCatalog {
  public:
    OpenTempCatalog(Program& p, const std::string& path) : p_(p), sink_(path), writer_(sink_) {
        p_.TempCatalogFile = &writer_;
    }
    // The pointer is cleared before the members are destroyed, so p never points at a dead writer.
    ~OpenTempCatalog() { p_.TempCatalogFile = nullptr; }
    OpenTempCatalog(const OpenTempCatalog&) = delete;
    OpenTempCatalog& operator=(const OpenTempCatalog&) = delete;

  private:
    Program& p_;
    // Declared before writer_, which is built on it and must be destroyed first.
    FileSink sink_;
    CatalogWriter writer_;
};

// A new, empty file "~ARKxxxx.TMP" from the temporary-name service.
std::string NewTempCatalogPath(const std::string& prefix) {
    const std::string path = platform::CreateTemporaryFile(prefix);
    if (path.empty())
        platform::RaiseErrno(errno, "temporary catalog file", platform::Target::Directory);
    return path;
}

void SearchScope(Program& p) {
    if (p.SearchAllDrives || p.SearchSelectedDrives) {
        // DriveList is used from index 1, so a DriveCount of 2 needs at least 3 entries.
        assert(p.DriveCount < 1 || static_cast<size_t>(p.DriveCount) < p.DriveList.size());
        for (int16_t i = 1; i <= p.DriveCount; ++i) SearchDirectory(p, p.DriveList[i]);
    } else {
        SearchDirectory(p, WithBackslash(p.StartDir));
    }
}

}  // namespace

void WriteTempCatalog(Program& p, const std::function<void()>& walk) {
    const platform::ErrorPath errors = ProgramErrorPath(p);
    DiscardTempCatalog(p);
    p.TempCatalogPath =
        platform::RunUnderErrorPath(errors, [&] { return NewTempCatalogPath(p.CatalogExt); });
    // Held by pointer because the object can be neither copied nor moved, and p keeps the address
    // of its writer.
    std::unique_ptr<OpenTempCatalog> file = platform::RunUnderErrorPath(
        errors, [&] { return std::make_unique<OpenTempCatalog>(p, p.TempCatalogPath); });
    // Set before the walk, so the file still counts as open for a later re-read if the walk
    // throws.
    p.TempCatalogOpen = true;

    std::string record;
    AppendPathRecord(record, SIG_STARTDIR, p.StartDir, "");
    platform::RunUnderErrorPath(errors, [&] { p.TempCatalogFile->Append(record); });
    walk();
    record.clear();
    AppendEndRecord(record);
    platform::RunUnderErrorPath(errors, [&] { p.TempCatalogFile->Append(record); });
    // Flushed here, while a failure can still go to the error path, rather than left to the
    // destructor.
    platform::RunUnderErrorPath(errors, [&] { p.TempCatalogFile->Flush(); });
}

void BuildCatalog(Program& p) {
    p.frontend->MenusBusy();
    p.CancelRequested = false;
    p.frontend->SetProgressVisible(true);
    p.frontend->HideList();
    p.DupsShown = false;
    FreeMBA(p);
    CreateMBA(p);
    FillStore(p, p.zrMBA, "zrMBA", [&] {
        // Caught inside the callback, so giving up looks to FillStore like a normal end of the
        // load.
        try {
            if (p.NewSearch) {
                WriteTempCatalog(p, [&] { SearchScope(p); });
            } else if (p.TempCatalogOpen) {
                ReadZipDirectory(p, "", p.TempCatalogPath);
            } else if (p.CatalogFileOpen) {
                ReadZipDirectory(p, "", p.CatalogFilePath);
            } else {
                p.boxes->MsgBox("No File Opened Yet", platform::mb::ICONEXCLAMATION, p.AppTitle);
            }
        } catch (const platform::GaveUp&) {
            // The load ends here with what it found so far; the files are closed.
        }
    });
    p.frontend->SetProgressVisible(false);
    p.frontend->FillFirstPage();
    p.frontend->MenusIdle();
}
