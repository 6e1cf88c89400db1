/*
 * Gathers the file systems and archive stats of one search. EnterRoot lists a root's volume, then
 * ArchiveMet and ArchiveRead bracket the reading of each archive. The two share one pending stat
 * in metPath_ and met_, so both must name the same path with no other archive met in between.
 * Archives refer to volumes by index, which stays valid because these functions only append.
 */
#include "arklist/engine/search/searched_volumes.h"

#include <sys/stat.h>

#include <algorithm>

#include "arklist/platform/system_calls.h"

namespace {

// The same file system seen again, by the device it was read from.
size_t VolumeIndexOf(const std::vector<platform::Volume>& volumes, uint64_t device) {
    const auto it = std::find_if(volumes.begin(), volumes.end(), [&](const platform::Volume& v) {
        return v.deviceNumber == device;
    });
    // Equals volumes.size() when the device is not listed, which is also the index the next
    // push_back fills.
    return static_cast<size_t>(it - volumes.begin());
}

}  // namespace

void SearchedVolumes::EnterRoot(const std::string& root, int64_t searched,
                                const platform::VolumeProbe& probe) {
    std::optional<platform::Volume> v = platform::VolumeOfPath(root, probe);
    // A later root on a listed device changes nothing, so the first `searched` time stays.
    if (!v || VolumeIndexOf(volumes, v->deviceNumber) < volumes.size()) return;
    v->searched = searched;
    volumes.push_back(std::move(*v));
}

namespace {

bool StatOf(const std::string& path, struct stat& st) {
    return platform::Sys().Stat(path.c_str(), &st) == 0;
}

int64_t MtimeNs(const struct stat& st) {
    // The cast keeps the product in 64 bits: 1 s and 500000000 ns give 1500000000.
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

void SearchedVolumes::ArchiveMet(const std::string& dir, const std::string& name) {
    metPath_ = dir + name;
    struct stat st {};
    if (!StatOf(metPath_, st)) {
        metPath_.clear();
        return;
    }
    met_.inode = st.st_ino;
    met_.size = static_cast<uint64_t>(st.st_size);
    met_.mtimeNs = MtimeNs(st);
}

void SearchedVolumes::ArchiveRead(const std::string& dir, const std::string& name) {
    ArchiveStat a;
    a.path = dir + name;
    struct stat st {};
    if (!StatOf(a.path, st)) return;
    const bool unchanged = metPath_ == a.path && met_.inode == st.st_ino &&
                           met_.size == static_cast<uint64_t>(st.st_size) &&
                           met_.mtimeNs == MtimeNs(st);
    // One meeting serves one read: a second ArchiveRead without a new ArchiveMet adds nothing.
    metPath_.clear();
    if (!unchanged) return;
    a.volume = VolumeIndexOf(volumes, st.st_dev);
    // An archive below a mount the walk did not expect: its file system
    // joins the list as it is met.
    if (a.volume == volumes.size()) {
        std::optional<platform::Volume> v = platform::VolumeOfPath(a.path);
        if (!v) return;
        v->searched = volumes.empty() ? 0 : volumes.front().searched;
        volumes.push_back(std::move(*v));
    }
    a.inode = st.st_ino;
    a.size = static_cast<uint64_t>(st.st_size);
    a.mtimeNs = MtimeNs(st);
    archives.push_back(std::move(a));
}
