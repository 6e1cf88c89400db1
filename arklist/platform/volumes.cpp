/*
 * Tells which file system holds a path, or lists those mounted from a device under /dev/, with an
 * identity by which a disk can be known again. Mount entries go through VolumeOfMount, which asks
 * the udev links first, then blkid where the probe allows it, and otherwise leaves the statvfs id
 * as the identity. VolumeOfPath first has to choose the entry that covers the path. SameDisk then
 * compares two such results.
 */
#include "arklist/platform/volumes.h"

#include <blkid/blkid.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "arklist/platform/system_calls.h"
#include "win16/drives.h"

namespace platform {
namespace {

// Compares whole path components: "/mnt/usb2" is not beneath "/mnt/usb", since the byte after the
// prefix must be a slash. "/" is handled apart because it already ends in that slash.
bool Beneath(const std::string& path, const std::string& dir) {
    if (dir == "/") return !path.empty() && path[0] == '/';
    return path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
                           path[dir.size()] == '/');
}

// Falls back to the path as given when it cannot be resolved. With a null buffer realpath
// allocates the result, hence the free.
std::string RealPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(Sys().RealPath(path.c_str(), nullptr),
                                                     &std::free);
    return real ? std::string(real.get()) : path;
}

// Decimal "major:minor", the form in which VolumeOfPath compares it with a mount entry's text.
std::string MajorMinor(dev_t dev) {
    return std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
}

std::optional<dev_t> DeviceOfMajorMinor(const std::string& text) {
    unsigned ma = 0, mi = 0;
    if (std::sscanf(text.c_str(), "%u:%u", &ma, &mi) != 2) return std::nullopt;
    return makedev(ma, mi);
}

// The name in `dir` (by-uuid, by-label) of the link that leads to the
// block device `dev` or to the file `source`; nullopt when none does.
std::optional<std::string> LinkNaming(const std::string& dir, dev_t dev,
                                      const std::string& realSource) {
    DIR* d = Sys().OpenDir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (const dirent* e = Sys().ReadDir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string full = dir + "/" + name;
        struct stat st {};
        // Stat follows the link, so a dangling one is skipped, as is one that leads to no block
        // device.
        if (Sys().Stat(full.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) continue;
        // The path comparison serves mounts whose device number belongs to no block device, as
        // with btrfs, but whose source still names one.
        if (st.st_rdev == dev || (!realSource.empty() && RealPath(full) == realSource)) {
            found = UdevLinkText(name);
            break;
        }
    }
    Sys().CloseDir(d);
    return found;
}

// Only the UUID is required; a missing label becomes empty. On false `v` is untouched, so
// ReadByBlkid can start from it.
bool ReadByUdev(Volume& v, dev_t dev, const VolumeProbe& probe) {
    // A source such as "tmpfs" is no path; the empty string turns off the path comparison in
    // LinkNaming.
    const std::string realSource = v.device.rfind("/dev/", 0) == 0 ? RealPath(v.device) : "";
    const std::optional<std::string> uuid =
        LinkNaming(probe.diskLinks + "/by-uuid", dev, realSource);
    if (!uuid) return false;
    v.uuid = *uuid;
    v.label = LinkNaming(probe.diskLinks + "/by-label", dev, realSource).value_or("");
    v.source = VolumeSource::Udev;
    return true;
}

// Reads the superblock; needs read access to the device, which a desktop
// user has for removable media and root has for all.
bool ReadByBlkid(Volume& v, dev_t dev) {
    std::string device = v.device;
    // Without a /dev/ path to open, the device number is turned into one.
    if (device.rfind("/dev/", 0) != 0) {
        std::unique_ptr<char, decltype(&std::free)> name(blkid_devno_to_devname(dev), &std::free);
        if (!name) return false;
        device = name.get();
    }
    blkid_probe pr = blkid_new_probe_from_filename(device.c_str());
    if (!pr) return false;
    blkid_probe_enable_superblocks(pr, 1);
    blkid_probe_set_superblocks_flags(pr, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID);
    bool read = false;
    // Only 0 means that one clear result was found; nothing found, an ambiguous result and an
    // error all return other values.
    if (blkid_do_safeprobe(pr) == 0) {
        const char* value = nullptr;
        size_t length = 0;
        // `value` points into memory of the probe, so the text must be copied before
        // blkid_free_probe.
        if (blkid_probe_lookup_value(pr, "UUID", &value, &length) == 0 && value) v.uuid = value;
        if (blkid_probe_lookup_value(pr, "LABEL", &value, &length) == 0 && value) v.label = value;
        // A label alone counts as read; SameDisk then falls back to the fsid, as the UUID is
        // empty.
        read = !v.uuid.empty() || !v.label.empty();
    }
    blkid_free_probe(pr);
    if (read) v.source = VolumeSource::Blkid;
    return read;
}

// Sixteen digits and the terminating null fill the 17 bytes. The padding gives each id one
// spelling: 0x1234 becomes "0000000000001234".
std::string HexFsid(const struct statvfs& vfs) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(vfs.f_fsid));
    return text;
}

