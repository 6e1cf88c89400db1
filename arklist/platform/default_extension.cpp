#include "arklist/platform/default_extension.h"

#include "win16/commdlg.h"

namespace platform {

// One rule for the dialog and the command line, so that a name typed in
// either ends up as the same file.
std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
    return win16::WithDefaultExtension(path, extension);
}

}  // namespace platform
