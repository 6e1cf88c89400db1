// The freedesktop.org Trash, from which the desktop's
// file manager can restore what was moved there.
#pragma once

#include <string>

namespace platform {

// Moves the file `path` to the Trash that takes files of its file system
// (QFile::moveToTrash): the user's home Trash ($XDG_DATA_HOME/Trash, or
// ~/.local/share/Trash) for the home file system, the Trash at the top of
// another file system for its files. True when the file is in the Trash
// then, `whereInTrash` (when given) its path there. False when no Trash can
// take it: another file system without a usable trash folder, read-only
// media, a home Trash that cannot be made, or a name that Qt cannot carry
// unchanged (not valid UTF-8); the file is where it was then.
bool MoveToTrash(const std::string& path, std::string* whereInTrash = nullptr);

}  // namespace platform
