/*
 * Turns stored name and path bytes into text to show; a name is decoded first, and control
 * characters are made visible in the result.
 */
#include "arklist/engine/display_text.h"

#include "arklist/platform/text_decode.h"

std::string DisplayName(std::string_view bytes, bool utf8Flag) {
    return platform::WithVisibleControls(platform::DecodeName(bytes, utf8Flag));
}

std::string DisplayPath(std::string_view bytes) { return platform::ShownPath(bytes); }
