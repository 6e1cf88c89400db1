/*
 * Pins the exact regular expressions made from wildcard patterns and plain text, with case kept
 * and with case ignored.
 */
#include "arklist/text/wildcards.h"

#include <gtest/gtest.h>

namespace {

std::string Regex(std::string_view pattern, bool matchCase) {
    // C++17 evaluates the call before the argument of value_or, so error is already set when it is
    // joined.
    std::string error;
    return WildcardsToRegex(pattern, matchCase, error).value_or("error: " + error);
}

TEST(WildcardsToRegex, EscapesPunctuationAndKeepsSets) {
    EXPECT_EQ(Regex("*.t?t", true), "^.*\\.t.t$");
    EXPECT_EQ(Regex("[!a-c]x", true), "^[^a-c]x$");
    // Sorting puts - (2D) before ] (5D) and ^ (5E); the last two touch and merge into one range,
    // which is written without a hyphen because nothing lies between its ends.
    EXPECT_EQ(Regex("[]^-]", true), "^[\\-\\]\\^]$");
    EXPECT_EQ(Regex("a b", true), "^a b$");
    EXPECT_EQ(Regex("[x", true), "^\\[x$");
    EXPECT_EQ(Regex("a\\*\\", true), "^a\\*\\\\$");
    // The message quotes the pattern only up to the end of the bad range, hence no closing
    // bracket.
    EXPECT_EQ(Regex("[z-a]", true), "error: Range out of order in a character set: [z-a");
}

TEST(WildcardsToRegex, SpellsOutEveryCaseOfALetterWhereCaseIsIgnored) {
    EXPECT_EQ(Regex("*.Txt", false), "^.*\\.[Tt][Xx][Tt]$");
    // Long s and the Kelvin sign fold as s and k; final sigma as sigma.
    EXPECT_EQ(Regex("s", false), "^[Ss\xC5\xBF]$");
    EXPECT_EQ(Regex("\xCF\x83", false), "^[\xCE\xA3\xCF\x82\xCF\x83]$");
    EXPECT_EQ(Regex("1", false), "^1$");
    // A set takes each character whose folded form it holds.
    EXPECT_EQ(Regex("[j-l]", false), "^[J-Lj-l\xE2\x84\xAA]$");
    EXPECT_EQ(Regex("[!j-l]", false), "^[^J-Lj-l\xE2\x84\xAA]$");
}

TEST(TextToRegex, EscapesPunctuationAndSpellsOutCases) {
    EXPECT_EQ(TextToRegex("50%_off.", true), "50\\%\\_off\\.");
    EXPECT_EQ(TextToRegex("Ab", false), "[Aa][Bb]");
    EXPECT_EQ(TextToRegex("\xFF", true), "\xEF\xBF\xBD");
}

}  // namespace
