// What a disk search learns of the disks it reads, beside the catalog file
// (whose bytes hold none of it): the file system of each root it walks, and
// the stat of every archive it reads. A saved catalog takes them into the
// library (docs/library.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arklist/platform/volumes.h"

// One archive as the search found it on disk.
struct ArchiveStat {
    std::string path;   // its directory and name as the catalog's archive record has them
    size_t volume = 0;  // index into SearchedVolumes::volumes
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t mtimeNs = 0;  // modification time, nanoseconds since 1970
};

struct SearchedVolumes {
    std::vector<platform::Volume> volumes;  // in the order the search first entered them
    std::vector<ArchiveStat> archives;      // in the search's order

    void Clear() { *this = {}; }
    // A root the search walks (a directory ending in "/"): its file system
    // joins the list unless it is there already. `searched` is the search's
    // start, seconds since 1970.
    void EnterRoot(const std::string& root, int64_t searched,
                   const platform::VolumeProbe& probe = {});
    // The archive at dir + name before the search reads it, and after: its
    // stat joins the list when both agree. One that changed while it was
    // read, or cannot be looked at any more, is left out (a re-scan then
    // reads it again).
    void ArchiveMet(const std::string& dir, const std::string& name);
    void ArchiveRead(const std::string& dir, const std::string& name);

  private:
    std::string metPath_;
    ArchiveStat met_;
};
