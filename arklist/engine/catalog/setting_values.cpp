/*
 * Converts between the text held in profile files and the values the program works with, and lists
 * the fixed drives. Reads pass through ProfileValue, so flags and texts share one size limit, and
 * a missing key yields the caller's default. The parsers that take text do no file access and turn
 * unusable input into a fallback value instead of an error. FixedDriveList is the one function
 * here that changes the Program passed to it.
 */
#include "arklist/engine/catalog/setting_values.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/sort_orders.h"
#include "arklist/platform/drives.h"
#include "arklist/platform/profile_strings.h"

std::string FixedDriveList(Program& p) {
    p.settings.DriveCount = 0;
    std::string result;
    for (int n = 0; n <= 25; ++n) {
        const std::optional<platform::Drive> drive =
            platform::DriveByLetter(static_cast<char>('A' + n));
        if (!drive || !drive->fixed) continue;
        // Runs before the count goes up, so the next index always exists: counts 0, 10 and 20 give
        // sizes 11, 21 and 31. The list never shrinks, so entries beyond DriveCount may be left
        // from an earlier call.
        if (p.settings.DriveCount % 10 == 0) {
            p.settings.DriveList.resize(
                std::max<size_t>(p.settings.DriveList.size(), p.settings.DriveCount + 10 + 1));
        }
        ++p.settings.DriveCount;
        p.settings.DriveList[p.settings.DriveCount] = drive->root;
        if (p.settings.DriveCount > 1) result += ';';
        result += p.settings.DriveList[p.settings.DriveCount];
    }
    return result;
}

namespace {

// The profile service's value through a buffer of 128 bytes, as the
// settings routines read it.
std::string ProfileValue(const std::string& section, const std::string& key, const std::string& def,
                         const std::string& iniFile) {
    return platform::GetProfileValue(section, key, def, iniFile, 128);
}

}  // namespace

bool ReadIniFlag(const std::string& section, const std::string& key, bool def,
                 const std::string& iniFile) {
    // The default travels as text and passes the same comparison as a stored value.
    std::string value = ProfileValue(section, key, def ? "True" : "False", iniFile);
    for (char& c : value) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return value == "TRUE";
}

bool WriteIniFlag(const std::string& section, const std::string& key, int16_t value,
                  const std::string& iniFile) {
    return platform::WriteProfileValue(section, key, value == 0 ? "False" : "True", iniFile);
}

std::string GetIniString(const std::string& section, const std::string& key, const std::string& def,
                         const std::string& iniFile) {
    // The case is kept: the value may name a directory, and file names are
    // case-sensitive here.
    return ProfileValue(section, key, def, iniFile);
}

int16_t SortOptionOfSetting(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Tells a bare sign or point from a number: "-" and "." advance i but leave this false, so
    // they give 0.
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i, digits = true;
        }
    }
    if (!digits) return 0;
    // Only the characters of the number are converted: strtod alone would
    // also read "0x1A", "inf" or "nan".
    const double r = std::nearbyint(std::strtod(text.substr(start, i - start).c_str(), nullptr));
    // The range is tested while the value is still a double, so a huge number never reaches the
    // cast. "2.5" rounds to 2, while "4.6" rounds to 5, which is no row, and gives SORT_NAME.
    return r >= 0 && r < SORT_ORDER_COUNT ? static_cast<int16_t>(r) : SORT_NAME;
}

platform::CodePage CodePageOfSetting(const std::string& text) {
    return platform::CodePage::FromText(text).value_or(platform::CodePage());
}

std::string VersionText(double appVersion) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", appVersion);
    return text;
}
