/*
 * Picks the text for a member's name or comment from two sources: a Unicode field carried beside
 * the stored bytes, or those bytes themselves. UnicodeTextFor decides whether the field belongs to
 * the bytes; both helpers ask it first and fall back to the stored bytes in the given code page.
 * The name and comment functions differ in which field they pass and in whether the text goes
 * through DisplayName.
 */
#include "arklist/engine/shown/member_text.h"

#include <zlib.h>

#include "arklist/engine/shown/display_text.h"
#include "arklist/platform/text_decode.h"

std::optional<std::string_view> UnicodeTextFor(const std::optional<UnicodeField>& field,
                                               std::string_view stored) {
    // An empty text is refused even when its CRC-32 matches, so a blank field cannot hide a stored
    // name.
    if (!field || field->utf8.empty() || !platform::IsValidUtf8(field->utf8)) return std::nullopt;
    // A name or comment is at most 65535 bytes: one call covers it.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(stored.data()),
                            static_cast<uInt>(stored.size()));
    if (crc != field->storedCrc32) return std::nullopt;
    return field->utf8;
}

namespace {

std::string Shown(std::string_view stored, const std::optional<UnicodeField>& field,
                  platform::CodePage page) {
    if (const auto utf8 = UnicodeTextFor(field, stored)) return DisplayName(*utf8);
    return DisplayName(stored, page);
}

std::string Decoded(std::string_view stored, const std::optional<UnicodeField>& field,
                    platform::CodePage page) {
    // Copies the text, so the result does not depend on the bytes that the view points into.
    if (const auto utf8 = UnicodeTextFor(field, stored)) return std::string(*utf8);
    return platform::DecodeName(stored, page);
}

}  // namespace

std::string ShownMemberName(const CentralHeader&, std::string_view name, const CentralExtra& extra,
                            platform::CodePage page) {
    return Shown(name, extra.unicodePath, page);
}

std::string ShownMemberComment(const CentralHeader&, std::string_view comment,
                               const CentralExtra& extra, platform::CodePage page) {
    return Shown(comment, extra.unicodeComment, page);
}

std::string DecodedMemberName(const CentralHeader&, std::string_view name,
                              const CentralExtra& extra, platform::CodePage page) {
    return Decoded(name, extra.unicodePath, page);
}

std::string DecodedMemberComment(const CentralHeader&, std::string_view comment,
                                 const CentralExtra& extra, platform::CodePage page) {
    return Decoded(comment, extra.unicodeComment, page);
}
