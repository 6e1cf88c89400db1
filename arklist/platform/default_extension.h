// The extension the file dialogs give a name typed without one.
#pragma once

#include <string>

namespace platform {

// `path` with "." + `extension` appended when its file name (the part after
// the last "/") is not empty and holds no "." at all, as the Save As dialog
// completes a typed name; otherwise `path` as it is. An empty `extension`
// adds nothing.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

}  // namespace platform
