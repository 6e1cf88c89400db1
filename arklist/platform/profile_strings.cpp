/*
 * Puts std::string in front of the win16 profile calls, and judges from the folder's permissions
 * whether a write can work.
 */
#include "arklist/platform/profile_strings.h"

#include <unistd.h>

#include <vector>

#include "arklist/platform/system_calls.h"
#include "win16/profile.h"

namespace platform {

std::string GetProfileValue(const std::string& section, const std::string& key,
                            const std::string& def, const std::string& file, int16_t bufferSize) {
    // At least one byte, so that data() points at real storage even when bufferSize is zero or
    // negative.
    std::vector<char> buffer(static_cast<size_t>(bufferSize > 0 ? bufferSize : 1));
    const int16_t n = GetPrivateProfileString(section.c_str(), key.c_str(), def.c_str(),
                                              buffer.data(), bufferSize, file.c_str());
    return std::string(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

bool WriteProfileValue(const std::string& section, const std::string& key, const std::string& value,
                       const std::string& file) {
    return WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), file.c_str()) !=
           FALSE;
}

bool ProfileWritable(const std::string& file) {
    const size_t slash = file.rfind('/');
    // The slash is kept, so "/a.ini" gives "/" and not an empty path; a bare name means the
    // current folder.
    const std::string dir = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    return Sys().Access(dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace platform
