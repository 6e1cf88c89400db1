// The program's settings as the profile files hold them: flags, texts, the
// sort option and the code page a setting names, the version text, and the
// fixed drive list.
#pragma once

#include <cstdint>
#include <string>

#include "arklist/platform/code_page.h"

struct Program;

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
