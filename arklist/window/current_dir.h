// The current directory as the window's commands use it.
#pragma once

#include <string>

namespace window {

// The current directory, without a trailing "/" (except the root).
std::string CurrentDirectory();
// Makes `path` the current directory; false when it cannot.
bool ChangeDirectory(const std::string& path);
// Makes the drive that holds `path`, then `path` itself, current. On this
// platform a path names its drive, so this is one change of directory;
// false when it cannot (the current directory then stays).
bool ChangeDriveAndDirectory(const std::string& path);

}  // namespace window
