/*
 * Runs one table of texts through NfcOf and PlainlyNfc, so that the quick check and the full
 * normalization are tested on the same input. The rows cover text that is plain, composed,
 * reordered, replaced by another character or malformed.
 */
#include "arklist/platform/unicode_normalization.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(NfcOf, ComposesWhatIsDecomposedAndKeepsTheRest) {
    const struct {
        const char* what;
        std::string text;
        std::string nfc;
        // False means only that the quick check cannot vouch for the text: "e\xCC" ends inside a
        // two-byte sequence, yet NfcOf returns it unchanged.
        bool plain;  // PlainlyNfc
    } cases[] = {
        {"ascii", "README.TXT", "README.TXT", true},
        {"precomposed", "Acc\u00E9nt", "Acc\u00E9nt", true},
        {"decomposed", "Acce\u0301nt", "Acc\u00E9nt", false},
        {"marks in another order", "a\u0323\u0302", "\u1EAD", false},
        {"decomposed kana", "\u304B\u3099", "\u304C", false},
        {"Hangul jamo", "\u1100\u1161\u11A8", "\uAC01", false},
        {"Cyrillic, kana, ideographs, Hangul", "\u041F\u0440\u0438 \u304B\u65E5\uD55C",
         "\u041F\u0440\u0438 \u304B\u65E5\uD55C", true},
        {"the Kelvin sign becomes K", "\u212A", "K", false},
        {"not UTF-8 stays as it is", "e\xCC", "e\xCC", false},
        {"empty", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NfcOf(c.text), c.nfc);
        EXPECT_EQ(PlainlyNfc(c.text), c.plain);
    }
}

}  // namespace
}  // namespace platform
