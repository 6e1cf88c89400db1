/*
 * Lists directories, describes paths by attributes and keeps a current directory for each drive,
 * raising run-time errors from errno when a system call fails. ListDirectory sorts entries by kind
 * and can report those it leaves out; DirectoryListing hands its names out one by one.
 * AttributesOf marks directories that a search should not enter, and WhyPassed makes the same
 * tests in the same order to name the reason. ChangeDirectory and ChangeDrive share one map of
 * remembered directories, which has no lock.
 */
#include "arklist/platform/directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <map>

#include "arklist/platform/runtime_error.h"
#include "arklist/platform/system_calls.h"
#include "win16/drives.h"
#include "win16/system.h"

namespace platform {
namespace {

bool IsDotOrDotDot(const std::string& name) { return name == "." || name == ".."; }

bool IsHiddenName(const std::string& name) {
    return !name.empty() && name[0] == '.' && !IsDotOrDotDot(name);
}

// Trailing slashes are ignored: "/usr/lib//" is cut to "/usr/lib" and gives "lib". The root "/"
// gives an empty name, which IsHiddenName accepts as not hidden.
std::string BaseName(const std::string& path) {
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    const size_t slash = path.rfind('/', end - 1);
    return slash == std::string::npos ? path.substr(0, end)
                                      : path.substr(slash + 1, end - slash - 1);
}

// The slash test keeps the root from giving "//etc", and the empty test must come first because
// back() needs a character.
std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

enum class Kind { File, Directory, Other };

using Passed = PassedEntry::Kind;

Kind KindOf(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return Kind::File;
    if (S_ISDIR(st.st_mode)) return Kind::Directory;
    return Kind::Other;
}

Passed PassedKindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return Passed::Fifo;
    if (S_ISSOCK(mode)) return Passed::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return Passed::Device;
    return Passed::Other;
}

// The kind of a listed entry; d_type saves a stat for most entries, links
// and file systems that give no type are resolved by following them. For
// an entry of neither kind, `passed` is set to what it is.
Kind KindOfEntry(const dirent& entry, const std::string& dir, PassedEntry& passed) {
    switch (entry.d_type) {
        case DT_REG:
            return Kind::File;
        case DT_DIR:
            return Kind::Directory;
        case DT_FIFO:
            passed.kind = Passed::Fifo;
            return Kind::Other;
        case DT_SOCK:
            passed.kind = Passed::Socket;
            return Kind::Other;
        case DT_CHR:
        case DT_BLK:
            passed.kind = Passed::Device;
            return Kind::Other;
        case DT_LNK:
        case DT_UNKNOWN: {
            const std::string path = Join(dir, entry.d_name);
            struct stat st {};
            // Stat follows the link, so a link to a directory counts as a directory. Any failure
            // ends here, a loop of links as well as a missing target.
            if (Sys().Stat(path.c_str(), &st) != 0) {
                passed.kind = Passed::BrokenLink;
                passed.link = true;
                return Kind::Other;
            }
            const Kind kind = KindOf(st);
            if (kind == Kind::Other) {
                passed.kind = PassedKindOf(st.st_mode);
                struct stat self {};
                // An entry of unknown type may be no link at all, so LStat looks at the entry
                // itself.
                passed.link = Sys().LStat(path.c_str(), &self) == 0 && S_ISLNK(self.st_mode);
            }
            return kind;
        }
        default:
            return Kind::Other;
    }
}

// True when `path` lies on the same mount as its parent: no mount point of
// any kind. The device alone would not tell, as a bind mount shares it with
// the directory it shows; the mount ID does. Kernels before 5.8 give no
// mount ID, and there the device is what can be compared. As with stat, an
// automount point is looked at, not mounted.
bool OnParentsMount(const std::string& path, const struct stat& st) {
    // Here ".." is resolved by the kernel, so for a link it would be the parent of the target;
    // AttributesOf rules links out before asking. The root is its own parent and so counts as the
    // same mount.
    const std::string parentPath = Join(path, "..");
    struct statx self {
    }, parent{};
    // A call can succeed without filling in the mount ID, so the masks of both results must have
    // the bit before the IDs are compared.
    if (Sys().Statx(AT_FDCWD, path.c_str(), AT_NO_AUTOMOUNT, STATX_MNT_ID, &self) == 0 &&
        Sys().Statx(AT_FDCWD, parentPath.c_str(), 0, STATX_MNT_ID, &parent) == 0 &&
        (self.stx_mask & parent.stx_mask & STATX_MNT_ID) != 0)
        return self.stx_mnt_id == parent.stx_mnt_id;
    struct stat up {};
    if (Sys().Stat(parentPath.c_str(), &up) != 0) return false;
    return up.st_dev == st.st_dev;
}

// A directory the search may enter: listable, and on its parent's mount.
bool MayEnter(const std::string& path, const struct stat& st) {
    // Read permission is needed to list the names, and search permission to reach the entries
    // behind them.
    if (Sys().Access(path.c_str(), R_OK | X_OK) != 0) return false;
    return OnParentsMount(path, st);
}

// The last current directory of each drive, by letter.
std::map<char, std::string>& DriveDirectories() {
    static std::map<char, std::string> dirs;
    return dirs;
}

void RememberCurrentDirectory() {
    // An empty result means that the current directory could not be determined; the map then keeps
    // what it had.
    const std::string cwd = Sys().GetCwd();
    if (cwd.empty()) return;
    if (auto drive = win16::DriveOfPath(cwd)) DriveDirectories()[drive->letter] = cwd;
}

}  // namespace

