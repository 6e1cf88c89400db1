// Temporary files from the system's temporary-name service.
#pragma once

#include <string>

namespace platform {

// Creates, exclusively, a new empty file "~<prefix><4 hex digits>.TMP" in
// $TMPDIR (or /tmp) and returns its full path. The empty text, errno set,
// when none could be created; ENAMETOOLONG when its path would be longer
// than the 143 bytes the service returns.
std::string CreateTemporaryFile(const std::string& prefix);

}  // namespace platform
