/*
 * Checks the search for a byte string in two ways: against a table of chosen places, and against
 * std::string_view::find on random texts. Many of the chosen places lie around multiples of 16,
 * because the finder may compare 16 starting places at once and leaves the rest of the text to
 * another search. Both have to give the same first position.
 */
#include "arklist/engine/find/substring_finder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct FindCase {
    const char* what;
    std::string text, needle;
    size_t from, expected;
};

constexpr size_t NONE = std::string_view::npos;

TEST(SubstringFinderTest, FindsTheFirstOccurrenceFromAPosition) {
    // As long as one step of the block search. With two in front of "xyz" the text has 35 bytes:
    // steps at 0 and 16 have the 18 bytes they need, and the match at 32 is left to the search of
    // the rest.
    const std::string block(16, 'x');
    const FindCase cases[] = {
        {"one byte", "abcabc", "c", 0, 2},
        {"one byte from a position", "abcabc", "c", 3, 5},
        {"two bytes", "abxabyab", "ab", 1, 3},
        {"in the first block", "..needle........................", "needle", 0, 2},
        {"across two blocks", block.substr(0, 13) + "needle" + block, "needle", 0, 13},
        {"at the very end", block + block + "xyz", "xyz", 0, 32},
        {"a needle longer than a block", block + "0123456789abcdefghij" + block,
         "0123456789abcdefghij", 0, 16},
        {"first and last byte alike but not the middle", "axxb.ayyb.axyb", "axyb", 0, 10},
        {"overlapping occurrences", "aaaaab", "aab", 0, 3},
        {"missing", block + block, "xy", 0, NONE},
        {"cut off by the end", block + "nee", "need", 0, NONE},
        {"from the end", "abc", "c", 3, NONE},
        {"from past a last match", "abcabc", "abc", 4, NONE},
        {"empty needle", "abc", "", 1, 1},
        {"empty text", "", "a", 0, NONE},
        {"bytes above 0x7F", "caf\xC3\xA9 \xC3\xA9t\xC3\xA9", "\xC3\xA9t", 0, 6},
        {"needle the whole text", "exact", "exact", 0, 0},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SubstringFinder(c.needle).Find(c.text, c.from), c.expected);
    }
}

TEST(SubstringFinderTest, AgreesWithStringFindOnRandomTexts) {
    // A small alphabet makes near misses at every place, across every block
    // boundary and every distance from the end.
    std::mt19937 rng(7);
    // The fixed seed gives the same texts in each run, so a round number in a failure can be found
    // again.
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 80, ' '), needle(1 + rng() % 6, ' ');
        for (char& c : text) c = "ab\n\xC3"[rng() % 4];
        for (char& c : needle) c = "ab\n\xC3"[rng() % 4];
        // One more than the size, so that starting at the very end is tried too.
        const size_t from = text.empty() ? 0 : rng() % (text.size() + 1);
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_EQ(SubstringFinder(needle).Find(text, from),
                  std::string_view(text).find(needle, from));
    }
}

}  // namespace