std::vector<std::string> ListDirectory(const std::string& directory, int16_t attributes,
                                       std::vector<PassedEntry>* passed) {
    const std::string dir = directory.empty() ? "." : directory;
    // c_str() would end at the null byte and a different, shorter path would be opened.
    if (dir.find('\0') != std::string::npos) throw RuntimeError(err::BAD_FILE_NAME, dir);
    DIR* d = Sys().OpenDir(dir.c_str());
    if (!d) RaiseErrno(errno, dir, Target::Directory);
    std::vector<std::string> names;
    for (;;) {
        // ReadDir returns null both at the end and on an error, and only errno tells them apart.
        // It is cleared before each read because the calls made for the previous entry may have
        // set it.
        errno = 0;
        const dirent* entry = Sys().ReadDir(d);
        if (!entry) break;
        const std::string name = entry->d_name;
        const bool leftHidden = IsHiddenName(name) && !(attributes & ATTR_HIDDEN);
        // With nobody to report to, a hidden entry is skipped before KindOfEntry, which may cost a
        // stat.
        if (leftHidden && passed == nullptr) continue;
        PassedEntry other;
        const Kind kind = KindOfEntry(*entry, dir, other);
        if (leftHidden) {
            // Hidden files and directories are reported as hidden; a hidden FIFO or broken link is
            // left out without a report.
            if (kind != Kind::Other) {
                passed->push_back(
                    {.name = name, .hidden = true, .directory = kind == Kind::Directory});
            }
            continue;
        }
        // A directory that was not asked for is neither listed nor reported as passed.
        if (kind == Kind::File || (kind == Kind::Directory && (attributes & ATTR_DIRECTORY))) {
            names.push_back(name);
        } else if (kind == Kind::Other && passed != nullptr) {
            other.name = name;
            passed->push_back(std::move(other));
        }
    }
    // Saved at once, because closing the directory may change errno. The close comes before the
    // raise so that the handle is released on that path too.
    const int readError = errno;
    Sys().CloseDir(d);
    if (readError != 0) RaiseErrno(readError, dir, Target::Directory);
    return names;
}

std::string PassedEntryText(const PassedEntry& entry) {
    const char* kind = "special file";
    switch (entry.kind) {
        case Passed::Fifo:
            kind = "FIFO";
            break;
        case Passed::Socket:
            kind = "socket";
            break;
        case Passed::Device:
            kind = "device";
            break;
        case Passed::BrokenLink:
            return "broken symbolic link";
        case Passed::Other:
            break;
    }
    return entry.link ? std::string("symbolic link to a ") + kind : std::string(kind);
}

std::string DirectoryListing::Start(const std::string& directory, int16_t attributes) {
    // ListDirectory only appends to the passed entries, so those of an earlier listing must go
    // first. If it throws, the old names and position remain.
    passed_.clear();
    names_ = ListDirectory(directory, attributes, &passed_);
    next_ = 0;
    return Next();
}

