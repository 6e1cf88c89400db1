/*
 * Keeps a table of drives, each a letter, a mount point and a drive type, and answers lookups by
 * letter, by path and by number from it. The first lookup fills the table, either from the
 * ARKLIST_DRIVES variable or from the kernel's mount list, and it then stays as it is until
 * ReloadDrives builds it again. Mount text is split into entries, filtered and typed, stripped of
 * repeated views of one directory, and only then lettered. Text from the variable brings its own
 * letters and skips those steps.
 */
#include "win16/drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace win16 {
namespace {

// Filesystems that hold no user files.
constexpr std::string_view kPseudo[] = {
    "proc",       "sysfs",      "devtmpfs",  "devpts",          "cgroup",      "cgroup2",
    "tracefs",    "securityfs", "debugfs",   "pstore",          "bpf",         "configfs",
    "fusectl",    "mqueue",     "hugetlbfs", "autofs",          "binfmt_misc", "efivarfs",
    "rpc_pipefs", "nsfs",       "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal"};
constexpr std::string_view kRemote[] = {
    "nfs",         "nfs4",           "cifs",   "smb3",        "smbfs", "sshfs", "fuse.sshfs",
    "fuse.rclone", "fuse.s3fs",      "davfs",  "fuse.davfs2", "afs",   "ceph",  "fuse.ceph",
    "glusterfs",   "fuse.glusterfs", "lustre", "9p",          "ncpfs"};
constexpr std::string_view kOptical[] = {"iso9660", "udf"};
constexpr std::string_view kRam[] = {"tmpfs", "ramfs"};

// Matches the whole word with case: "fuse" alone does not match "fuse.sshfs".
template <size_t N>
bool OneOf(std::string_view word, const std::string_view (&list)[N]) {
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

// The "/" after the prefix keeps siblings apart: "/mnt/data" is beneath "/mnt" but not beneath
// "/mnt/da". A dir of "/" matches only itself here, because "/mnt" has no second slash at index 1,
// so callers test for "/" separately.
bool Beneath(std::string_view path, std::string_view dir) {
    return path == dir || (path.size() > dir.size() && path.substr(0, dir.size()) == dir &&
                           path[dir.size()] == '/');
}

// The system's own areas: what is mounted there is no drive of the user's,
// except removable media that udisks mounts under /run/media.
bool SystemArea(std::string_view mountPoint) {
    // Must come before the "/run" test below, which would otherwise take /run/media too.
    if (Beneath(mountPoint, "/run/media")) return false;
    return Beneath(mountPoint, "/proc") || Beneath(mountPoint, "/sys") ||
           Beneath(mountPoint, "/dev") || Beneath(mountPoint, "/run");
}

// mountinfo writes blanks, tabs, line feeds and backslashes as \ooo.
std::string Unescape(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash without three octal digits after it is copied as it stands. "\040" gives
        // 0*64 + 4*8 + 0 = 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + long(i) + 1, field.begin() + long(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            out +=
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Runs of blanks count as one separator, so no field is empty. The views point into the caller's
// text, which must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// Letters follow the byte order of the mount points, so they depend on the whole set: with /mnt/a
// as D and /mnt/c as E, a new /mnt/b takes E and moves /mnt/c to F. Letters already set are
// overwritten, so this can run again after drives were removed. Without a "/" mount there is no C.
void AssignLetters(std::vector<Drive>& drives) {
    std::sort(drives.begin(), drives.end(),
              [](const Drive& a, const Drive& b) { return a.mountPoint < b.mountPoint; });
    char next = 'D';
    std::vector<Drive> lettered;
    for (Drive& d : drives) {
        if (d.mountPoint == "/") {
            d.letter = 'C';
        } else {
            // D to Z serve 23 drives; those sorted after them are left out of the table.
            if (next > 'Z') continue;
            d.letter = next++;
        }
        lettered.push_back(d);
    }
    std::sort(lettered.begin(), lettered.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    drives = std::move(lettered);
}

// A mounted filesystem as mountinfo gives it: the drive it would be, the
// device ("major:minor") and the directory of that device's filesystem that
// appears at the mount point ("/" for the whole filesystem, a subdirectory for
// a bind mount or a subvolume).
struct Mount {
    Drive drive;
    std::string device;
    std::string root;
};

// Leaves out every mount that shows a directory another kept mount already
// shows: the same device, and its root at or beneath that mount's root. So a
// bind mount of /home/anna/data onto /mnt/data is no second drive, while the
// subvolumes /@ and /@home of one btrfs device are two. The root drive comes
// first, then the mounts with the widest view, then mountinfo's order.
std::vector<Drive> WithoutBindMountsOfListedDirectories(std::vector<Mount> mounts) {
    // A directory's path is never longer than that of one beneath it, so sorting by length puts a
    // covering mount before those it covers and one pass is enough. The root drive goes first
    // whatever its length, so it is kept even when its own root is a subvolume such as /@.
    std::stable_sort(mounts.begin(), mounts.end(), [](const Mount& a, const Mount& b) {
        const bool aRoot = a.drive.mountPoint == "/", bRoot = b.drive.mountPoint == "/";
        if (aRoot != bRoot) return aRoot;
        return a.root.size() < b.root.size();
    });
    // Points into mounts, which must not be changed or sorted from here on.
    std::vector<const Mount*> kept;
    for (const Mount& m : mounts) {
        const bool shown = std::any_of(kept.begin(), kept.end(), [&](const Mount* k) {
            return k->device == m.device && (k->root == "/" || Beneath(m.root, k->root));
        });
        if (!shown) kept.push_back(&m);
    }
    std::vector<Drive> drives;
    for (const Mount* m : kept) drives.push_back(m->drive);
    return drives;
}

// A file that is missing or empty reads as false.
bool ReadFlag(const std::string& path) {
    std::ifstream in(path);
    char c = 0;
    return in.get(c) && c == '1';
}

// The entry in /sys/dev/block is a symbolic link to the device's own directory, so ".." leads from
// a partition to its disk, not back to /sys/dev/block.
bool BlockDeviceRemovable(const std::string& majorMinor) {
    const std::string dev = "/sys/dev/block/" + majorMinor;
    struct stat st {};
    if (::stat((dev + "/removable").c_str(), &st) == 0) return ReadFlag(dev + "/removable");
    return ReadFlag(dev + "/../removable");  // a partition: the flag is its disk's
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Gives an empty text when the file cannot be opened, which then parses to no mounts.
std::string MountInfoText() {
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Drive> LoadTable() {
    // A variable that is set but empty still counts: the table is then empty and the mounts are
    // not read.
    if (const char* env = std::getenv("ARKLIST_DRIVES")) return ParseDrivesVariable(env);
    std::vector<Drive> drives = ParseMountInfo(MountInfoText(), &BlockDeviceRemovable);
    // Files bind-mounted into a container (/etc/hosts) are no drives.
    std::erase_if(drives, [](const Drive& d) { return !IsDirectory(d.mountPoint); });
    // Letters were given before the files were dropped, so this closes the gaps: if /etc/hosts was
    // D and /mnt E, /mnt becomes D.
    AssignLetters(drives);
    return drives;
}

std::vector<Drive>& Table() {
    static std::vector<Drive> table = LoadTable();
    return table;
}

// An empty path means the current directory, and "/" stands in when that cannot be read. The parts
// are only joined as text: "." and ".." stay in the result.
std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char buffer[4096];
    const std::string cwd = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
    return path.empty() ? cwd : (cwd == "/" ? "/" : cwd + "/") + path;
}

}  // namespace

std::vector<MountEntry> ParseMountEntries(std::string_view text) {
    std::vector<MountEntry> entries;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::vector<std::string_view> f = Fields(text.substr(pos, end - pos));
        // Moved on before the checks, so a skipped line cannot stall the loop.
        pos = end + 1;
        // id parent major:minor root mountpoint options [optional...] - type source ...
        const auto dash = std::find(f.begin(), f.end(), std::string_view("-"));
        // The number of optional fields varies, so the type is found from the "-" and not by a
        // fixed index. The last test makes sure a field follows the "-"; the source after it may
        // be absent and is then stored empty.
        if (f.size() < 6 || dash == f.end() || dash + 2 > f.end()) continue;
        entries.push_back({std::string(f[2]), Unescape(f[3]), Unescape(f[4]), Unescape(dash[1]),
                           dash + 2 < f.end() ? Unescape(dash[2]) : std::string()});
    }
    return entries;
}

std::vector<MountEntry> ReadMountEntries() { return ParseMountEntries(MountInfoText()); }

// The filesystem type decides first, and removable is asked only when no list matches, so a disc
// in a removable drive stays DRIVE_CDROM. With a null removable such mounts are DRIVE_FIXED.
std::vector<Drive> ParseMountInfo(std::string_view text,
                                  bool (*removable)(const std::string& majorMinor)) {
    std::vector<Mount> mounts;
    for (MountEntry& e : ParseMountEntries(text)) {
        const std::string& mountPoint = e.mountPoint;
        const std::string_view type = e.type;
        if (OneOf(type, kPseudo) || SystemArea(mountPoint)) continue;
        // Snap packages are mounted as squashfs images there; a squashfs anywhere else still
        // counts as a drive.
        if (type == "squashfs" && Beneath(mountPoint, "/snap")) continue;
        UINT kind = DRIVE_FIXED;
        if (OneOf(type, kRemote))
            kind = DRIVE_REMOTE;
        else if (OneOf(type, kOptical))
            kind = DRIVE_CDROM;
        else if (OneOf(type, kRam))
            kind = DRIVE_RAMDISK;
        else if (removable && removable(e.majorMinor))
            kind = DRIVE_REMOVABLE;
        // A later mount on the same point hides the earlier one.
        std::erase_if(mounts, [&](const Mount& m) { return m.drive.mountPoint == mountPoint; });
        Mount mount;
        // The letter stays 0 until AssignLetters runs on the drives that are left.
        mount.drive = {0, mountPoint, kind};
        mount.device = std::move(e.majorMinor);
        mount.root = std::move(e.root);
        mounts.push_back(std::move(mount));
    }
    std::vector<Drive> drives = WithoutBindMountsOfListedDirectories(std::move(mounts));
    AssignLetters(drives);
    return drives;
}

// Reads entries of the form letter=path[:type], separated by ";". "c=/;D=/mnt/usb/:removable"
// gives C on "/" as fixed and D on "/mnt/usb" as removable. A malformed entry is skipped and the
// others still count; the paths are not checked on disk.
std::vector<Drive> ParseDrivesVariable(std::string_view text) {
    static const std::pair<std::string_view, UINT> kWords[] = {{"fixed", DRIVE_FIXED},
                                                               {"removable", DRIVE_REMOVABLE},
                                                               {"remote", DRIVE_REMOTE},
                                                               {"cdrom", DRIVE_CDROM},
                                                               {"ramdisk", DRIVE_RAMDISK}};
    std::vector<Drive> drives;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(';', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view entry = text.substr(pos, end - pos);
        pos = end + 1;
        if (entry.size() < 3 || entry[1] != '=') continue;
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
        if (letter < 'C' || letter > 'Z') continue;
        std::string_view path = entry.substr(2);
        UINT type = DRIVE_FIXED;
        const size_t colon = path.rfind(':');
        // A colon starts a type only when no "/" follows it, so "/mnt/a:b/c" is a path as a whole.
        // An unknown word after such a colon drops the entry.
        if (colon != std::string_view::npos && path.find('/', colon) == std::string_view::npos) {
            const std::string_view word = path.substr(colon + 1);
            const auto w = std::find_if(std::begin(kWords), std::end(kWords),
                                        [&](const auto& k) { return k.first == word; });
            if (w == std::end(kWords)) continue;
            type = w->second;
            path = path.substr(0, colon);
        }
        while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
        // Reached by an entry such as "D=:fixed". DriveRoot reads the last character of the mount
        // point, so an empty one must not enter the table.
        if (path.empty()) continue;
        // The last entry for a letter wins.
        std::erase_if(drives, [&](const Drive& d) { return d.letter == letter; });
        drives.push_back({letter, std::string(path), type});
    }
    std::sort(drives.begin(), drives.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return drives;
}

const std::vector<Drive>& Drives() { return Table(); }

// Replaces the contents of the vector that Drives returns, so references and iterators to its
// elements do not survive this call.
void ReloadDrives() { Table() = LoadTable(); }

std::optional<Drive> DriveByLetter(char letter) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const Drive& d : Drives())
        if (d.letter == upper) return d;
    return std::nullopt;
}

// The longest mount point that holds the path wins: with "/" and "/home" listed, "/home/x" belongs
// to "/home". Between equal ones the lower letter wins, as the table is sorted by letter. Empty
// when no drive holds the path.
std::optional<Drive> DriveOfPath(const std::string& path) {
    const std::string absolute = Absolute(path);
    std::optional<Drive> best;
    for (const Drive& d : Drives()) {
        const bool holds = d.mountPoint == "/" || Beneath(absolute, d.mountPoint);
        if (holds && (!best || d.mountPoint.size() > best->mountPoint.size())) best = d;
    }
    return best;
}

std::string DriveRoot(const Drive& drive) {
    return drive.mountPoint.back() == '/' ? drive.mountPoint : drive.mountPoint + "/";
}

std::string DriveListText(const Drive& drive) {
    return std::string(1,
                       static_cast<char>(std::tolower(static_cast<unsigned char>(drive.letter)))) +
           ": " + drive.mountPoint;
}

}  // namespace win16

// Counts from 0 for A, so 2 is C. 0 and 1 give DRIVE_NONE, since the table holds no letter below
// C.
extern "C" UINT GetDriveType(int drive) {
    if (drive < 0 || drive > 25) return DRIVE_NONE;
    const auto d = win16::DriveByLetter(static_cast<char>('A' + drive));
    return d ? d->type : DRIVE_NONE;
}
