/*
 * Both functions scan the bytes with the same test, so the count always equals the number of
 * starts.
 */
#include "arklist/engine/shown/utf8_characters.h"

namespace {

bool StartsCharacter(std::string_view text, size_t at) {
    // The mask keeps the top two bits: 0xA4 gives 0x80 and continues a character, 0xC3 gives 0xC0
    // and starts one.
    return at == 0 || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

}  // namespace

std::vector<size_t> CharacterStarts(std::string_view text) {
    std::vector<size_t> starts;
    for (size_t at = 0; at < text.size(); ++at) {
        if (StartsCharacter(text, at)) starts.push_back(at);
    }
    return starts;
}

size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); ++at) count += StartsCharacter(text, at);
    return count;
}