// The empty string marks the end, which is unambiguous as no directory entry has an empty name.
// Further calls keep returning it.
std::string DirectoryListing::Next() { return next_ < names_.size() ? names_[next_++] : ""; }

namespace {

int16_t AttributesOf(const std::string& path, bool askWrite) {
    CheckFileName(path);
    struct stat st {};
    if (Sys().LStat(path.c_str(), &st) != 0) RaiseErrno(errno, path);
    const bool link = S_ISLNK(st.st_mode);
    // The second call replaces the link's own data with its target's, so the attributes describe
    // the target; a broken link raises an error here.
    if (link && Sys().Stat(path.c_str(), &st) != 0) RaiseErrno(errno, path);
    int16_t attr = IsHiddenName(BaseName(path)) ? ATTR_HIDDEN : ATTR_NORMAL;
    if (S_ISDIR(st.st_mode)) {
        attr |= ATTR_DIRECTORY;
        // Links are never entered, as one may lead back up the tree and send a recursive search
        // round in circles.
        if (link || !MayEnter(path, st)) attr |= ATTR_NOENTER;
    } else if (askWrite && Sys().Access(path.c_str(), W_OK) != 0) {
        attr |= ATTR_READONLY;
    }
    return attr;
}

}  // namespace

int16_t GetAttr(const std::string& path) { return AttributesOf(path, true); }

int16_t GetDirectoryAttr(const std::string& path) { return AttributesOf(path, false); }

bool FileExists(const std::string& path) {
    OFSTRUCT record{};
    return OpenFile(path.c_str(), &record, OF_EXIST) != HFILE_ERROR;
}

std::string CurrentDirectory() {
    const std::string cwd = Sys().GetCwd();
    if (cwd.empty()) RaiseErrno(errno, ".", Target::Directory);
    return cwd;
}

void ChangeDirectory(const std::string& path) {
    CheckFileName(path);
    if (Sys().ChDir(path.c_str()) != 0) RaiseErrno(errno, path, Target::Directory);
    // Remembered only after the change has succeeded, and read back from the system, so that a
    // relative path is stored as the full directory.
    RememberCurrentDirectory();
}

char CurrentDrive() {
    const std::string cwd = Sys().GetCwd();
    if (auto drive = win16::DriveOfPath(cwd.empty() ? "/" : cwd)) return drive->letter;
    return 'C';
}

void ChangeDrive(const std::string& text) {
    std::optional<win16::Drive> drive;
    // "D" and "d:" name a drive by letter; "data/x" has no colon in second place and is looked up
    // as a path.
    const bool letter = !text.empty() && std::isalpha(static_cast<unsigned char>(text[0])) &&
                        (text.size() == 1 || text[1] == ':');
    if (letter)
        drive = win16::DriveByLetter(text[0]);
    else if (!text.empty())
        drive = win16::DriveOfPath(text);
    if (!drive) throw RuntimeError(err::DEVICE_UNAVAILABLE, text);
    RememberCurrentDirectory();  // so coming back to the drive we leave finds its place
    // When the drive asked for is already the current one, the line above has just stored the
    // current directory, so this finds it and nothing moves.
    const auto known = DriveDirectories().find(drive->letter);
    // A remembered directory may since have been removed or closed to the user; the drive's root
    // is then tried instead.
    if (known != DriveDirectories().end() && Sys().ChDir(known->second.c_str()) == 0) return;
    const std::string root = win16::DriveRoot(*drive);
    if (Sys().ChDir(root.c_str()) != 0) RaiseErrno(errno, root, Target::Directory);
    DriveDirectories()[drive->letter] = drive->mountPoint;
}

void ForgetDriveDirectories() { DriveDirectories().clear(); }

// Meant for a directory already marked ATTR_NOENTER. The mount is not compared again: OtherMount
// is the reason left once a link and missing permissions are ruled out.
PassedDirectory WhyPassed(const std::string& path) {
    struct stat st {};
    if (Sys().LStat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return PassedDirectory::Link;
    if (Sys().Access(path.c_str(), R_OK | X_OK) != 0) return PassedDirectory::NotListable;
    return PassedDirectory::OtherMount;
}

// PATH_MAX counts the terminating null byte, so a path of exactly that many characters is already
// too long.
bool PathTooLong(const std::string& path) { return path.size() >= PATH_MAX; }

}  // namespace platform
