#include "arklist/engine/catalog/build_catalog.h"

#include <cerrno>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/catalog_writer.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/search/reused_archives.h"
#include "arklist/engine/search/search_directory.h"
#include "arklist/engine/zip/file_source.h"
#include "arklist/engine/zip/read_ahead.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/temporary_files.h"

namespace {

// Every write goes to the file, then to `alsoTo`: a write the file refuses
// is repeated to both.
class TeeSink : public ByteSink {
  public:
    TeeSink(ByteSink& file, ByteSink* alsoTo) : file_(file), alsoTo_(alsoTo) {}
    void WriteAt(uint64_t offset, std::string_view bytes) override {
        file_.WriteAt(offset, bytes);
        if (alsoTo_ != nullptr) alsoTo_->WriteAt(offset, bytes);
    }

  private:
    ByteSink& file_;
    ByteSink* alsoTo_;
};

// The temporary catalog file while a search writes it. Going out of scope
// closes it, on every path out of the search (a stop, giving up, an error
// raised again).
class OpenTempCatalog {
  public:
    OpenTempCatalog(const std::string& path, ByteSink* alsoTo)
        : file_(path), sink_(file_, alsoTo), writer_(sink_) {}
    OpenTempCatalog(const OpenTempCatalog&) = delete;
    OpenTempCatalog& operator=(const OpenTempCatalog&) = delete;

    CatalogWriter& Writer() { return writer_; }

  private:
    FileSink file_;
    TeeSink sink_;
    CatalogWriter writer_;
};

// A new, empty file "~ARKxxxx.TMP" from the temporary-name service.
std::string NewTempCatalogPath(const std::string& prefix) {
    const std::string path = platform::CreateTemporaryFile(prefix);
    if (path.empty())
        platform::RaiseErrno(errno, "temporary catalog file", platform::Target::Directory);
    return path;
}

// The archives of the scope read ahead for as long as the search runs
// (none with a single reading thread): its threads are stopped on every way
// out of the search.
std::unique_ptr<ReadAhead> ScopeReadAhead(const Program& p, const SearchJob& job) {
    if (job.readAheadThreads <= 1) return nullptr;
    return std::make_unique<ReadAhead>(job.roots, job.readAheadThreads,
                                       ReadAheadOptions{.onlyWhenSlow = job.readAheadOnlyWhenSlow,
                                                        .hidden = job.hidden,
                                                        .passBy = ReusedPassBy(job.reuse, p)});
}

void SearchScope(Program& p, const SearchJob& job, CatalogWriter& file) {
    p.catalog.Volumes.Clear();
    const int64_t searched = std::time(nullptr);
    for (const std::string& root : job.roots) p.catalog.Volumes.EnterRoot(root, searched);
    const std::unique_ptr<ReadAhead> readAhead = ScopeReadAhead(p, job);
    const SearchOutput out{.catalog = file,
                           .readAhead = readAhead.get(),
                           .hidden = job.hidden,
                           .quiet = job.quiet,
                           .onArchiveRead = job.onArchiveRead ? &job.onArchiveRead : nullptr,
                           .reuse = job.reuse.get(),
                           .archiveStats = job.archiveStats};
    for (const std::string& root : job.roots) SearchDirectory(p, root, out);
    // A full catalog ended the search as a stop does; what it holds is
    // sorted as after a whole search.
    if (p.catalog.Report.full()) {
        CancelOf(p).Clear();
    } else if (CancelOf(p).Requested()) {
        p.catalog.Report.Stopped();
    }
}

}  // namespace

void WriteTempCatalog(Program& p, const std::string& startDir,
                      const std::function<void(CatalogWriter& file)>& walk, ByteSink* alsoTo) {
    const platform::ErrorPath errors = ProgramErrorPath(p);
    DiscardTempCatalog(p);
    ++p.catalog.DataChanges;
    p.catalog.TempCatalogPath = platform::RunUnderErrorPath(
        errors, [&] { return NewTempCatalogPath(p.values.CatalogExt); });
    std::unique_ptr<OpenTempCatalog> file = platform::RunUnderErrorPath(errors, [&] {
        return std::make_unique<OpenTempCatalog>(p.catalog.TempCatalogPath, alsoTo);
    });
    p.catalog.TempCatalogOpen = true;
    CatalogWriter& writer = file->Writer();

    std::string record;
    AppendPathRecord(record, SIG_STARTDIR, startDir, "");
    platform::RunUnderErrorPath(errors, [&] { writer.Append(record); });
    walk(writer);
    record.clear();
    AppendEndRecord(record);
    platform::RunUnderErrorPath(errors, [&] { writer.Append(record); });
    platform::RunUnderErrorPath(errors, [&] { writer.Flush(); });
}

namespace {

// The load of a new search (`search`) or, without one, of the open file.
ZipReadResult Load(Program& p, const SearchJob* search) {
    const bool newSearch = search != nullptr;
    p.services.frontend->MenusBusy();
    CancelOf(p).Clear();
    p.services.frontend->SetProgressVisible(true);
    p.services.frontend->HideList();
    p.catalog.DupsShown = false;
    // Whatever was read from the catalog's file is read again.
    ++p.catalog.DataChanges;
    FreeMBA(p);
    CreateMBA(p);
    // The archives of a scope are not counted beforehand: the bar says the
    // load runs until the catalog's read or the sort after it can say how
    // far it has come.
    const bool reads = newSearch || p.catalog.TempCatalogOpen || p.catalog.CatalogFileOpen;
    if (reads) {
        p.services.frontend->SetProgressBar(PROGRESS_BUSY);
        p.services.frontend->SetJobPhase(newSearch ? JobPhase::Searching : JobPhase::ReadingCatalog,
                                         0, 0);
    }
    ZipReadResult read;
    const bool sorted = FillStore(p, p.catalog.zrMBA, "zrMBA", [&] {
        try {
            if (newSearch) {
                p.catalog.Report.Clear();
                WriteTempCatalog(
                    p, search->startDir,
                    [&](CatalogWriter& file) { SearchScope(p, *search, file); }, search->alsoTo);
            } else if (p.catalog.TempCatalogOpen) {
                read = ReadZipDirectory(p, "", p.catalog.TempCatalogPath, ReadAs::Catalog);
            } else if (p.catalog.CatalogFileOpen) {
                read = ReadZipDirectory(p, "", p.catalog.CatalogFilePath, ReadAs::Catalog);
            } else {
                p.services.boxes->MsgBox("No File Opened Yet", platform::mb::ICONEXCLAMATION,
                                         p.values.AppTitle);
            }
        } catch (const platform::GaveUp&) {
            // The load ends here with what it found so far; the files are closed.
        }
    });
    if (reads) p.services.frontend->SetProgressBar(-1);
    if (sorted) {
        p.services.frontend->SetProgressVisible(false);
    } else {
        // The list shows the elements as they were found, and the Options
        // menu says so; the saved choice stays for the next start.
        p.settings.SortOption = SORT_NONE;
        p.services.frontend->CheckSortItem(SORT_NONE);
        p.services.frontend->SetProgressText(SORT_STOPPED_STATUS);
    }
    p.services.frontend->FillFirstPage();
    p.services.frontend->MenusIdle();
    return read;
}

}  // namespace

ZipReadResult BuildCatalog(Program& p) { return Load(p, nullptr); }

void BuildCatalog(Program& p, const SearchJob& search) { Load(p, &search); }
