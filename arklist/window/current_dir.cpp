/*
 * Wraps getcwd and chdir, reporting a failed call as an empty string or false.
 */
#include "arklist/window/current_dir.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace window {

std::string CurrentDirectory() {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means the buffer was too small, so it doubles: 4096, 8192, 16384.
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool ChangeDirectory(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

bool ChangeDriveAndDirectory(const std::string& path) { return ChangeDirectory(path); }

}  // namespace window
