// Every member of every catalog of the library in one member table, for
// the Find window over the whole library: the filter, the sorts and the
// duplicate contents work on it as on one catalog's. Beside the table it
// keeps, per archive, which catalog holds it and whether its disk is
// mounted now, and shows each archive's path where a user can reach it: on
// the disk's mount point of today, or as "label:path" on a disk that is
// not mounted.
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "arklist/engine/find/member_table.h"
#include "arklist/library/library.h"

// The mounted volume that is `volume` (by UUID; one without UUID by fsid
// and type), nullptr when it is not mounted now.
const platform::Volume* MountedVolumeOf(const platform::Volume& volume,
                                        const std::vector<platform::Volume>& mounted);

// Where an archive of a catalog can be found now.
struct ShownArchive {
    std::string path;     // the real path on an online disk, "label:path" on an offline one
    bool online = false;  // its disk is mounted now
    std::string label;    // the label of its disk; empty where it has none or none is known
};

// The archive `path`, as the catalog made on `volumes` holds it, as it is
// found today among `mounted`: on the disk whose mount point of then
// holds it. A disk that has no label is named by its UUID (or fsid). An
// archive of a catalog that knows no disk keeps its path and is offline:
// nothing tells that its disk is the one mounted there now.
ShownArchive ShowArchive(const std::string& path, const std::vector<platform::Volume>& volumes,
                         const std::vector<platform::Volume>& mounted);

struct LibraryMembers {
    // The members of each catalog in turn, in catalog path order, each
    // catalog's in its order. An archive's path is its ShownArchive path.
    // CatalogPosOf gives a member's place in its catalog (1 for the first
    // member), which the catalog file's own member table numbers from 0.
    MemberTable table;
    std::vector<LibraryEntry> catalogs;
    std::vector<uint32_t> catalogOfArchive;  // an index into catalogs
    std::vector<uint8_t> archiveOnline;      // 1 where its disk is mounted now
    std::vector<std::string> labelOfArchive;

    bool Online(uint32_t member) const { return archiveOnline[table.ArchiveOf(member)] != 0; }
    const LibraryEntry& CatalogOf(uint32_t member) const {
        return catalogs[catalogOfArchive[table.ArchiveOf(member)]];
    }
    const std::string& LabelOf(uint32_t member) const {
        return labelOfArchive[table.ArchiveOf(member)];
    }
};

// How far a read has come: members read, of `total` the library lists.
using LibraryMembersProgress = std::function<void(uint64_t read, uint64_t total)>;

// Reads every member of the library at `target` (an SQLite file or a
// PostgreSQL URL), with the disks mounted now `mounted`, the names folded
// by `threads` threads. A stop asked for through `stop` ends the read early
// with what it has. Raises ExportError as ListLibrary does.
LibraryMembers ReadLibraryMembers(const std::string& target,
                                  const std::vector<platform::Volume>& mounted,
                                  const LibraryMembersProgress& progress = {},
                                  std::stop_token stop = {}, unsigned threads = 1);
