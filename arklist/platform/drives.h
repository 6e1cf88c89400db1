// Drives: the mounted filesystems that hold files, each named by a letter
// ("/" is C, the others D, E, ... in the order of their mount points). The
// table is read once; ReloadDrives reads it again.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct Drive {
    char letter;           // 'C'..'Z'
    std::string root;      // its mount point ending in "/": "/", "/home/"
    std::string listText;  // its entry in the drive list boxes: "c: /", "d: /home"
    bool fixed;            // a fixed disk: not removable, remote, optical or a RAM disk
};

// Every drive, letters ascending.
std::vector<Drive> Drives();
void ReloadDrives();

// The drive named by `letter` (either case).
std::optional<Drive> DriveByLetter(char letter);
// The drive that holds `path` (a relative path is taken from the current
// directory).
std::optional<Drive> DriveOfPath(const std::string& path);

}  // namespace platform
