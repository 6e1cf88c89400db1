// The file systems a search starts on, as a desktop user can read them
// without root: label and UUID from udev's /dev/disk links, else from the
// device through libblkid where it can be read, else the file system's
// f_fsid; type, device and mount point from /proc/self/mountinfo; size and
// free space from statvfs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Which source gave a volume's label and UUID.
enum class VolumeSource { Udev, Blkid, Fsid };

// "udev", "blkid", "fsid"; and back (nullopt for another word).
const char* VolumeSourceName(VolumeSource source);
std::optional<VolumeSource> VolumeSourceNamed(std::string_view name);

struct Volume {
    std::string label;  // may be empty
    // The file system's UUID, or its serial where the type has none (FAT's
    // "1A2B-3C4D"); empty where neither can be read (then source is Fsid).
    std::string uuid;
    std::string fsid;  // f_fsid as 16 hex digits; not stable across mounts of some types
    VolumeSource source = VolumeSource::Fsid;
    std::string fsType;         // "ext4", "squashfs"
    std::string device;         // the mount source: "/dev/sdb1"
    std::string mountPoint;     // "/media/anna/BACKUP", no trailing "/" but for "/"
    uint64_t deviceNumber = 0;  // st_dev of the mount when it was read
    uint64_t size = 0;          // bytes
    uint64_t free = 0;          // bytes available to this user
    int64_t searched = 0;       // when it was read: seconds since 1970, UTC

    bool operator==(const Volume&) const = default;
};

// Where the volume details are read from; a test points them at its own.
struct VolumeProbe {
    std::string diskLinks = "/dev/disk";  // holds by-uuid/ and by-label/
    bool useBlkid = true;
};

// The volume that holds `path` (a file or directory that exists), read now;
// nullopt when `path` cannot be looked at. `searched` is left 0.
std::optional<Volume> VolumeOfPath(const std::string& path, const VolumeProbe& probe = {});

// Every mounted file system as VolumeOfPath reads it (size, free and
// searched left 0), read now: what tells whether a volume is online.
std::vector<Volume> MountedVolumes(const VolumeProbe& probe = {});

// Whether `now` is the disk `known` was read from: the same UUID, wherever
// and from whatever device it is mounted; for a disk without UUID, the same
// fsid and type.
bool SameDisk(const Volume& known, const Volume& now);

// A udev link name's text: "\x20" stands for a blank, as udev writes it.
std::string UdevLinkText(std::string_view name);

}  // namespace platform
