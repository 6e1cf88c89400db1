/*
 * Answers the program's Windows-style system calls with POSIX, /proc and Qt: file existence,
 * temporary files, the Windows directory, processor flags, free memory and screen device contexts.
 * The extern "C" functions turn results into the fixed buffers and error values their callers
 * expect, while the functions in win16 return C++ values. GetDC, ReleaseDC and GetDeviceCaps share
 * one set of live handles, so a handle is valid only between GetDC and its ReleaseDC.
 */
#include "win16/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <string_view>

#include "win16/drives.h"
#include "win16/system_testing.h"
#include "win16/window.h"

namespace {

constexpr size_t kTempNameBuffer = 144;
// Screen device contexts are numbered apart from the printers' (0xC000 on).
constexpr HDC kFirstScreenDC = 0x4000;
constexpr HDC kLastScreenDC = 0xBFFF;

// The numbers now handed out as screen device contexts. A number is in the set exactly while it is
// in use.
std::set<HDC>& ScreenDCs() {
    static std::set<HDC> dcs;
    return dcs;
}

// An empty $TMPDIR counts as unset, so d is never empty when back() is called. "/var/x" becomes
// "/var/x/".
std::string TempDirectory() {
    const char* dir = std::getenv("TMPDIR");
    std::string d = dir && *dir ? dir : "/tmp";
    if (d.back() != '/') d += '/';
    return d;
}

// The existence test must not open what is not a plain file: opening a FIFO
// blocks and opening a device may act on it.
bool IsReadableFile(const char* path, int& error) {
    // stat follows symbolic links, so a link to a plain file passes as one.
    struct stat st {};
    if (::stat(path, &st) != 0) {
        error = errno;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        return false;
    }
    // Opening the file tests the read permission, which stat does not. O_NONBLOCK keeps the call
    // from hanging if a FIFO has taken the file's place since the stat.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return false;
    }
    ::close(fd);
    return true;
}

bool HasFpu() {
#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__)
    return true;
#else
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.find(" fpu ") != std::string::npos || line.find("fpu\t") != std::string::npos)
            return true;
    return false;
#endif
}

}  // namespace

// Fills the record on failure too: nErrCode tells why, and szPathName holds the path as given.
// Only a successful call resolves it with realpath. The drive is looked up from the full name,
// before the cut to 127 bytes could matter.
extern "C" HFILE OpenFile(const char* path, OFSTRUCT* record, UINT style) {
    if (record) {
        std::memset(record, 0, sizeof *record);
        record->cBytes = sizeof *record;
    }
    int error = 0;
    bool ok = false;
    if (!path || !*path)
        error = ENOENT;
    else if (!(style & OF_EXIST))
        error = EINVAL;
    else
        ok = IsReadableFile(path, error);
    if (record) {
        record->nErrCode = static_cast<WORD>(error);
        if (path) {
            char full[PATH_MAX];
            const char* name = ok && ::realpath(path, full) ? full : path;
            // The record holds a name cut to its buffer, always terminated.
            const size_t n = std::min(std::strlen(name), size_t(OFS_MAXPATHNAME - 1));
            std::memcpy(record->szPathName, name, n);
            record->szPathName[n] = '\0';
            const auto drive = win16::DriveOfPath(name);
            record->fFixedDisk = drive && drive->type == DRIVE_FIXED;
        }
    }
    return ok ? 0 : HFILE_ERROR;
}

extern "C" UINT GetTempFileName(BYTE drive, const char* prefix, UINT unique, char* tempFile) {
    if (!tempFile) return 0;
    tempFile[0] = '\0';
    if (drive != 0 || unique != 0) return 0;
    const std::string path = win16::CreateTempFile(prefix ? prefix : "");
    if (path.empty()) return 0;
    // The limit counts the NUL, so a path of 143 bytes still fits. A longer one has already been
    // created as a file and is removed, as the caller would never learn its name.
    if (path.size() + 1 > kTempNameBuffer) {
        ::unlink(path.c_str());
        return 0;
    }
    std::memcpy(tempFile, path.c_str(), path.size() + 1);
    // The name ends in four hex digits and ".TMP", so the digits start 8 bytes from the end:
    // "/tmp/~ab1A2F.TMP" gives "1A2F", which is returned as 6703.
    const std::string_view hex = std::string_view(path).substr(path.size() - 8, 4);
    return static_cast<UINT>(std::strtoul(std::string(hex).c_str(), nullptr, 16));
}

