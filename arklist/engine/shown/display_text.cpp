#include "arklist/engine/shown/display_text.h"

#include <algorithm>

#include "arklist/engine/catalog/element_record.h"
#include "arklist/platform/text_decode.h"

namespace {

// Most names are printable ASCII, which every decoding and the making
// visible of controls leave as they are.
bool PrintableAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

std::string DisplayName(std::string_view bytes, platform::CodePage page, platform::TextEnd end) {
    if (PrintableAscii(bytes)) return std::string(bytes);
    return platform::WithVisibleControls(platform::DecodeName(bytes, page, end));
}

std::string DisplayElementName(std::string_view field, platform::CodePage page) {
    constexpr size_t kFieldWidth = sizeof ElementRecord::elementName;
    // npos + 1 is 0: a field of spaces alone holds nothing.
    const size_t used = field.find_last_not_of(' ') + 1;
    return DisplayName(
        field, page, used == kFieldWidth ? platform::TextEnd::MayBeCut : platform::TextEnd::Whole);
}

std::string DisplayPath(std::string_view bytes) {
    if (PrintableAscii(bytes)) return std::string(bytes);
    return platform::ShownPath(bytes);
}
