#include "win16/profile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "win16/profile_file.h"
#include "win16/system.h"

namespace {

// One line of a profile file, with its line end, kept byte for byte.
struct Line {
    std::string text;  // without the line end
    std::string end;   // "\n", "\r\n" or "" for a last line without one
};

std::vector<Line> SplitLines(const std::string& content) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < content.size()) {
        size_t nl = content.find('\n', pos);
        Line line;
        if (nl == std::string::npos) {
            line.text = content.substr(pos);
            pos = content.size();
        } else {
            line.text = content.substr(pos, nl - pos);
            line.end = "\n";
            pos = nl + 1;
        }
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
            line.end = "\r" + line.end;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The section name of a "[name]" line.
bool SectionOf(std::string_view text, std::string_view& name) {
    const std::string_view t = Trim(text);
    if (t.empty() || t.front() != '[') return false;
    const size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// The key and value of a "key=value" line; comments (";") are no keys.
bool KeyOf(std::string_view text, std::string_view& key, std::string_view& value) {
    const std::string_view t = Trim(text);
    if (t.empty() || t.front() == ';') return false;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

// Where a section lies: its header line and the end of its lines.
struct Span {
    size_t header;
    size_t end;
};

bool FindSection(const std::vector<Line>& lines, std::string_view section, Span& span) {
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (!SectionOf(lines[i].text, name) || !SameName(name, section)) continue;
        size_t j = i + 1;
        std::string_view other;
        while (j < lines.size() && !SectionOf(lines[j].text, other)) ++j;
        span = {i, j};
        return true;
    }
    return false;
}

size_t FindKey(const std::vector<Line>& lines, const Span& span, std::string_view key) {
    for (size_t i = span.header + 1; i < span.end; ++i) {
        std::string_view k, v;
        if (KeyOf(lines[i].text, k, v) && SameName(k, key)) return i;
    }
    return std::string::npos;
}

// A bare file name lives in the Windows directory, as the system's profile
// calls place it.
std::string ResolveFile(const char* file) {
    if (std::strchr(file, '/')) return file;
    return win16::WindowsDirectory() + file;
}

int16_t CopyOut(std::string_view value, char* buffer, int16_t size) {
    const size_t n = std::min(value.size(), size_t(size - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int16_t>(n);
}

// Names each ending in NUL, the list ending in a second NUL; a list that
// does not fit is cut and answers size - 2.
int16_t CopyList(const std::vector<std::string>& names, char* buffer, int16_t size) {
    std::string list;
    for (const std::string& n : names) list += n + '\0';
    if (list.size() + 1 > size_t(size)) {
        if (size < 2) {
            buffer[0] = '\0';
            return 0;
        }
        std::memcpy(buffer, list.data(), size_t(size) - 2);
        buffer[size - 2] = '\0';
        buffer[size - 1] = '\0';
        return static_cast<int16_t>(size - 2);
    }
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    return static_cast<int16_t>(list.size());
}

// Applies one write to the lines of a profile file; false when there was
// nothing to change (a key or section to remove that is not there).
bool ChangeLines(std::vector<Line>& lines, const char* section, const char* key,
                 const char* value) {
    const std::string eol = !lines.empty() && lines.front().end == "\r\n" ? "\r\n" : "\n";
    Span span{};
    const bool found = FindSection(lines, section, span);
    if (!key) {
        if (!found) return false;
        lines.erase(lines.begin() + long(span.header), lines.begin() + long(span.end));
    } else if (!value) {
        if (!found) return false;
        const size_t at = FindKey(lines, span, key);
        if (at == std::string::npos) return false;
        lines.erase(lines.begin() + long(at));
    } else if (found) {
        const size_t at = FindKey(lines, span, key);
        if (at != std::string::npos) {
            std::string_view k, v;
            KeyOf(lines[at].text, k, v);
            lines[at].text = std::string(k) + "=" + value;
        } else {
            // After the section's last non-blank line, so blank lines that
            // part it from the next section stay where they are.
            size_t after = span.end;
            while (after > span.header + 1 && Trim(lines[after - 1].text).empty()) --after;
            if (lines[after - 1].end.empty()) lines[after - 1].end = eol;
            lines.insert(lines.begin() + long(after), Line{std::string(key) + "=" + value, eol});
        }
    } else {
        if (!lines.empty()) {
            if (lines.back().end.empty()) lines.back().end = eol;
            if (!Trim(lines.back().text).empty()) lines.push_back({"", eol});
        }
        lines.push_back({"[" + std::string(section) + "]", eol});
        lines.push_back({std::string(key) + "=" + value, eol});
    }
    return true;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

extern "C" int16_t GetPrivateProfileString(const char* section, const char* key, const char* def,
                                           char* buffer, int16_t size, const char* file) {
    if (!buffer || size <= 0) return 0;
    std::string content;
    if (file) win16::ReadProfileFile(ResolveFile(file), content);
    const std::vector<Line> lines = SplitLines(content);
    std::vector<std::string> names;
    if (!section) {
        std::string_view name;
        for (const Line& l : lines)
            if (SectionOf(l.text, name)) names.emplace_back(name);
        return CopyList(names, buffer, size);
    }
    Span span{};
    const bool found = FindSection(lines, section, span);
    if (!key) {
        for (size_t i = found ? span.header + 1 : 0; found && i < span.end; ++i) {
            std::string_view k, v;
            if (KeyOf(lines[i].text, k, v)) names.emplace_back(k);
        }
        return CopyList(names, buffer, size);
    }
    const size_t at = found ? FindKey(lines, span, key) : std::string::npos;
    if (at == std::string::npos) return CopyOut(Trim(def ? def : ""), buffer, size);
    std::string_view k, v;
    KeyOf(lines[at].text, k, v);
    return CopyOut(v, buffer, size);
}

extern "C" BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                                          const char* file) {
    if (!section && !key && !value) return TRUE;
    if (!section || !file || !*file) return FALSE;
    // A line break in a name or value would write lines of its own into the
    // file; such writes are refused rather than changed.
    if (HasLineBreak(section) || std::strchr(section, ']') || (key && HasLineBreak(key)) ||
        (key && std::strchr(key, '=')) || (value && HasLineBreak(value)))
        return FALSE;
    const std::string path = ResolveFile(file);
    win16::LockedProfile profile;
    std::string content;
    if (!profile.Open(path) || !profile.Read(content)) return FALSE;
    std::vector<Line> lines = SplitLines(content);
    if (!ChangeLines(lines, section, key, value)) return TRUE;
    std::string out;
    for (const Line& l : lines) out += l.text + l.end;
    if (!win16::ReplaceProfileFile(win16::WrittenFile(path), out)) return FALSE;
    profile.Replaced();
    return TRUE;
}

extern "C" int16_t GetProfileString(const char* section, const char* key, const char* def,
                                    char* buffer, int16_t size) {
    return GetPrivateProfileString(section, key, def, buffer, size, "WIN.INI");
}

extern "C" BOOL WriteProfileString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, "WIN.INI");
}
