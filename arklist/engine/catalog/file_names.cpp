#include "arklist/engine/catalog/file_names.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "arklist/engine/shown/utf8_characters.h"
#include "arklist/platform/application.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/program_layout.h"
#include "arklist/platform/text_decode.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string FileNameOf(std::string_view path) { return std::string(FileNameViewOf(path)); }

std::string_view FileNameViewOf(std::string_view path) {
    // One pass from the end: the name is usually short and its folders long.
    size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1])) --start;
    return path.substr(start);
}

std::string_view MemberFileNameOf(std::string_view name, platform::CodePage page) {
    if (page.SingleByte() || platform::IsValidUtf8(name)) return FileNameViewOf(name);
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (platform::TwoByteCharacterAt(name, i, page)) {
            ++i;
        } else if (IsSeparator(name[i])) {
            start = i + 1;
        }
    }
    return name.substr(start);
}

std::string FileExtension(std::string_view name) {
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(name.substr(dot + 1));
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    for (char& c : ext) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return ext;
}

bool IsArchiveName(std::string_view name) {
    constexpr std::string_view kSuffix = ".zip";
    if (name.size() <= kSuffix.size()) return false;
    const std::string_view end = name.substr(name.size() - kSuffix.size());
    return std::equal(end.begin(), end.end(), kSuffix.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

std::string ShortenPath(std::string_view path) {
    // Counted and cut by the characters shown: a name of multi-byte
    // characters is shortened only when it is too long to show, and never
    // inside a character.
    const std::vector<size_t> starts = CharacterStarts(path);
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
    const size_t tailLength = 3 + length - i + 1;

    // No room for a head: keep the last characters of the path.
    if (tailLength >= SHORT_PATH_LIMIT) return "..." + from(length - (SHORT_PATH_LIMIT - 3) + 1);
    i = SHORT_PATH_LIMIT - tailLength;
    while (!IsSeparator(at(i)) && i > 1) --i;
    return std::string(path.substr(0, starts[i])) + tail;
}

std::string CutAtNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

std::string WithTrailingSlash(std::string_view path) {
    std::string out(path);
    if (out.empty() || out.back() != '/') out.push_back('/');
    return out;
}

bool FileExists(const std::string& path) { return platform::FileExists(path); }

std::string ProgramDir() { return WithTrailingSlash(platform::ProgramDirectory()); }

std::string WindowsDir() { return WithTrailingSlash(platform::WindowsDirectory()); }
