#include "arklist/platform/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "arklist/platform/system_calls.h"

// QFile::moveToTrash of Qt 6.4 is not used: where files/ or info/ may not be
// written it tries numbered names up to INT_MAX, each open failing, and so
// hangs the caller; and it writes the info file's Path= unescaped, so that a
// "%20" in a name comes back as a blank and a line break splits the file.
// The move is made here as the freedesktop.org Trash rules describe it.

namespace platform {

namespace {

// Names tried in one trash folder before it counts as full: the name
// itself, then "stem.2.ext" and on. Only a name already taken moves on to
// the next; any other failure would fail for every name.
constexpr int kMaxTrashNames = 1000;

// `dir` made with mode 0700 when missing (as the XDG Base Directory
// rules ask for the folders they make); true when it is a
// directory then.
bool MadeDirectory(const std::string& dir) {
    if (Sys().Mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return Sys().Stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A trash folder: files/ and info/ below `dir`, and the folder the info
// file's Path= is relative to (empty: Path= is absolute).
struct TrashFolder {
    std::string dir;
    std::string topDir;
};

bool FilesAndInfoMade(const std::string& trash) {
    return MadeDirectory(trash) && MadeDirectory(trash + "/files") &&
           MadeDirectory(trash + "/info");
}

// Both folders must take a new entry: one that may only be read would make
// every name fail.
bool Writable(const TrashFolder& trash) {
    return Sys().Access((trash.dir + "/files").c_str(), W_OK | X_OK) == 0 &&
           Sys().Access((trash.dir + "/info").c_str(), W_OK | X_OK) == 0;
}

// The home Trash, made where missing. Qt's own making of the data folder
// (6.4) goes wrong where it is missing or no folder, so every folder on the
// way is made here, and a Trash that cannot be made takes nothing.
std::optional<std::string> HomeTrash() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir::isAbsolutePath(data)) return std::nullopt;
    const std::string dataDir = QFile::encodeName(QDir::cleanPath(data)).toStdString();
    for (size_t slash = dataDir.find('/', 1); slash != std::string::npos;
         slash = dataDir.find('/', slash + 1)) {
        if (!MadeDirectory(dataDir.substr(0, slash))) return std::nullopt;
    }
    const std::string trash = dataDir + "/Trash";
    if (!MadeDirectory(dataDir) || !FilesAndInfoMade(trash)) return std::nullopt;
    return trash;
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The top directory of the file system that holds `dir` (a real path).
std::string TopDirectory(const std::string& dir, dev_t device) {
    std::string top = dir;
    while (top != "/") {
        const std::string up = ParentOf(top);
        struct stat st {};
        if (Sys().Stat(up.c_str(), &st) != 0 || st.st_dev != device) break;
        top = up;
    }
    return top;
}

// A folder of this user's own, not reached through a link, on `device`.
bool OwnFolderOn(const std::string& dir, dev_t device) {
    struct stat st {};
    return Sys().LStat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           st.st_dev == device;
}

// The trash folders at the top of the file system of `realParent`, best
// first.
std::vector<TrashFolder> TopTrashes(const std::string& realParent, dev_t device) {
    std::vector<TrashFolder> trashes;
    const std::string top = TopDirectory(realParent, device);
    const std::string base = top == "/" ? "" : top;
    const std::string uid = std::to_string(::geteuid());
    // $topdir/.Trash counts only as its administrator made it: a real folder
    // with the sticky bit, so that no user can take another's folder in it.
    struct stat shared {};
    if (Sys().LStat((base + "/.Trash").c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX) != 0) {
        const std::string mine = base + "/.Trash/" + uid;
        if (MadeDirectory(mine) && OwnFolderOn(mine, device) && FilesAndInfoMade(mine))
            trashes.push_back({mine, top});
    }
    const std::string own = base + "/.Trash-" + uid;
    if (MadeDirectory(own) && OwnFolderOn(own, device) && FilesAndInfoMade(own))
        trashes.push_back({own, top});
    return trashes;
}

// Every byte but the unreserved ones of RFC 3986 and "/" as %XX.
std::string PercentEncoded(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~' || b == '/') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    return out;
}

std::string InfoText(const std::string& path, const std::string& topDir) {
    std::string shown = path;
    if (!topDir.empty()) shown = path.substr(topDir == "/" ? 1 : topDir.size() + 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + PercentEncoded(shown) + "\nDeletionDate=" + date + "\n";
}

// The n-th name (from 1) for `name` in the Trash: the name itself, then
// "stem.n.ext".
std::string NumberedName(const std::string& name, int n) {
    if (n == 1) return name;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + "." + std::to_string(n);
    return name.substr(0, dot) + "." + std::to_string(n) + name.substr(dot);
}

// The move into one trash folder. The info file comes first, made
// exclusively: it is what reserves the name against every other program
// that trashes.
bool MoveInto(const TrashFolder& trash, const std::string& path, std::string* whereInTrash) {
    if (!Writable(trash)) return false;
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string info = InfoText(path, trash.topDir);
    for (int n = 1; n <= kMaxTrashNames; ++n) {
        const std::string candidate = NumberedName(name, n);
        const std::string infoPath = trash.dir + "/info/" + candidate + ".trashinfo";
        const std::string target = trash.dir + "/files/" + candidate;
        const int fd = Sys().Open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool written = win16::WriteAll(fd, info) && Sys().FSync(fd) == 0;
        if (Sys().Close(fd) != 0 || !written) {
            Sys().Unlink(infoPath.c_str());
            return false;
        }
        // A file left in files/ without its info file still holds the name.
        struct stat st {};
        if (Sys().LStat(target.c_str(), &st) == 0) {
            Sys().Unlink(infoPath.c_str());
            continue;
        }
        if (Sys().Rename(path.c_str(), target.c_str()) == 0) {
            if (whereInTrash != nullptr) *whereInTrash = target;
            return true;
        }
        const int error = errno;
        Sys().Unlink(infoPath.c_str());
        if (error != EEXIST && error != ENOTEMPTY) return false;
    }
    return false;
}

}  // namespace

bool MoveToTrash(const std::string& path, std::string* whereInTrash) {
    if (path.empty() || path.back() == '/') return false;
    std::string absolute = path;
    if (absolute.front() != '/') {
        const std::string cwd = Sys().GetCwd();
        if (cwd.empty()) return false;
        absolute = (cwd == "/" ? "" : cwd) + "/" + path;
    }
    struct stat file {};
    if (Sys().LStat(absolute.c_str(), &file) != 0) return false;
    const std::optional<std::string> homeTrash = HomeTrash();
    if (!homeTrash) return false;
    std::vector<TrashFolder> trashes;
    struct stat home {};
    if (Sys().Stat(homeTrash->c_str(), &home) == 0 && home.st_dev == file.st_dev) {
        trashes.push_back({*homeTrash, ""});
    } else {
        // Path= is relative to the top, so the file is named by its real
        // folder: through a link or "..", the path given is not below it.
        char real[PATH_MAX];
        if (Sys().RealPath(ParentOf(absolute).c_str(), real) == nullptr) return false;
        absolute = (std::string(real) == "/" ? "" : std::string(real)) +
                   absolute.substr(absolute.rfind('/'));
        trashes = TopTrashes(real, file.st_dev);
    }
    for (const TrashFolder& trash : trashes) {
        if (MoveInto(trash, absolute, whereInTrash)) return true;
    }
    return false;
}

}  // namespace platform
