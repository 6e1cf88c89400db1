// System information, the Windows directory, temporary file names and the
// existence test of files.
#pragma once

#include <cstdint>
#include <string>

#include "win16/win16.h"

using HFILE = int16_t;
constexpr HFILE HFILE_ERROR = -1;

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_EXIST = 0x4000;

constexpr UINT OFS_MAXPATHNAME = 128;

// The published fields of the open-file record, in their order.
struct OFSTRUCT {
    BYTE cBytes;      // size of this record
    BYTE fFixedDisk;  // non-zero when the file is on a fixed disk
    WORD nErrCode;    // the system error (errno) when the call failed
    WORD Reserved1;
    WORD Reserved2;
    char szPathName[OFS_MAXPATHNAME];  // the full path, cut to fit
};

constexpr DWORD WF_PMODE = 0x0001;
constexpr DWORD WF_CPU286 = 0x0002;
constexpr DWORD WF_CPU386 = 0x0004;
constexpr DWORD WF_CPU486 = 0x0008;
constexpr DWORD WF_STANDARD = 0x0010;
constexpr DWORD WF_ENHANCED = 0x0020;
constexpr DWORD WF_80x87 = 0x0400;
constexpr DWORD WF_PAGING = 0x0800;

constexpr int16_t LOGPIXELSX = 88;
constexpr int16_t LOGPIXELSY = 90;

extern "C" {
// With OF_EXIST: opens `path` for reading and closes it again; returns a
// non-negative value when that worked and HFILE_ERROR when it did not (a
// directory does not count as a file). `record` (may be nullptr) receives
// the full path and, on failure, the errno. Other styles answer
// HFILE_ERROR with nErrCode EINVAL: the program only tests existence.
HFILE OpenFile(const char* path, OFSTRUCT* record, UINT style);

// Creates, exclusively, a new empty file "~<prefix><4 hex digits>.TMP" in
// $TMPDIR (or /tmp), writes its full path into `tempFile` (a buffer of at
// least 144 bytes) and returns the number in its name (not 0). `drive` and
// `unique` must be 0. Returns 0 and writes "" when no file could be created
// or its path would not fit in 144 bytes.
UINT GetTempFileName(BYTE drive, const char* prefix, UINT unique, char* tempFile);

// The Windows directory: $WINDIR when set, otherwise "windows" in the
// program folder, or in the settings folder when installed (see
// program_layout.h); created on first use. Copies it without a trailing
// "/" into `buffer` when it fits in size bytes with its NUL and returns its
// length; when it does not fit, copies nothing and returns the size needed.
UINT GetWindowsDirectory(char* buffer, UINT size);

// WF_ENHANCED | WF_PMODE | WF_PAGING | WF_CPU486, and WF_80x87 when the
// processor has a floating-point unit.
DWORD GetWinFlags();

// The free memory (MemAvailable of /proc/meminfo) in bytes; 0 when it is
// unknown. 64 bits: a 32-bit count overflows on today's machines. The
// argument is ignored.
uint64_t GetFreeSpace(UINT flags);

// A device context of the screen, for `hwnd` 0 or one of the program's
// windows (which all lie on the one screen); 0 when `hwnd` names no window.
// Each one is given back with ReleaseDC.
HDC GetDC(HWND hwnd);
// Gives back a device context of GetDC: 1 when released, 0 when `dc` names
// none.
int16_t ReleaseDC(HWND hwnd, HDC dc);
// LOGPIXELSX and LOGPIXELSY of a screen device context: the screen's logical
// dots per inch. 0 for any other index, or when `dc` names no screen device
// context.
int16_t GetDeviceCaps(HDC dc, int16_t index);
}

namespace win16 {
// The directory holding the running program (the real path of
// /proc/self/exe), ending in "/".
std::string ProgramDirectory();
// GetWindowsDirectory as a text, ending in "/". Installed and without
// $WINDIR, the first use also creates WIN.INI naming the PDF printer as the
// default device.
std::string WindowsDirectory();
// GetTempFileName without the 144-byte limit: the created file's path, or
// the empty text (errno set) when none could be created.
std::string CreateTempFile(const std::string& prefix);
// The screen's logical dots per inch (96 when no screen is known).
int ScreenLogPixelsY();
}  // namespace win16
