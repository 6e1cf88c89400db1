#include "arklist/engine/display_text.h"

#include <cstdint>

#include "arklist/platform/text_decode.h"

namespace {

// Control characters would break the lines and columns they are shown in
// (a TAB or a line feed in a name); each becomes its picture, U+2400 + c.
std::string WithControlPictures(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<uint8_t>(ch);
        if (c < 0x20 || c == 0x7F) {
            const unsigned picture = c == 0x7F ? 0x2421 : 0x2400 + c;
            out.push_back(static_cast<char>(0xE0 | (picture >> 12)));
            out.push_back(static_cast<char>(0x80 | ((picture >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (picture & 0x3F)));
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

}  // namespace

std::string DisplayName(std::string_view bytes, bool utf8Flag) {
    return WithControlPictures(platform::DecodeName(bytes, utf8Flag));
}

std::string DisplayPath(std::string_view bytes) {
    return WithControlPictures(platform::DecodePath(platform::DropBrokenUtf8Tail(bytes)));
}
