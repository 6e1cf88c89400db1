// Test helpers: independent readers of what the stream writers write, and
// rows with every field set.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "arklist/export/member_row.h"
#include "arklist/export/text_encoding.h"

namespace export_test {

// A member with every field set to something that tells it apart.
inline MemberRow SampleRow(std::string name, std::string catalog = "/cat/one.ARK") {
    MemberRow r;
    r.name = name;
    r.nameBytes = std::move(name);
    r.archivePath = "/srv/zips/TOOLS.ZIP";
    r.size = 1234;
    r.compressedSize = 567;
    r.crc32 = 0x1C291CA3;
    r.method = 8;
    r.methodName = "Deflated";
    r.dosDate = 0x1E21;  // 1995-01-01
    r.dosTime = 0x600F;  // 12:00:30
    r.flags = 0;
    r.catalogPath = std::move(catalog);
    return r;
}

struct TrickyCase {
    const char* what;
    MemberRow row;
};

// Rows that the writers and databases must carry unharmed: separators,
// quotes and line breaks in texts, non-ASCII, control characters, zero
// bytes and invalid UTF-8 in stored names, the extreme sizes, invalid
// stamps, a path whose stored bytes differ from its text.
inline std::vector<TrickyCase> TrickyRows() {
    std::vector<TrickyCase> cases;
    const auto add = [&](const char* what, auto change) {
        MemberRow r = SampleRow("plain.txt");
        change(r);
        cases.push_back({what, std::move(r)});
    };
    add("plain", [](MemberRow&) {});
    add("comma", [](MemberRow& r) { r.name = r.nameBytes = "a,b/c,d.txt"; });
    add("quotes", [](MemberRow& r) { r.name = r.nameBytes = "say \"hi\".txt"; });
    add("CRLF in name and comment", [](MemberRow& r) {
        r.name = r.nameBytes = "line1\r\nline2";
        r.comment = "first\r\nsecond";
    });
    add("bare LF and bare CR", [](MemberRow& r) {
        r.name = r.nameBytes = "lf\nonly";
        r.comment = "cr\ronly";
    });
    add("non-ASCII", [](MemberRow& r) {
        r.name =
            "Gr\xC3\xB6\xC3\x9F"
            "e/\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB/\xE6\x97\xA5\xE6\x9C\xAC.txt";
        r.nameBytes =
            "Gr\x94\xE1"
            "e/\xE4\xA0\xA9\xAB/??.txt";  // as CP437/CP866 wrote it
        r.flags = 0;
    });
    add("control characters",
        [](MemberRow& r) { r.name = r.nameBytes = "tab\there\x01\x1F\x7F\b\f"; });
    add("zero bytes in the stored name", [](MemberRow& r) {
        r.nameBytes = std::string("a\0b\0", 4);
        r.name = std::string("a\0b\0", 4);
    });
    add("invalid UTF-8 handed in as text", [](MemberRow& r) {
        r.name = "\xFF\xFEname";
        r.nameBytes = "\xFF\xFEname";
    });
    add("largest sizes", [](MemberRow& r) {
        r.size = UINT64_MAX;
        r.compressedSize = uint64_t{1} << 63;
    });
    add("sizes around 2^63", [](MemberRow& r) {
        r.size = (uint64_t{1} << 63) - 1;
        r.compressedSize = (uint64_t{1} << 63) + 1;
    });
    add("zero sizes, zero CRC, invalid stamp", [](MemberRow& r) {
        r.size = r.compressedSize = 0;
        r.crc32 = 0;
        r.dosDate = 0;
        r.dosTime = 0;
    });
    add("largest CRC, every flag, unknown method", [](MemberRow& r) {
        r.crc32 = 0xFFFFFFFF;
        r.flags = 0xFFFF;
        r.method = 65535;
        r.methodName = "Unknown type: -1";
    });
    add("archive path whose bytes differ", [](MemberRow& r) {
        r.archivePath =
            "/srv/zips/\xC3\x9C"
            "bung.zip";
        r.archivePathBytes =
            "/srv/zips/\x9A"
            "bung.zip";
        r.archiveComment = "Kommentar, \"zitiert\"\r\nzweite Zeile";
    });
    add("backslashes and JavaScript line separators", [](MemberRow& r) {
        r.name = r.nameBytes = "C:\\dir\\\"x\"";
        r.comment =
            "a\xE2\x80\xA8"
            "b\xE2\x80\xA9"
            "c";
    });
    add("empty name", [](MemberRow& r) { r.name = r.nameBytes = ""; });
    add("catalog path with a comma", [](MemberRow& r) { r.catalogPath = "/cat/a,b.ARK"; });
    return cases;
}

// The row as a database gives it back: its texts as the export cleaned them.
inline MemberRow Cleaned(MemberRow r) {
    for (std::string* text :
         {&r.name, &r.archivePath, &r.methodName, &r.comment, &r.archiveComment, &r.catalogPath})
        *text = CleanText(*text);
    return r;
}

// A directory of its own under $TMPDIR or /tmp, removed with everything in
// it at the end of the test.
class TempDir {
  public:
    TempDir() {
        const char* base = getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/arklist-export-XXXXXX";
        if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
        path_ = templ;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Splits CSV text after RFC 4180 into records of fields. Records end in
// CRLF; a bare CR or LF outside quotes makes the parse fail (nullopt), as do
// a quote inside an unquoted field and text after a closing quote.
inline std::optional<std::vector<std::vector<std::string>>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    size_t i = 0;
    bool fieldStarted = false;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' && !fieldStarted) {
            ++i;
            for (;;) {
                if (i >= text.size()) return std::nullopt;
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(text[i++]);
            }
            fieldStarted = true;
            if (i < text.size() && text[i] != ',' && text[i] != '\r') return std::nullopt;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            fieldStarted = false;
            ++i;
        } else if (c == '\r') {
            if (i + 1 >= text.size() || text[i + 1] != '\n') return std::nullopt;
            record.push_back(std::move(field));
            field.clear();
            fieldStarted = false;
            records.push_back(std::move(record));
            record.clear();
            i += 2;
        } else if (c == '\n' || c == '"') {
            return std::nullopt;
        } else {
            field.push_back(c);
            fieldStarted = true;
            ++i;
        }
    }
    if (fieldStarted || !record.empty()) return std::nullopt;  // no CRLF after the last record
    return records;
}

