// Settings files: the sectioned text form of the system's profile service,
// "[Section]" lines, then "key=value" lines. Section and key names match
// without regard to case; values are trimmed of blanks and keep their case
// and bytes. A change keeps every other line of the file as it was and
// replaces the file whole, so a crash never leaves half a file.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The value of `key` in `section` of `file`, `def` when the file, section
// or key is missing; at most `bufferSize` - 1 bytes of it, as the service
// copies it into a buffer of that size (1..32767).
std::string GetProfileValue(const std::string& section, const std::string& key,
                            const std::string& def, const std::string& file, int16_t bufferSize);

// Sets `key` in `section` of `file` to `value`, creating the file and the
// section when needed. False when the file could not be written.
bool WriteProfileValue(const std::string& section, const std::string& key, const std::string& value,
                       const std::string& file);

// Whether changes of `file` can be written: this user may make files in its
// folder, as every write replaces the file by a new one made beside it.
bool ProfileWritable(const std::string& file);

}  // namespace platform
