/*
 * Runs CrcKnown on fields parsed by ReadCentralExtra rather than made by hand: each case gives a
 * method and raw extra bytes, which go through a central header, so that the parser's treatment of
 * damaged fields is tested along with the rule.
 */
#include "arklist/engine/zip/member_crc.h"

#include <gtest/gtest.h>

#include <string>

#include "arklist/engine/zip/zip_builder_testing.h"

namespace {

using testkit::ExtraField;

// The AES field's data: vendor version, vendor ID, strength 3 (AES-256),
// the real method (deflated).
std::string AesData(uint16_t version, const std::string& vendor = "AE") {
    std::string d;
    // Low byte first: version 2 becomes 02 00.
    d += static_cast<char>(version & 0xFF);
    d += static_cast<char>(version >> 8);
    d += vendor;
    d += '\x03';
    // The explicit length keeps the zero byte, at which a plain literal would end.
    d += std::string("\x08\x00", 2);
    return d;
}

TEST(CrcKnown, OnlyWinZipAesLeavesItOpen) {
    // Put ahead of the AES field, it makes the parser step over one field to find the next.
    const std::string ntfs = ExtraField(0x000A, std::string(32, '\0'));
    const struct Case {
        const char* what;
        uint16_t method;
        std::string extra;
        bool known;
    } cases[] = {
        {"deflated", 8, "", true},
        {"stored, encrypted the traditional way", 0, "", true},
        {"deflated with an AES field of no use to it", 8, ExtraField(0x9901, AesData(2)), true},
        {"AES, AE-1", 99, ExtraField(0x9901, AesData(1)), true},
        {"AES, AE-1 after another field", 99, ntfs + ExtraField(0x9901, AesData(1)), true},
        {"AES, AE-2", 99, ExtraField(0x9901, AesData(2)), false},
        {"AES, AE-2 after another field", 99, ntfs + ExtraField(0x9901, AesData(2)), false},
        {"AES without its field", 99, "", false},
        {"AES with another field only", 99, ntfs, false},
        {"AES, a field cut short", 99, ExtraField(0x9901, AesData(1).substr(0, 3)), false},
        {"AES, a field reaching past the extra field", 99,
         ExtraField(0x9901, AesData(1)).substr(0, 8), false},
        {"AES, another vendor", 99, ExtraField(0x9901, AesData(1, "XY")), false},
        {"AES, a later version", 99, ExtraField(0x9901, AesData(3)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CentralHeader h{};
        h.method = c.method;
        h.flags = c.method == 0 ? GPBF_ENCRYPTED : 0;
        // Counts the bytes really given: in the case cut to 8, the 4-byte field header is followed
        // by only 4 of the 7 data bytes it announces.
        h.extraLength = static_cast<uint16_t>(c.extra.size());
        EXPECT_EQ(CrcKnown(h.method, ReadCentralExtra(h, c.extra).aes), c.known);
    }
}

}  // namespace
