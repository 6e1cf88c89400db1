// What the long jobs of the open catalog share: the stop of the job that
// runs, and the parameters of the disk search, which its caller fills from
// the settings (SearchJobOf) or from its own options. The other jobs take
// theirs as arguments: the load the file it reads (BuildCatalog), the
// re-sort its sort option (ChooseSortOption), the duplicate finder and the
// export what they are given. Each reports its phase and how far it has
// come through Frontend::SetJobPhase and SetProgressBar.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "arklist/engine/zip/zip_reader.h"

class ByteSink;
struct Program;
struct Settings;

// The stop of the job that runs on the program's thread: Stop Current
// Process in the window, Ctrl+C on the command line. A job tests it at each
// yield (PollEvents, which runs the events that may request it), between
// records, and ends there with what it has done.
class JobCancel {
  public:
    // `requested`: ActiveCatalog::CancelRequested, where the stop is kept.
    explicit JobCancel(bool& requested) : requested_(requested) {}

    void Request() { requested_ = true; }
    bool Requested() const { return requested_; }
    // A job starts clear of the stop of the one before it.
    void Clear() { requested_ = false; }

  private:
    bool& requested_;
};

// The stop of `p`'s catalog.
JobCancel CancelOf(Program& p);

// A new disk search of the catalog.
class ReusableArchives;

struct SearchJob {
    // The directories walked, in order, each ending in "/"; they become the
    // catalog's volumes.
    std::vector<std::string> roots;
    // The start directory the catalog's first record names.
    std::string startDir;
    // Hidden files and folders are searched too.
    bool hidden = false;
    // A damaged archive goes only into the scan report, without its messages.
    bool quiet = false;
    // The threads that read archives ahead of the walk (1: none), and
    // whether they read only while the walk would wait for its reads.
    int16_t readAheadThreads = 1;
    bool readAheadOnlyWhenSlow = true;
    // When set, hears how each archive was read.
    ArchiveReadHook onArchiveRead;
    // When set, the temporary catalog's bytes go here too as they are
    // written, so that a caller may read them without reading the file.
    ByteSink* alsoTo = nullptr;
    // When set, the archives that did not change since an earlier catalog
    // are taken from that catalog without being opened (reused_archives.h).
    std::shared_ptr<ReusableArchives> reuse;
    // The stat of every archive read whole is kept with the catalog's
    // volumes, for a library that the catalog is added to (two stats an
    // archive: a search whose catalog goes into no library skips them).
    bool archiveStats = true;
};

// The search of the settings' scope: every DriveList root when
// SearchAllDrives or SearchSelectedDrives is set, else StartDir; with the
// settings' hidden files, quiet search and reading threads.
SearchJob SearchJobOf(const Settings& settings);
