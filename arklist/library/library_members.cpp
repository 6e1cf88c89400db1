#include "arklist/library/library_members.h"

#include <map>

#include "arklist/export/search/database_search.h"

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
    if (mountPoint == "/") {
        if (path.empty() || path[0] != '/') return false;
        rest = path;
        return true;
    }
    if (path.compare(0, mountPoint.size(), mountPoint) != 0) return false;
    if (path.size() > mountPoint.size() && path[mountPoint.size()] != '/') return false;
    rest = path.substr(mountPoint.size());
    if (rest.empty()) rest = "/";
    return true;
}

}  // namespace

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
    if (!disk) return {path, false, {}};
    if (const platform::Volume* now = MountedVolumeOf(*disk, mounted)) {
        const std::string& at = now->mountPoint == "/" ? std::string() : now->mountPoint;
        return {at + rest, true, disk->label};
    }
    const std::string& name = !disk->label.empty()  ? disk->label
                              : !disk->uuid.empty() ? disk->uuid
                                                    : disk->fsid;
    return {name + ":" + rest, false, disk->label};
}

LibraryMembers ReadLibraryMembers(const std::string& target,
                                  const std::vector<platform::Volume>& mounted,
                                  const LibraryMembersProgress& progress, std::stop_token stop,
                                  unsigned threads) {
    LibraryMembers lib;
    lib.catalogs = ListLibrary(target);
    std::map<std::string, uint32_t> catalogNo;
    uint64_t total = 0;
    for (uint32_t i = 0; i < lib.catalogs.size(); ++i) {
        catalogNo[lib.catalogs[i].catalog] = i;
        total += lib.catalogs[i].members;
    }
    MemberTableBuilder builder;
    uint64_t read = 0;
    uint32_t catalog = UINT32_MAX;
    uint32_t archive = 0;
    uint64_t place = 0;  // of the member in its catalog
    std::string archivePath;
    // The rows come catalog by catalog and, within one, as the catalog
    // lists them, so a member's place is counted as they come.
    SearchDatabase(target, MemberQuery{}, [&](const MemberRow& row) {
        if (stop.stop_requested()) return false;
        const auto it = catalogNo.find(row.catalogPath);
        if (it == catalogNo.end()) return true;  // not a catalog of the library
        const bool newCatalog = it->second != catalog;
        if (newCatalog) {
            catalog = it->second;
            place = 0;
        }
        if (newCatalog || row.archivePath != archivePath) {
            archivePath = row.archivePath;
            ShownArchive shown = ShowArchive(archivePath, lib.catalogs[catalog].volumes, mounted);
            archive = builder.AddArchive(
                shown.path, row.archivePathBytes.empty() ? row.archivePath : row.archivePathBytes);
            lib.catalogOfArchive.push_back(catalog);
            lib.archiveOnline.push_back(shown.online ? 1 : 0);
            lib.labelOfArchive.push_back(std::move(shown.label));
        }
        MemberFields fields;
        fields.size = row.size;
        fields.compressedSize = row.compressedSize;
        fields.crc32 = row.crc32;
        fields.method = row.method;
        fields.flags = row.flags;
        fields.dosDate = row.dosDate;
        fields.dosTime = row.dosTime;
        fields.catalogPos = ++place;
        builder.AddMember(archive, row.name, fields, row.comment);
        if (progress && (++read & 0xFFFF) == 0) progress(read, total);
        return true;
    });
    lib.table = builder.Build(threads);
    if (progress) progress(total, total);
    return lib;
}
