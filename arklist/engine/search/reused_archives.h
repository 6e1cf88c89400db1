// A re-scan: the archives of an earlier catalog that are still what they
// were on disk, taken from that catalog instead of being read again
// (docs/library.md, "Re-scan").
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "arklist/engine/search/searched_volumes.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/platform/volumes.h"

class FileSource;

class ReusableArchives {
  public:
    // The catalog file `catalog` as it was made, with the disks its search
    // read and the stat of its archives (the library keeps both). Reads the
    // catalog's index of archive records now; raises a run-time error for a
    // catalog that cannot be read.
    ReusableArchives(const std::string& catalog, std::vector<platform::Volume> volumes,
                     const std::vector<ArchiveStat>& archives);
    ~ReusableArchives();
    ReusableArchives(const ReusableArchives&) = delete;
    ReusableArchives& operator=(const ReusableArchives&) = delete;

    // The old catalog's records of the archive at `path`, now on the disk
    // `disk` with the stat `st`, as a scan to commit: only when it lies at
    // the same place on the same disk (SameDisk, the path below the disk's
    // mount point) with the same inode, size and modification time as when
    // the old catalog was made. Raises a run-time error when the old
    // catalog cannot be read.
    std::optional<ArchiveScan> Take(const std::string& path, const struct stat& st,
                                    const platform::Volume& disk);

    // Whether Take would give the archive, without reading the old
    // catalog: safe on any thread.
    bool Has(const std::string& path, const struct stat& st, const platform::Volume& disk) const;

    // How many archives of the old catalog could be taken.
    size_t size() const { return known_.size(); }

  private:
    struct Known {
        uint64_t inode = 0;
        uint64_t size = 0;
        int64_t mtimeNs = 0;
        uint64_t begin = 0;  // the archive's central records in the old catalog
        uint64_t end = 0;
    };
    std::string KeyOf(size_t volume, const std::string& path) const;
    const Known* Find(const std::string& path, const struct stat& st,
                      const platform::Volume& disk) const;

    std::vector<platform::Volume> volumes_;
    std::unordered_map<std::string, Known> known_;
    std::unique_ptr<FileSource> file_;
};

// Whether the read of an archive can stand for later reads of the same
// bytes: read whole from its central directory, with no defect to report.
bool ReadWhole(const ZipReadResult& read);

// For ReadAheadOptions::passBy: the archives `reuse` will give, on the
// disks the search has entered so far (p.catalog.Volumes); nullptr without
// `reuse`.
std::function<bool(const std::string& dir, const std::string& name)> ReusedPassBy(
    const std::shared_ptr<const ReusableArchives>& reuse, const Program& p);

// ReadSearchedFile, unless out.reuse can give the archive as the
// old catalog holds it: then its records are committed from there (counted
// in the scan report as reused) without the archive being opened.
ZipReadResult ReadOrReuseArchive(Program& p, const std::string& dir, const std::string& name,
                                 const SearchOutput& out);
