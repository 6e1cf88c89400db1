// Directory listing, attributes, and the current directory and drive.
// Names and paths are bytes; a listing gives plain names (no directory).
// Failures raise RuntimeError (runtime_error.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr int16_t ATTR_NORMAL = 0;
constexpr int16_t ATTR_READONLY = 1;  // a file this user cannot write
constexpr int16_t ATTR_HIDDEN = 2;    // a name beginning with "." (not "." or "..")
constexpr int16_t ATTR_DIRECTORY = 16;
// Set on a directory the search must pass by ("Skip: ") rather than enter:
// a symbolic link, a directory this user cannot list, or a mount point of
// any kind (another mount than its parent's: another filesystem, or a bind
// mount of a directory of the same one). A directory to enter has
// attributes exactly ATTR_DIRECTORY.
constexpr int16_t ATTR_NOENTER = 64;

// Lists `directory` (empty means the current directory) in the order the
// file system gives. Regular files are always listed; directories, "." and
// ".." included, when `attributes` has ATTR_DIRECTORY; hidden entries only
// when it has ATTR_HIDDEN. Anything that is neither a regular file nor a
// directory (FIFO, socket, device, broken link) is never listed; a link is
// listed as what it points to. Raises 76 for a missing directory, 70 for
// one this user cannot list.
// With `passed`, the entries left out for what they are are added to it, in
// listing order, and so are the hidden regular files and directories left
// out for being hidden (`hidden` set, `directory` telling which).
struct PassedEntry {
    enum class Kind : uint8_t { Fifo, Socket, Device, BrokenLink, Other };
    std::string name;
    Kind kind = Kind::Other;
    bool link = false;  // a symbolic link to such an entry (BrokenLink: always)
    bool hidden = false;
    bool directory = false;  // hidden: a directory rather than a regular file
};
std::vector<std::string> ListDirectory(const std::string& directory, int16_t attributes,
                                       std::vector<PassedEntry>* passed = nullptr);
// "FIFO", "socket", "device", "broken symbolic link", "symbolic link to a
// FIFO", ...
std::string PassedEntryText(const PassedEntry& entry);

// The listing one name at a time: Start takes the whole listing at once and
// returns its first name; Next returns the following ones; both return the
// empty text when no names are left. Passed holds the entries that Start's
// listing left out for what they are.
class DirectoryListing {
  public:
    std::string Start(const std::string& directory, int16_t attributes);
    std::string Next();
    const std::vector<PassedEntry>& Passed() const { return passed_; }

  private:
    std::vector<std::string> names_;
    std::vector<PassedEntry> passed_;
    size_t next_ = 0;
};

// The ATTR_ bits of `path` (a link counts as what it points to, except that
// a link to a directory also has ATTR_NOENTER). Raises 53 (76 when the
// directory part is missing) when nothing is there.
int16_t GetAttr(const std::string& path);
// GetAttr without ATTR_READONLY: what tells a directory to enter from one
// to pass and from a file, without asking for a file's write permission
// (one system call less for every file a search meets). Raises as GetAttr.
int16_t GetDirectoryAttr(const std::string& path);

// True when `path` is a file that may be opened for reading, as the
// system's existence test of files tells it (opened and closed again): a
// directory, a FIFO or a device is no file here, and nothing is raised.
bool FileExists(const std::string& path);

// The current directory, without a trailing "/" except for the root.
std::string CurrentDirectory();
// Makes `path` current and remembers it as its drive's current directory.
// Raises 76 when it is no directory, 70 when it may not be entered.
void ChangeDirectory(const std::string& path);

// The letter ('C', 'D', ...) of the drive that holds the current directory;
// 'C' when no other drive does.
char CurrentDrive();
// Makes a drive current: its last current directory (its root the first
// time). `text` names it by a letter, with or without a colon and more text
// ("d", "D:", "d: /home"), or by a path that it holds. Raises 68 when no
// such drive exists, 76 when the directory cannot be entered.
void ChangeDrive(const std::string& text);
// Forgets the remembered current directories of the drives.
void ForgetDriveDirectories();

// Why a directory with ATTR_NOENTER is passed by: a symbolic link, one this
// user may not list, or else a mount point.
enum class PassedDirectory { Link, NotListable, OtherMount };
PassedDirectory WhyPassed(const std::string& path);

// True when `path` is longer than the system takes for a path (PATH_MAX
// bytes with the final zero): no call on it could succeed.
bool PathTooLong(const std::string& path);

}  // namespace platform