extern "C" UINT GetWindowsDirectory(char* buffer, UINT size) {
    std::string dir = win16::WindowsDirectory();
    // Drops the closing "/", except for the root directory, which would become empty. "/w/" is
    // copied as "/w" and returns 2; with a size of 2 the NUL does not fit, and the answer is 3.
    if (dir.size() > 1) dir.pop_back();
    if (dir.size() + 1 > size || !buffer) return static_cast<UINT>(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<UINT>(dir.size());
}

extern "C" DWORD GetWinFlags() {
    DWORD flags = WF_PMODE | WF_ENHANCED | WF_PAGING | WF_CPU486;
    if (HasFpu()) flags |= WF_80x87;
    return flags;
}

extern "C" uint64_t GetFreeSpace(UINT) {
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t kib = 0;
    std::string unit;
    while (in >> key >> kib) {
        // Reads away the rest of the line, with or without a unit, so that the next key starts a
        // new line.
        std::getline(in, unit);
        if (key == "MemAvailable:") return kib * 1024;
    }
    return 0;
}

extern "C" HDC GetDC(HWND hwnd) {
    if (hwnd != 0 && win16::WidgetOf(hwnd) == nullptr) return 0;
    std::set<HDC>& dcs = ScreenDCs();
    for (HDC dc = kFirstScreenDC; dc <= kLastScreenDC; ++dc) {
        // insert succeeds only for a number not in use, so the lowest free one is taken and
        // released numbers are used again. With the whole range in use the answer is 0.
        if (dcs.insert(dc).second) return dc;
    }
    return 0;
}

extern "C" int16_t ReleaseDC(HWND, HDC dc) { return ScreenDCs().erase(dc) != 0 ? 1 : 0; }

extern "C" int16_t GetDeviceCaps(HDC dc, int16_t index) {
    if (ScreenDCs().count(dc) == 0) return 0;
    if (index == LOGPIXELSY) return static_cast<int16_t>(win16::ScreenLogPixelsY());
    if (index == LOGPIXELSX) {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                return static_cast<int16_t>(qRound(screen->logicalDotsPerInchX()));
        return 96;
    }
    return 0;
}

namespace win16_testing {
unsigned LiveScreenDCs() { return static_cast<unsigned>(ScreenDCs().size()); }
}  // namespace win16_testing

namespace win16 {

std::string CreateTempFile(const std::string& prefix) {
    // A "/" in the prefix would place the file in another directory.
    if (prefix.find('/') != std::string::npos) {
        errno = EINVAL;
        return {};
    }
    const std::string dir = TempDirectory();
    // Start from a number that differs between processes, so concurrent
    // programs rarely collide; collisions are resolved by O_EXCL anyway.
    unsigned start = static_cast<unsigned>(::getpid() ^ std::time(nullptr)) & 0xFFFF;
    for (unsigned i = 0; i < 0x10000; ++i) {
        const unsigned number = (start + i) & 0xFFFF;
        // GetTempFileName returns this number and uses 0 for failure, so "0000" is never used. The
        // mask wraps the count: after FFFF comes 0, which is skipped, then 0001.
        if (number == 0) continue;
        char hex[5];
        std::snprintf(hex, sizeof hex, "%04X", number);
        const std::string path = dir + "~" + prefix + hex + ".TMP";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a name already taken is worth another try. Other errors, such as a missing
        // directory, would meet each number alike, and errno is left for the caller.
        if (errno != EEXIST) return {};
    }
    errno = EEXIST;
    return {};
}

int ScreenLogPixelsY() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
    return 96;
}

}  // namespace win16
