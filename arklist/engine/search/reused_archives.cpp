/*
 * Recognises archives that have not changed since an older catalog was made and supplies their
 * records from that catalog. The constructor joins the stored stats with the byte range each
 * archive's records fill in the catalog file. Find compares a file on disk with that table; Has
 * stops there, while Take also reads the range and parses it into a scan. ReadOrReuseArchive
 * commits such a scan or falls back to reading the archive itself, and ReusedPassBy offers the
 * same test as a predicate for reading ahead.
 */
#include "arklist/engine/search/reused_archives.h"

#include <sys/stat.h>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/formats/searched_file.h"
#include "arklist/engine/zip/file_source.h"
#include "arklist/engine/zip/memory_bytes.h"
#include "arklist/engine/zip/zip_scan.h"
#include "arklist/platform/system_calls.h"

namespace {

// The path below the disk's mount point: the same on a disk mounted
// elsewhere today.
std::string BelowMountPoint(const std::string& path, const std::string& mountPoint) {
    if (mountPoint.empty() || mountPoint == "/") return path;
    // The character after the prefix must be a slash: below "/media/d", "/media/d/x.zip" becomes
    // "/x.zip", but "/media/d2/x.zip" stays whole.
    if (path.size() > mountPoint.size() && path.compare(0, mountPoint.size(), mountPoint) == 0 &&
        path[mountPoint.size()] == '/')
        return path.substr(mountPoint.size());
    return path;
}

int64_t MtimeNs(const struct stat& st) {
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

// The index is digits only, so the first line break always ends it, whatever the path holds. The
// volume must be a valid index; it is not checked here.
std::string ReusableArchives::KeyOf(size_t volume, const std::string& path) const {
    return std::to_string(volume) + '\n' + BelowMountPoint(path, volumes_[volume].mountPoint);
}

ReusableArchives::ReusableArchives(const std::string& catalog,
                                   std::vector<platform::Volume> volumes,
                                   const std::vector<ArchiveStat>& archives)
    : volumes_(std::move(volumes)) {
    std::unordered_map<std::string, std::string> keyOfPath;
    for (const ArchiveStat& a : archives) {
        // KeyOf would index past the list for a stat whose volume is not in it.
        if (a.volume >= volumes_.size()) continue;
        const std::string key = KeyOf(a.volume, a.path);
        known_[key] = Known{.inode = a.inode, .size = a.size, .mtimeNs = a.mtimeNs};
        // The catalog names archives by full path, so the walk below needs this way from path to
        // key.
        keyOfPath[a.path] = key;
    }
    file_ = std::make_unique<FileSource>(catalog);
    ZipScanner scanner(*file_, ScanAs::Catalog, nullptr);
    ScanStep step;
    Known* current = nullptr;
    std::unordered_map<std::string, std::string> located;
    while (scanner.More()) {
        scanner.Next(step);
        if (step.kind == ScanStep::Kind::Member) {
            if (current == nullptr) continue;
            // An end of 0 means no member seen yet. Records of 60 and 70 bytes at offsets 100 and
            // 160 give begin 100 and end 230.
            if (current->end == 0) current->begin = step.offset;
            current->end = step.offset + step.record.size();
            continue;
        }
        // Any step but a member closes the range, so later members cannot stretch the wrong
        // archive. It also leaves no pointer to the entry that may be erased below.
        current = nullptr;
        if (step.kind != ScanStep::Kind::Archive) continue;
        std::string path(step.dir);
        path += step.file;
        const auto key = keyOfPath.find(path);
        // An archive met twice by the old search is read again: which of
        // its records stand for it now is not known.
        if (key == keyOfPath.end() || !located.emplace(path, key->second).second) {
            if (key != keyOfPath.end()) known_.erase(key->second);
            continue;
        }
        current = &known_[key->second];
    }
    // A stat without records (its archive record missing from the file)
    // names nothing to take.
    std::erase_if(known_, [](const auto& k) { return k.second.end == 0; });
}

// Defined here because the header only declares FileSource, and unique_ptr needs the complete type
// to delete it.
ReusableArchives::~ReusableArchives() = default;

const ReusableArchives::Known* ReusableArchives::Find(const std::string& path,
                                                      const struct stat& st,
                                                      const platform::Volume& disk) const {
    size_t volume = 0;
    while (volume < volumes_.size() && !platform::SameDisk(volumes_[volume], disk)) ++volume;
    if (volume == volumes_.size()) return nullptr;
    // Today's mount point is cut off here, the old one was cut off in KeyOf. An archive once at
    // "/mnt/a/x.zip" and now at "/media/b/x.zip" is "/x.zip" both times, if those are its disk's
    // mount points.
    const std::string below = BelowMountPoint(path, disk.mountPoint);
    const auto it = known_.find(std::to_string(volume) + '\n' + below);
    if (it == known_.end()) return nullptr;
    const Known& k = it->second;
    if (k.inode != st.st_ino || k.size != static_cast<uint64_t>(st.st_size) ||
        k.mtimeNs != MtimeNs(st))
        return nullptr;
    return &k;
}

bool ReusableArchives::Has(const std::string& path, const struct stat& st,
                           const platform::Volume& disk) const {
    return Find(path, st, disk) != nullptr;
}

std::optional<ArchiveScan> ReusableArchives::Take(const std::string& path, const struct stat& st,
                                                  const platform::Volume& disk) {
    const Known* found = Find(path, st, disk);
    if (found == nullptr) return std::nullopt;
    const Known& k = *found;
    std::string bytes(k.end - k.begin, '\0');
    // A short read gives no scan, so the caller reads the archive instead.
    if (file_->ReadAt(k.begin, bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
    MemorySource source(std::move(bytes));
    ZipScanner scanner(source, ScanAs::Catalog, nullptr);
    ArchiveScan scan;
    ScanStep step;
    while (scanner.More()) {
        scanner.Next(step);
        // The range should hold member records and nothing else; any other step rejects the whole
        // archive rather than giving part of it.
        if (step.kind != ScanStep::Kind::Member) return std::nullopt;
        // The member is added before its bytes, so the present size of scan.records is where its
        // record starts: records of 60 and 70 bytes get 0 and 60.
        scan.members.push_back(ArchiveScan::Member{
            .recordOffset = scan.records.size(),
            .recordLength = static_cast<uint32_t>(step.record.size()),
            .skippedBefore = 0,
            .offset = step.offset,
            .fileDate = step.header.modDate,
            .uncompressedSize = step.sizes.uncompressed,
        });
        scan.records += step.record;
    }
    scan.ended = true;
    scan.endKind = ScanStep::Kind::End;
    // The length is that of the archive on disk, not of the slice of catalog just parsed.
    scan.length = k.size;
    return scan;
}

bool ReadWhole(const ZipReadResult& read) {
    return read.end == WalkEnd::EndRecord && !read.fromFirstByte;
}

namespace {

// The disk of `st` among those of the search.
const platform::Volume* DiskOf(const std::vector<platform::Volume>& disks, const struct stat& st) {
    // Null means the file lies on a disk that is not in the list, and callers then do not reuse
    // it.
    for (const platform::Volume& disk : disks)
        if (disk.deviceNumber == st.st_dev) return &disk;
    return nullptr;
}

bool RegularStat(const std::string& path, struct stat& st) {
    return platform::Sys().Stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::function<bool(const std::string& dir, const std::string& name)> ReusedPassBy(
    const std::shared_ptr<const ReusableArchives>& reuse, const Program& p) {
    if (!reuse) return nullptr;
    // The callable shares ownership of the old catalog's table and copies the disk list, so it
    // does not touch the Program later. Archives on a disk added after this call are not passed
    // by.
    return [reuse, disks = p.catalog.Volumes.volumes](const std::string& dir,
                                                      const std::string& name) {
        const std::string path = dir + name;
        struct stat st {};
        if (!RegularStat(path, st)) return false;
        const platform::Volume* disk = DiskOf(disks, st);
        return disk != nullptr && reuse->Has(path, st, *disk);
    };
}

ZipReadResult ReadOrReuseArchive(Program& p, const std::string& dir, const std::string& name,
                                 const SearchOutput& out) {
    if (out.reuse != nullptr) {
        p.catalog.Report.Reusing();
        const std::string path = dir + name;
        struct stat st {};
        const platform::Volume* disk =
            RegularStat(path, st) ? DiskOf(p.catalog.Volumes.volumes, st) : nullptr;
        std::optional<ArchiveScan> scan;
        // Only Take is guarded: an error while committing still reaches the caller.
        try {
            if (disk != nullptr) scan = out.reuse->Take(path, st, *disk);
        } catch (const std::exception&) {
            // The old catalog cannot be read here: the archive can.
        }
        if (scan) {
            const ZipReadResult read = CommitArchiveScan(p, *scan, dir, name, out.catalog);
            // Counted after the commit, and only if it came out whole.
            if (ReadWhole(read)) p.catalog.Report.Reused();
            return read;
        }
    }
    // Reached without an old catalog, and for an archive that is new, changed, on an unlisted disk
    // or whose old records could not be taken.
    return ReadSearchedFile(p, dir, name, out);
}
