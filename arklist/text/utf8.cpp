#include "arklist/text/utf8.h"

void AppendUtf8(std::string& out, char32_t code) {
    char buf[4];
    out.append(buf, EncodeUtf8(code, buf));
}

bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t n = Utf8SequenceAt(bytes, i).length;
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string_view DropBrokenUtf8Tail(std::string_view bytes) {
    // A broken tail is at most three bytes: a lead byte and what follows it.
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const size_t i = bytes.size() - back;
        const auto c = static_cast<uint8_t>(bytes[i]);
        if (c < 0x80) break;
        if (c >= 0xC0) return Utf8SequenceAt(bytes, i).cut ? bytes.substr(0, i) : bytes;
    }
    return bytes;
}

void AppendValidUtf8(std::string& out, std::string_view bytes, ZeroBytes zeros) {
    // The byte below which a run is copied as it is: 0x01 leaves zero bytes
    // out of the runs, so that they are replaced.
    const unsigned first = zeros == ZeroBytes::REPLACE ? 1 : 0;
    size_t i = 0;
    while (i < bytes.size()) {
        // Runs of plain ASCII are the common case: copy them in one go.
        size_t run = i;
        while (run < bytes.size() && static_cast<uint8_t>(bytes[run]) - first < 0x80u - first)
            ++run;
        out.append(bytes.data() + i, run - i);
        i = run;
        if (i == bytes.size()) break;
        const uint8_t n = bytes[i] == '\0' ? 0 : Utf8SequenceAt(bytes, i).length;
        if (n == 0) {
            out.append(UTF8_REPLACEMENT);
            ++i;
        } else {
            out.append(bytes.data() + i, n);
            i += n;
        }
    }
}
