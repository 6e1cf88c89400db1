// The catalog file a drag onto the window carries.
#pragma once

#include <string>

class QMimeData;

namespace window {

// The path of the one local file that `data` carries when that file's name
// ends in ".ARK" in any letter case, as its bytes (the URL's percent
// escapes decoded, so a name that is not UTF-8 arrives unchanged); empty for
// anything else: no URL, several, a remote one, another kind of file.
std::string DroppedCatalog(const QMimeData* data);

}  // namespace window
