/*
 * Turns a member into one JSON object on a line of its own. AppendJsonLine lets VisitExportFields
 * hand the row's fields one by one to a JsonObject, which puts the next name of kExportColumns
 * before each value and appends straight to the caller's string. Texts are cleaned first and
 * escaped afterwards by Quoted. The writer and the sink only pass this function on to the shared
 * buffer and stream code.
 */
#include "arklist/export/streams/jsonl_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "arklist/export/export_columns.h"
#include "arklist/export/streams/stream_sink.h"
#include "arklist/export/text_encoding.h"
#include "arklist/text/dos_stamp.h"

namespace {

// E2 is the first byte of U+2028 and U+2029 (E2 80 A8 and E2 80 A9) but also of other characters.
// It only sends the text to the slow loop: a euro sign, E2 82 AC, is looked at there and comes out
// unchanged.
bool NeedsEscape(uint8_t c) { return c < 0x20 || c == '"' || c == '\\' || c == 0xE2; }

// The JSON string of an already clean text.
void Quoted(std::string& out, std::string_view clean) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    // A text with nothing to escape is copied in one piece.
    if (std::none_of(clean.begin(), clean.end(),
                     [](char c) { return NeedsEscape(static_cast<uint8_t>(c)); })) {
        out.append(clean);
        out.push_back('"');
        return;
    }
    for (size_t i = 0; i < clean.size(); ++i) {
        const auto c = static_cast<uint8_t>(clean[i]);
        // Each continue goes on with the next byte of the loop; only the default case reaches the
        // code after the switch.
        switch (c) {
            case '"':
                out.append("\\\"");
                continue;
            case '\\':
                out.append("\\\\");
                continue;
            case '\b':
                out.append("\\b");
                continue;
            case '\f':
                out.append("\\f");
                continue;
            case '\n':
                out.append("\\n");
                continue;
            case '\r':
                out.append("\\r");
                continue;
            case '\t':
                out.append("\\t");
                continue;
            default:
                break;
        }
        if (c < 0x20) {
            out.append("\\u00");
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        } else if (c == 0xE2 && i + 2 < clean.size() &&
                   static_cast<uint8_t>(clean[i + 1]) == 0x80 &&
                   (static_cast<uint8_t>(clean[i + 2]) & 0xFE) == 0xA8) {
            // The last bytes A8 and A9 differ only in the lowest bit, which the mask FE drops in
            // the test above. The two bytes after E2 are skipped here, E2 itself by the loop.
            out.append(static_cast<uint8_t>(clean[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029");
            i += 2;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
}

class JsonObject {
  public:
    // Values get their keys by position: each call takes the next column name, so there must be
    // one call per column, in the order of kExportColumns. `out` must outlive the object.
    explicit JsonObject(std::string& out) : out_(out) { out_.push_back('{'); }
    void Text(std::string_view text) {
        Key();
        // One buffer serves all texts of the row. The text is cleaned before it is escaped because
        // Quoted looks for whole sequences.
        scratch_.clear();
        AppendCleanText(scratch_, text);
        Quoted(out_, scratch_);
    }
    void Stamp(uint16_t dosDate, uint16_t dosTime) {
        Key();
        out_.push_back('"');
        if (AppendIsoDateTime(out_, dosDate, dosTime)) {
            out_.push_back('"');
        } else {
            // Takes back the opening quote. This relies on AppendIsoDateTime appending nothing
            // when it returns false.
            out_.pop_back();
            out_.append("null");
        }
    }
    void Crc(uint32_t crc) {
        Key();
        out_.push_back('"');
        AppendCrc32(out_, crc);
        out_.push_back('"');
    }
    void Hex(std::string_view bytes) {
        Key();
        out_.push_back('"');
        AppendHex(out_, bytes);
        out_.push_back('"');
    }
    void OptionalHex(std::string_view bytes) {
        // An empty value is null here, while Hex writes it as an empty string.
        if (bytes.empty()) {
            Key();
            out_.append("null");
        } else {
            Hex(bytes);
        }
    }
    template <typename T>
    void Number(T value) {
        Key();
        // The largest 64-bit number, 18446744073709551615, has 20 digits and fits. to_chars adds
        // no zero at the end, so its end pointer gives the length.
        char buf[24];
        out_.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
    }
    void Flag(bool on) {
        Key();
        out_.append(on ? "true" : "false");
    }
    void Close() { out_.append("}\n"); }

  private:
    // The next key of kExportColumns; the names need no escaping.
    void Key() {
        if (next_) out_.push_back(',');
        out_.push_back('"');
        out_.append(kExportColumns[next_++]);
        out_.append("\":");
    }
    std::string& out_;
    std::string scratch_;
    size_t next_ = 0;
};

}  // namespace

void AppendJsonText(std::string& out, std::string_view text) {
    std::string clean;
    AppendCleanText(clean, text);
    Quoted(out, clean);
}

void AppendJsonLine(std::string& out, const MemberRow& row) {
    JsonObject object(out);
    VisitExportFields(row, object);
    // The closing brace is not left to a destructor: without this call the line has no end.
    object.Close();
}

JsonLinesWriter::JsonLinesWriter(std::ostream& out) : RowWriter(out, AppendJsonLine) {}

std::unique_ptr<MemberSink> MakeJsonLinesSink(std::ostream& out) {
    return std::make_unique<StreamSink<JsonLinesWriter>>(out);
}
