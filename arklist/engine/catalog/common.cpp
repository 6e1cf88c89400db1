/*
 * Shared helpers for path texts, file errors, the drive list and settings. A file error travels
 * from its number to a question, from the user's answer to an action code, and ProgramErrorPath
 * packs that chain into callbacks for file work. Settings are read as text through ProfileValue
 * and then interpreted by the flag, sort and code page functions. Only the drive list and the
 * error path change the program's state; the other routines work on their arguments or ask the
 * platform.
 */
#include "arklist/engine/catalog/common.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/sort_orders.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/shown/utf8_characters.h"
#include "arklist/platform/application.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/drives.h"
#include "arklist/platform/profile_strings.h"
#include "arklist/platform/program_layout.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/text_decode.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string FileNameOf(std::string_view path) { return std::string(FileNameViewOf(path)); }

std::string_view FileNameViewOf(std::string_view path) {
    // One pass from the end: the name is usually short and its folders long.
    size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1])) --start;
    // Without a separator start reaches 0 and the whole text is the name; in "a/b.txt" it stops at
    // 2.
    return path.substr(start);
}

std::string_view MemberFileNameOf(std::string_view name, platform::CodePage page) {
    // The quick scan from the end is right only where a separator byte cannot be part of a longer
    // character. That holds in single-byte pages and in valid UTF-8, whose multi-byte sequences
    // have no byte below 0x80.
    if (page.SingleByte() || platform::IsValidUtf8(name)) return FileNameViewOf(name);
    // Two-byte text has to be read from the front, since whether a byte begins a character or ends
    // one depends on the bytes before it.
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (platform::TwoByteCharacterAt(name, i, page)) {
            // Together with the loop's own step this passes both bytes, so a second byte of 0x5C
            // is not tested as a separator.
            ++i;
        } else if (IsSeparator(name[i])) {
            start = i + 1;
        }
    }
    return name.substr(start);
}

