// Routines every part of the program calls by name: MS-DOS date and time
// texts, path and file-name helpers, the fixed drive list, settings access,
// the cleaning of fixed-buffer texts, the one file-error question, and the
// shortening of long paths for display.
//
// Texts are bytes, and positions in them are 0-based. Paths accept both "/"
// and "\" as separators where they look for one, and append "/" where they
// add one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "arklist/platform/code_page.h"
#include "arklist/platform/error_path.h"
// FormatDosDate, FormatDosTime, AppendDosDate and PutDosDate, called by
// these names from everywhere.
#include "arklist/text/dos_stamp.h"

struct Program;

// Display limit of ShortenPath.
constexpr size_t SHORT_PATH_LIMIT = 28;

// Action codes of FileErrorAction.
constexpr int16_t ACTION_RETRY = 0;    // retry the statement that failed
constexpr int16_t ACTION_GIVE_UP = 1;  // give up the current step (the caller says what that is)
constexpr int16_t ACTION_END = 2;      // release the catalog store and end the program
constexpr int16_t ACTION_RAISE = 3;    // release the catalog store and raise the error again

// True when the platform's existence test opens the file.
bool FileExists(const std::string& path);
// The text after the last "/" or "\"; empty when the path ends in one.
std::string FileNameOf(std::string_view path);
// The same as a view into `path`.
std::string_view FileNameViewOf(std::string_view path);
// The file name part of a stored member name, the element's name: the text
// after the last "/" or "\" that is a character of its own. A name that is
// not UTF-8 is read in `page` (as DisplayName reads it), and in code pages
// 932, 936 and 950 a 0x5C that is the second byte of a two-byte character
// ("表", 95 5C in code page 932) is part of the name, no separator.
std::string_view MemberFileNameOf(std::string_view name, platform::CodePage page);
// Upper-cased text after the first ".", trailing spaces removed; empty without a dot.
std::string FileExtension(std::string_view name);
// True for the name of a file the search reads as an archive: one that ends
// in ".zip" in any case and is longer than that ("photos.2024.zip",
// "A.ZIP"), whatever dots come before.
bool IsArchiveName(std::string_view name);
// Fills p.settings.DriveList (1-based, grown by 10) and p.settings.DriveCount
// with the roots of the fixed drives and returns them joined by ";".
std::string FixedDriveList(Program& p);

// "True" (any case) reads as true; a missing key or file gives `def`.
bool ReadIniFlag(const std::string& section, const std::string& key, bool def,
                 const std::string& iniFile);
// Writes "False" for 0, else "True". False when the file could not be
// written.
bool WriteIniFlag(const std::string& section, const std::string& key, int16_t value,
                  const std::string& iniFile);
// The value as stored (at most 127 bytes), its case kept; `def` when missing.
std::string GetIniString(const std::string& section, const std::string& key, const std::string& def,
                         const std::string& iniFile);

// The sort option a "SORT" setting stands for: its leading number (blanks,
// a sign, digits, a decimal point) rounded half to even; text that is not a
// number gives 0 (SORT_NONE), a number that names no sort order gives 1
// (SORT_NAME).
int16_t SortOptionOfSetting(const std::string& text);

// The code page a "CODEPAGE" setting names (platform::CodePage::FromText:
// its number or its iconv name); code page 437 for an empty value or one
// that names no offered code page.
platform::CodePage CodePageOfSetting(const std::string& text);

// AppVersion as the About box and the command lines show it, with two
// decimals: 1.4 gives "1.40".
std::string VersionText(double appVersion);

// Asks the user about run-time error `errorNumber` through p.services.boxes
// (title p.values.AppName + " Error #" + number) and returns one of the
// ACTION_ codes.
int16_t FileErrorAction(Program& p, int16_t errorNumber);
// The question FileErrorAction shows for `errorNumber`: text and box flags.
struct FileErrorQuestion {
    std::string text;
    int16_t flags;
};
FileErrorQuestion FileErrorQuestionFor(int16_t errorNumber);
// The action code for a message box answer.
int16_t FileErrorActionFor(int16_t answer);
// The program's one error path for file work: FileErrorAction asks (with
// p.catalog.FileErrorDetail set to the error's detail meanwhile), the catalog
// store is released before codes 2 and 3, p.services.ending ends. Run a
// statement under it with platform::RunUnderErrorPath / TryUnderErrorPath.
platform::ErrorPath ProgramErrorPath(Program& p);
// `errors` except that run-time error `number` asks nothing: it gives up the
// step at once (code 1) and sets `met`, so the caller can pass that step by.
platform::ErrorPath PassingError(const platform::ErrorPath& errors, int16_t number, bool& met);

// The path itself when at most SHORT_PATH_LIMIT characters (a UTF-8 sequence
// counting as one), else its head up to a separator, "..." and its last
// component; when that component leaves no room for a head, "..." and the
// path's last characters. Characters are counted and cut whole.
std::string ShortenPath(std::string_view path);

// The text before its first NUL byte.
std::string CutAtNul(std::string_view text);
// The path ending in "/": one is appended unless it ends in "/" ("" gives "/").
std::string WithBackslash(std::string_view path);
// The program's own directory and the platform's Windows directory, ending in "/".
std::string ProgramDir();
std::string WindowsDir();
