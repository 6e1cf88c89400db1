#include "arklist/platform/temporary_files.h"

#include <cerrno>

#include "win16/system.h"

namespace platform {

std::string CreateTemporaryFile(const std::string& prefix) {
    char buffer[144] = {};
    // The service leaves errno as it was when it gives up on the length of
    // the path (the file it made is gone again).
    errno = 0;
    if (GetTempFileName(0, prefix.c_str(), 0, buffer) == 0) {
        if (errno == 0) errno = ENAMETOOLONG;
        return {};
    }
    return buffer;
}

}  // namespace platform