Volume VolumeOfMount(const win16::MountEntry& m, const VolumeProbe& probe, bool withSpace) {
    Volume v;
    v.fsType = m.type;
    v.device = m.source;
    v.mountPoint = m.mountPoint;
    const dev_t dev = DeviceOfMajorMinor(m.majorMinor).value_or(0);
    v.deviceNumber = dev;
    struct statvfs vfs {};
    if (::statvfs(m.mountPoint.c_str(), &vfs) == 0) {
        v.fsid = HexFsid(vfs);
        if (withSpace) {
            // statvfs counts blocks in units of f_frsize, not f_bsize: 1000 blocks of 4096 are
            // 4096000 bytes. f_bavail leaves out the blocks reserved for root.
            v.size = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
            v.free = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
        }
    }
    // The order matters: blkid opens the device itself, so it runs only when udev named no UUID
    // and the probe allows it.
    if (!ReadByUdev(v, dev, probe) && !(probe.useBlkid && ReadByBlkid(v, dev)))
        v.source = VolumeSource::Fsid;
    return v;
}

}  // namespace

const char* VolumeSourceName(VolumeSource source) {
    switch (source) {
        case VolumeSource::Udev:
            return "udev";
        case VolumeSource::Blkid:
            return "blkid";
        case VolumeSource::Fsid:
            break;
    }
    return "fsid";
}

// Inverse of VolumeSourceName, whose spellings it reuses. A new source must join this list, or its
// name gives nullopt.
std::optional<VolumeSource> VolumeSourceNamed(std::string_view name) {
    for (VolumeSource s : {VolumeSource::Udev, VolumeSource::Blkid, VolumeSource::Fsid})
        if (name == VolumeSourceName(s)) return s;
    return std::nullopt;
}

// Undoes the \xXX escapes of udev link names: "My\x20Disk" becomes "My Disk". A backslash that
// starts no such escape is kept.
std::string UdevLinkText(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned byte = 0;
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            std::sscanf(std::string(name.substr(i + 2, 2)).c_str(), "%2x", &byte) == 1) {
            out.push_back(static_cast<char>(byte));
            // Three here and one from the loop step over the four characters of the escape.
            i += 3;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

std::optional<Volume> VolumeOfPath(const std::string& path, const VolumeProbe& probe) {
    struct stat st {};
    if (Sys().Stat(path.c_str(), &st) != 0) return std::nullopt;
    const std::string real = RealPath(path);
    const std::string device = MajorMinor(st.st_dev);
    // The mount of the path's own device with the longest mount point above
    // it; where the device numbers of mountinfo are not those of stat (some
    // overlays), the longest mount point above it whatever its device.
    const win16::MountEntry* best = nullptr;
    const win16::MountEntry* bestAny = nullptr;
    // `best` and `bestAny` point into this vector, so it must outlive their last use.
    const std::vector<win16::MountEntry> mounts = win16::ReadMountEntries();
    for (const win16::MountEntry& m : mounts) {
        if (!Beneath(real, m.mountPoint)) continue;
        // With >= the later of two entries on the same mount point wins, as a later mount hides
        // the earlier one. For "/mnt/usb/A.ZIP", "/mnt/usb" beats "/" by 8 characters to 1.
        if (!bestAny || m.mountPoint.size() >= bestAny->mountPoint.size()) bestAny = &m;
        if (m.majorMinor == device && (!best || m.mountPoint.size() >= best->mountPoint.size()))
            best = &m;
    }
    if (!best) best = bestAny;
    if (!best) return std::nullopt;
    Volume v = VolumeOfMount(*best, probe, true);
    // The number from stat replaces the entry's, which may differ when the choice fell on
    // `bestAny`.
    v.deviceNumber = st.st_dev;
    return v;
}

// Gives one volume per mount entry, so a device mounted in two places appears twice. Size and free
// space are not filled in.
std::vector<Volume> MountedVolumes(const VolumeProbe& probe) {
    std::vector<Volume> volumes;
    for (const win16::MountEntry& m : win16::ReadMountEntries()) {
        if (m.source.rfind("/dev/", 0) != 0) continue;  // no block device: no UUID to find
        volumes.push_back(VolumeOfMount(m, probe, false));
    }
    return volumes;
}

// A known UUID decides alone, so a disk whose UUID cannot be read now does not match. Without one,
// both must lack it and agree in fsid and file system type.
bool SameDisk(const Volume& known, const Volume& now) {
    if (!known.uuid.empty()) return now.uuid == known.uuid;
    return now.uuid.empty() && now.fsid == known.fsid && now.fsType == known.fsType;
}

}  // namespace platform
