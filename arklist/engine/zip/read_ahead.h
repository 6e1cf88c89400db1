// Reading the archives of a disk search ahead of its walk, on a small pool
// of threads, for disks where each archive costs a wait (a cold cache, a
// network drive, a slow disk). The walk itself stays on the program's
// thread and commits each archive in its own order (CommitArchiveScan), so
// the catalog file, the elements and the messages are those of a search
// that reads one archive at a time.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arklist/engine/zip/zip_scan.h"

// The READAHEAD setting: the number of threads that read archives ahead of
// the search. `text` is the setting's value: a whole number (1 reads one
// archive at a time, as the search did before there were threads; above
// kMaxReadAhead it is that), anything else the default: the number of
// processors, at most kDefaultMaxReadAhead.
constexpr int16_t kDefaultMaxReadAhead = 8;
constexpr int16_t kMaxReadAhead = 64;
int16_t ReadAheadOfSetting(const std::string& text);
// The default of the setting on this machine.
int16_t DefaultReadAhead();

// The most bytes the scans of a read-ahead take at once: those read and not
// yet taken, those still being read and the one the walk commits; the scan
// the walk takes next may pass it alone.
constexpr size_t kMaxReadAheadBytes = size_t{64} << 20;

struct ReadAheadOptions {
    // The readers read only while the walk would wait for its reads (a
    // cold cache, a slow or network disk): on a warm cache the walk reads
    // each archive itself faster than it could take it from a thread (Take
    // gives nothing) and tells how long that took (ReadByTheWalk). false:
    // they read every archive they can.
    bool onlyWhenSlow = true;
    size_t maxBytes = kMaxReadAheadBytes;
    // The walk lists hidden files and folders too (Settings::SearchHidden).
    bool hidden = false;
    // When set, the archives it answers true for are not read ahead: the
    // walk will not take them (a re-scan takes them from the old catalog).
    // Called on the listing's thread.
    std::function<bool(const std::string& dir, const std::string& name)> passBy = nullptr;
};

class ReadAhead {
  public:
    // Starts one thread that lists `roots` (directories ending in "/") in
    // the order of the disk search (SearchDirectory: a directory's entries,
    // then its subdirectories, depth first, entering only what the search
    // enters) and `readers` threads that scan the archives it finds
    // (ScanArchive), at most a window of archives ahead of the last one
    // taken and options.maxBytes of scans. Nothing here asks the user: a
    // directory or archive that cannot be listed or read is left to the
    // walk.
    ReadAhead(std::vector<std::string> roots, int readers, ReadAheadOptions options = {});
    // Stops every thread without waiting for any: a read in flight may
    // last as long as its disk wants, and its result is dropped when it
    // ends.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The scan of the archive `dir` + `name` when it is the next one read
    // ahead (archives read ahead before it are dropped: the walk has passed
    // them by), waiting for its read to end and calling `waiting` about
    // every millisecond meanwhile; when `waiting` returns false (a stop)
    // the wait ends at once. Empty when the archive was not read ahead (the
    // walk went where the listing did not, the read failed, the readers are
    // not reading, or the wait was ended): the walk then reads it itself,
    // under the program's error path, unless it stops.
    std::shared_ptr<const ArchiveScan> Take(const std::string& dir, const std::string& name,
                                            const std::function<bool()>& waiting);

    // How long the walk took to read the archive `dir` + `name` that Take
    // did not give it.
    void ReadByTheWalk(const std::string& dir, const std::string& name,
                       std::chrono::steady_clock::duration took);

    // Waits until the threads of every read-ahead stopped so far have
    // ended, for one that must outlive what they use (a test's system
    // calls).
    static void WaitForStoppedThreads();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
