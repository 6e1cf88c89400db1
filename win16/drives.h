// Drives: mounted filesystems that hold files, named by letters. "/" is C;
// the other drives take D, E, ... in the order of their mount points (A and B
// are never used). The table is read from /proc/self/mountinfo, leaving out
// pseudo filesystems, read-only package images and bind mounts of directories
// already listed; the environment variable ARKLIST_DRIVES replaces it
// ("C=/srv/a;D=/mnt/b:removable", type words fixed, removable, remote, cdrom,
// ramdisk; fixed when omitted).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win16/win16.h"

constexpr UINT DRIVE_NONE = 0;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

extern "C" {
// The type of drive `drive` (0 = A ... 25 = Z): one of the DRIVE_ values,
// DRIVE_NONE for a letter with no drive.
UINT GetDriveType(int drive);
}

namespace win16 {

struct Drive {
    char letter;             // 'C'..'Z'
    std::string mountPoint;  // "/", "/home"
    UINT type;               // DRIVE_ value
};

// The drive table, letters ascending. Read once; ReloadDrives reads it again.
const std::vector<Drive>& Drives();
void ReloadDrives();

// The drive named by `letter` (either case).
std::optional<Drive> DriveByLetter(char letter);
// The drive that holds `path` (the longest mount point that is a whole-
// component prefix of it); a relative path is taken from the current
// directory.
std::optional<Drive> DriveOfPath(const std::string& path);
// The drive's root: its mount point ending in "/" ("/", "/home/").
std::string DriveRoot(const Drive& drive);
// The drive's entry in the drive list boxes: "c: /", "d: /home".
std::string DriveListText(const Drive& drive);

// One line of a mountinfo file, its fields unescaped.
struct MountEntry {
    std::string majorMinor;  // the device as "major:minor"
    std::string root;        // the directory of the device's filesystem shown there
    std::string mountPoint;
    std::string type;    // the filesystem type: "ext4"
    std::string source;  // the mount source: "/dev/sda2", "server:/export"
};
// Every line of a mountinfo text that has its fields, in the file's order.
std::vector<MountEntry> ParseMountEntries(std::string_view text);
// /proc/self/mountinfo's entries.
std::vector<MountEntry> ReadMountEntries();

// The table from the text of a mountinfo file. `removable` answers for a
// block device "major:minor" whether it is removable. A mount that shows a
// directory another drive of the table already shows (a bind mount of it, or
// the same filesystem mounted twice) is no drive of its own.
std::vector<Drive> ParseMountInfo(std::string_view text,
                                  bool (*removable)(const std::string& majorMinor));
// The table from the text of ARKLIST_DRIVES. Entries that do not parse
// (no letter, A or B, no path, an unknown type word) are left out.
std::vector<Drive> ParseDrivesVariable(std::string_view text);

}  // namespace win16