std::string FileExtension(std::string_view name) {
    // The first dot counts, not the last: "photos.2024.zip" gives "2024.ZIP". This is why
    // IsArchiveName tests the end of the name itself.
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(name.substr(dot + 1));
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    for (char& c : ext) {
        // Only ASCII letters change, whatever the locale, so the bytes of multi-byte characters
        // stay whole.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return ext;
}

bool IsArchiveName(std::string_view name) {
    constexpr std::string_view kSuffix = ".zip";
    // Refuses a bare ".zip" and also keeps the subtraction below from wrapping around on a shorter
    // name.
    if (name.size() <= kSuffix.size()) return false;
    const std::string_view end = name.substr(name.size() - kSuffix.size());
    // Only the name's side is lowered, as the suffix is already in lower case. The cast is needed
    // because tolower is undefined for negative char values.
    return std::equal(end.begin(), end.end(), kSuffix.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

std::string ShortenPath(std::string_view path) {
    // Counted and cut by the characters shown: a name of multi-byte
    // characters is shortened only when it is too long to show, and never
    // inside a character.
    const std::vector<size_t> starts = CharacterStarts(path);
    // There is one entry for each character shown, so this is the length on screen and not the
    // number of bytes.
    const size_t length = starts.size();
    if (length <= SHORT_PATH_LIMIT) return std::string(path);

    // The scans run on 1-based character positions, as the display rule is
    // written; neither takes position 1, and the first skips the very last
    // character. Separators are single bytes.
    auto at = [&](size_t pos1) { return path[starts[pos1 - 1]]; };
    auto from = [&](size_t pos1) { return std::string(path.substr(starts[pos1 - 1])); };
    size_t i = length - 1;
    while (!IsSeparator(at(i)) && i > 1) --i;
    const std::string tail = "..." + from(i);
    // Three dots plus the characters from i to the end. With 40 characters and the last separator
    // at 31 the tail takes 13, which leaves 15 of the 28 for the head. Without any separator i
    // falls to 1, the tail is too long, and the path keeps its last 25 characters after the dots.
    const size_t tailLength = 3 + length - i + 1;

    // No room for a head: keep the last characters of the path.
    if (tailLength >= SHORT_PATH_LIMIT) return "..." + from(length - (SHORT_PATH_LIMIT - 3) + 1);
    // At least 1 here, since a tail of 28 or more has already returned. The scan moves back from
    // the longest head that fits to a separator.
    i = SHORT_PATH_LIMIT - tailLength;
    while (!IsSeparator(at(i)) && i > 1) --i;
    // Read as a 0-based index, i is the character after the 1-based position i, so the head
    // includes the separator found there.
    return std::string(path.substr(0, starts[i])) + tail;
}

// Without a NUL byte find gives npos, and substr then takes the whole text.
std::string CutAtNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

std::string WithBackslash(std::string_view path) {
    std::string out(path);
    if (out.empty() || out.back() != '/') out.push_back('/');
    return out;
}

FileErrorQuestion FileErrorQuestionFor(int16_t errorNumber) {
    namespace mb = platform::mb;
    // The second button of this box is Retry, so pressing Enter tries again. Only this set has
    // Ignore, the answer that gives up a step; the Retry/Cancel and Yes/No boxes lead to a retry
    // or to the end of the program.
    constexpr int16_t ari = mb::ICONEXCLAMATION + mb::ABORTRETRYIGNORE + mb::DEFBUTTON2;
    constexpr int16_t rc = mb::ICONEXCLAMATION + mb::RETRYCANCEL;
    switch (errorNumber) {
        case 53:
            return {"File not found.", ari};
        case 54:
            return {"Can't open file for that type of access.", ari};
        case 55:
            return {"File is already open.", ari};
        case 57:
            return {"Internal disk error.", rc};
        case 61:
            return {"Disk is full. Continue?", mb::ICONEXCLAMATION + mb::YESNO};
        case 62:
            return {std::string("File has a nonstandard end-of-file marker. ") +
                        "or an attempt was made to read beyond " + "the end-of-file marker.",
                    ari};
        case 64:
        case 52:
            return {"Filename is illegal.", ari};
        case 68:
            return {"Device appears unavailable.", rc};
        case 70:
            return {"Permission to access file denied.", rc};
        case 71:
            return {"Insert a disk in the drive and close the door.", ari};
        case 75:
            return {"Path/File access error.", ari};
        case 76:
            return {"Path doesn't exist.", ari};
        case 380:
            return {"Invalid property value. Change Font Name, Size, etc.", ari};
        case 482:
            return {"Printer Error.", ari};
        default:
            return {platform::ErrorDescription(errorNumber), ari};
    }
}

int16_t FileErrorActionFor(int16_t answer) {
    namespace mb = platform::mb;
    switch (answer) {
        case mb::IDOK:
        case mb::IDRETRY:
        case mb::IDYES:
            return ACTION_RETRY;
        case mb::IDIGNORE:
            return ACTION_GIVE_UP;
        case mb::IDCANCEL:
        case mb::IDABORT:
        case mb::IDNO:
            return ACTION_END;
        // An answer that belongs to none of the buttons, such as 0, raises the error again instead
        // of guessing a choice.
        default:
            return ACTION_RAISE;
    }
}

int16_t FileErrorAction(Program& p, int16_t errorNumber) {
    const FileErrorQuestion q = FileErrorQuestionFor(errorNumber);
    const std::string title = p.values.AppName + " Error #" + std::to_string(errorNumber);
    return FileErrorActionFor(p.services.boxes->MsgBox(q.text, q.flags, title));
}

platform::ErrorPath ProgramErrorPath(Program& p) {
    platform::ErrorPath path;
    // The callbacks hold p by reference, so the program must outlive the returned path and its
    // copies.
    path.ask = [&p](const platform::RuntimeError& error) {
        // What the error is about, for a front end that can show more than
        // the question's own text; only while the question is asked.
        p.catalog.FileErrorDetail = error.detail();
        const int16_t action = FileErrorAction(p, error.number());
        p.catalog.FileErrorDetail.clear();
        return action;
    };
    path.release = [&p] { FreeMBA(p); };
    path.ending = p.services.ending;
    return path;
}

platform::ErrorPath PassingError(const platform::ErrorPath& errors, int16_t number, bool& met) {
    platform::ErrorPath passing = errors;
    // The original ask is copied into the new callback, but met is held by reference and must live
    // as long as the returned path. It is only ever set here, so the caller has to start it as
    // false.
    passing.ask = [ask = errors.ask, number, &met](const platform::RuntimeError& error) {
        if (error.number() != number) return ask(error);
        met = true;
        return ACTION_GIVE_UP;
    };
    return passing;
}

bool FileExists(const std::string& path) { return platform::FileExists(path); }

std::string FixedDriveList(Program& p) {
    // The count starts again but the list is not emptied, so DriveCount and not the list's size
    // says which entries are valid.
    p.settings.DriveCount = 0;
    std::string result;
    for (int n = 0; n <= 25; ++n) {
        const std::optional<platform::Drive> drive =
            platform::DriveByLetter(static_cast<char>('A' + n));
        if (!drive || !drive->fixed) continue;
        // Grows in steps of ten with slot 0 left unused: 11 entries at a count of 0, 21 at 10.
        // Taking the larger size keeps a second call from shrinking the list.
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
    // The default goes in as text and comes back through the same comparison as a stored value.
    // Any text other than "true" reads as false, "1" and "yes" included.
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

std::string ProgramDir() { return WithBackslash(platform::ProgramDirectory()); }

std::string WindowsDir() { return WithBackslash(platform::WindowsDirectory()); }

int16_t SortOptionOfSetting(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Set by a digit on either side of the point, so ".5" is a number while "+" or "." alone is
    // not.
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
    // The range is tested on the double, before the cast, so a very long number cannot overflow
    // int16_t. Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4; "-0.4" rounds to
    // minus zero, which passes the test and gives 0, while "-3" gives SORT_NAME.
    return r >= 0 && r < SORT_ORDER_COUNT ? static_cast<int16_t>(r) : SORT_NAME;
}

platform::CodePage CodePageOfSetting(const std::string& text) {
    // FromText returns no value for a text it does not know, and the default-constructed page then
    // takes its place.
    return platform::CodePage::FromText(text).value_or(platform::CodePage());
}

std::string VersionText(double appVersion) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", appVersion);
    return text;
}
