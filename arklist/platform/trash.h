// The freedesktop.org Trash, from which the desktop's
// file manager can restore what was moved there.
#pragma once

#include <string>

namespace platform {

// Moves the file `path` to the Trash that takes files of its file system:
// the user's home Trash ($XDG_DATA_HOME/Trash, or ~/.local/share/Trash) for
// the home file system, else the Trash at the top of the file's own file
// system ($topdir/.Trash/<uid> where an administrator made $topdir/.Trash,
// else $topdir/.Trash-<uid>). Beside it goes its info file, from which any
// reader of the Trash restores it: the original path, percent-encoded, and
// the deletion date. True when the file is in the Trash then, `whereInTrash`
// (when given) its path there. False when no Trash can take it: no trash
// folder that this user may write, a home Trash that cannot be made,
// read-only media, a missing file; the file is where it was then. Names
// are bytes: any name that the file system holds can be trashed.
bool MoveToTrash(const std::string& path, std::string* whereInTrash = nullptr);

}  // namespace platform