// One JSON value of a flat object: a string (decoded), a number, a literal.
struct JsonValue {
    enum Kind { String, Number, True, False, Null } kind = Null;
    std::string text;  // the decoded string, or the number as written
    bool operator==(const JsonValue&) const = default;
};
using JsonObject = std::vector<std::pair<std::string, JsonValue>>;

namespace detail {

inline void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | cp >> 6));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | cp >> 18));
        out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

inline std::optional<std::string> ParseString(const std::string& s, size_t& i) {
    if (i >= s.size() || s[i] != '"') return std::nullopt;
    ++i;
    std::string out;
    while (i < s.size() && s[i] != '"') {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20) return std::nullopt;  // raw control characters are not JSON
        if (c != '\\') {
            out.push_back(s[i++]);
            continue;
        }
        if (++i >= s.size()) return std::nullopt;
        const char e = s[i++];
        switch (e) {
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case '/':
                out.push_back('/');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                if (i + 4 > s.size()) return std::nullopt;
                const uint32_t cp = std::stoul(s.substr(i, 4), nullptr, 16);
                i += 4;
                if (cp >= 0xD800 && cp <= 0xDFFF) return std::nullopt;  // the writer needs no pairs
                AppendUtf8(out, cp);
                break;
            }
            default:
                return std::nullopt;
        }
    }
    if (i >= s.size()) return std::nullopt;
    ++i;
    return out;
}

}  // namespace detail

// Parses one line holding one flat JSON object (no nesting, no spaces, the
// writer's form); nullopt for anything that is not valid JSON of that form.
inline std::optional<JsonObject> ParseFlatJson(const std::string& line) {
    JsonObject object;
    size_t i = 0;
    if (line.empty() || line[i++] != '{') return std::nullopt;
    while (i < line.size() && line[i] != '}') {
        if (!object.empty()) {
            if (line[i] != ',') return std::nullopt;
            ++i;
        }
        auto key = detail::ParseString(line, i);
        if (!key || i >= line.size() || line[i++] != ':') return std::nullopt;
        JsonValue v;
        if (i < line.size() && line[i] == '"') {
            auto text = detail::ParseString(line, i);
            if (!text) return std::nullopt;
            v = {JsonValue::String, *text};
        } else if (line.compare(i, 4, "true") == 0) {
            v.kind = JsonValue::True;
            i += 4;
        } else if (line.compare(i, 5, "false") == 0) {
            v.kind = JsonValue::False;
            i += 5;
        } else if (line.compare(i, 4, "null") == 0) {
            i += 4;
        } else {
            const size_t start = i;
            if (i < line.size() && line[i] == '-') ++i;
            while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
            if (i == start || (line[start] == '0' && i - start > 1)) return std::nullopt;
            v = {JsonValue::Number, line.substr(start, i - start)};
        }
        object.emplace_back(std::move(*key), std::move(v));
    }
    if (i + 1 != line.size()) return std::nullopt;  // exactly one object, then the end
    return object;
}

}  // namespace export_test
