// The Open and Save As common dialogs, the record they exchange and the
// extended error of the last common dialog.
//
// OPENFILENAME carries native pointers, so its size is that of this
// platform: a caller clears the record and sets lStructSize to
// sizeof(OPENFILENAME). All buffers belong to the caller; the dialogs keep
// no pointer after they return.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win16/win16.h"

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    // Pairs of NUL-terminated texts (description, patterns separated by
    // ";"), ended by an empty text. nullptr: every file.
    const char* lpstrFilter;
    char* lpstrCustomFilter;  // not kept here
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1-based pair shown first; out: the pair shown at the end
    // In: the name offered (NUL-terminated, may be empty); out: the full path.
    char* lpstrFile;
    DWORD nMaxFile;        // bytes of lpstrFile, NUL included
    char* lpstrFileTitle;  // out: the chosen name without its directory; may be nullptr
    DWORD nMaxFileTitle;   // bytes of lpstrFileTitle, NUL included
    const char*
        lpstrInitialDir;     // nullptr or empty: the offered name's directory, else the current one
    const char* lpstrTitle;  // nullptr: "Open" or "Save As"
    DWORD Flags;             // OFN_ values
    UINT nFileOffset;        // out: offset of the name in lpstrFile
    UINT nFileExtension;     // out: offset of the extension (after the "."), or of the NUL
    const char* lpstrDefExt;  // extension (without ".") added to a name typed without one
    LPARAM lCustData;
    UINT (*lpfnHook)(HWND, UINT, WPARAM, LPARAM);  // not called here
    const char* lpTemplateName;                    // not used here
};

// OPENFILENAME.Flags
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT =
    0x00000002;  // Save As asks before an existing file is replaced
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;  // the current directory stays as it was
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;  // out: the extension is not lpstrDefExt
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;       // the chosen file's directory must exist
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;       // the chosen file must exist
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;  // a missing file is asked about instead of refused
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;

// Extended error codes of every common dialog (CommDlgExtendedError); the
// print and font dialogs' own codes are in printdlg.h.
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;  // the dialog could not be shown
constexpr DWORD CDERR_GENERALCODES = 0x0000;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_NOHINSTANCE = 0x0004;
constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
constexpr DWORD CDERR_MEMLOCKFAILURE = 0x000A;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD FNERR_FILENAMECODES = 0x3000;
constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
// The chosen path does not fit lpstrFile; its first two bytes then hold
// the size it needs (little-endian, NUL included) when nMaxFile is 2 or more.
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

extern "C" {
// The Open dialog. Non-zero when the user confirmed a file: lpstrFile,
// lpstrFileTitle, nFileOffset, nFileExtension and nFilterIndex are then
// filled and, unless OFN_NOCHANGEDIR, the file's directory is the current
// directory. 0 on cancel (extended error 0) or failure (the extended error
// says why); lpstrFile is then unchanged except for FNERR_BUFFERTOOSMALL.
BOOL GetOpenFileName(OPENFILENAME* ofn);
// The Save As dialog; as GetOpenFileName.
BOOL GetSaveFileName(OPENFILENAME* ofn);
// Why the last common dialog returned 0: 0 after a cancel, else a CDERR_,
// FNERR_, PDERR_ or CFERR_ code. Kept until the next common dialog runs.
DWORD CommDlgExtendedError();
}

namespace win16 {

// Every common dialog sets this when it starts (0) and when it fails.
void SetCommDlgExtendedError(DWORD code);

// One filter pair of OPENFILENAME.lpstrFilter.
struct FileFilter {
    std::string description;            // "Zip Catalogs (*.ARK)"
    std::vector<std::string> patterns;  // {"*.ARK"}
};
// The pairs of a filter text; nullptr or an empty text gives none.
std::vector<FileFilter> ParseFilter(const char* filter);
// `path` with "." + defExt appended when its file name has no extension
// and defExt is not empty.
std::string WithDefaultExtension(const std::string& path, const std::string& defExt);

// What one Open or Save As dialog shows.
struct FileDialogRequest {
    bool save = false;
    HWND owner = 0;
    std::string title;
    std::vector<FileFilter> filters;
    size_t filterIndex = 0;  // 0-based into filters
    std::string directory;   // shown first
    std::string fileName;    // offered in the name field
    DWORD flags = 0;
    std::string defaultExtension;
};

// The verdict on one entry the user confirmed (a path, made absolute against
// the directory shown), given by GetOpenFileName / GetSaveFileName from the
// flags: the path to return, or not accepted (the dialog stays open; the
// check has already told the user why, through Warn or Ask).
struct FileDialogCheck {
    bool accepted = false;
    std::string path;  // when accepted: the entry with the default extension applied
};

// The seam of the two dialogs. The base class is the real thing: Show runs
// a Qt file dialog whose name filters match without regard to case, and
// Warn and Ask show Qt message boxes over it. Tests derive to answer from a
// script.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // Shows the dialog modally. Every entry the user confirms goes to
    // `check`; the dialog closes on the first one it accepts. True when it
    // closed that way, with `path` the accepted path and `filterIndex` the
    // 0-based filter shown at the end; false on cancel.
    virtual bool Show(const FileDialogRequest& request,
                      const std::function<FileDialogCheck(const std::string& entry)>& check,
                      std::string& path, size_t& filterIndex);
    // A message inside the dialog (a missing file or directory).
    virtual void Warn(HWND owner, const std::string& title, const std::string& text);
    // A Yes/No question inside the dialog; true for Yes.
    virtual bool Ask(HWND owner, const std::string& title, const std::string& text);
};
// Routes GetOpenFileName and GetSaveFileName to `dialogs` (not owned);
// nullptr restores the real ones.
void SetFileDialogs(FileDialogs* dialogs);

}  // namespace win16
