/*
 * Checks WildcardPattern from three sides: a table of patterns and names, the literal it offers
 * for a search beforehand, and its agreement with a slow recursive matcher on random input. The
 * table goes through Matches with both the plain and the folded name, so the choice between the
 * two is tested as well; the random test calls MatchesWhole directly. The recursive matcher works
 * on code points while the same pattern is spelled out in UTF-8 beside it, so a wrong step over a
 * character of several bytes shows as a disagreement.
 */
#include "arklist/engine/find/wildcard_pattern.h"

#include <gtest/gtest.h>

#include <random>

#include "arklist/text/case_fold.h"

namespace {

struct WildcardCase {
    const char* pattern;
    const char* name;
    bool matches;
    // Last and with a default, so that a row names it only when case counts.
    bool matchCase = false;
};

// GoogleTest finds this through the argument's namespace and uses it to describe a failing row, so
// it has to stay in the same namespace as WildcardCase.
void PrintTo(const WildcardCase& c, std::ostream* os) {
    *os << c.pattern << " against " << c.name << (c.matchCase ? ", case matched" : "");
}

class WildcardMatchTest : public testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardMatchTest, MatchesTheWholeName) {
    const WildcardCase& c = GetParam();
    PatternError error;
    const auto w = WildcardPattern::Compile(c.pattern, c.matchCase, error);
    ASSERT_TRUE(w.has_value()) << error.message;
    // Both forms are passed for every row. With matchCase true the folded one is ignored, which is
    // why "[a-c]*" takes "Beta" in one row and refuses it in the next.
    EXPECT_EQ(w->Matches(c.name, Folded(c.name)), c.matches);
}

// The row with five stars and a long run of a's would cost a matcher that tries every split a
// great many attempts. Here the b after the last star is compared with the text's last character
// first, and the row fails at once.
const WildcardCase MATCH_CASES[] = {
    {"*.txt", "readme.txt", true},
    {"*.txt", "docs/readme.txt", true},  // the star takes the folders
    {"*.txt", "readme.txt.bak", false},  // the whole name, not a part
    {"readme.txt", "docs/readme.txt", false},
    {"*/readme.*", "a/b/readme.md", true},
    {"*.TXT", "Notes.txt", true},
    {"*.TXT", "Notes.txt", false, true},
    {"*.txt", "NOTES.TXT", true},
    {"?.c", "a.c", true},
    {"?.c", "ab.c", false},
    {"?.c", ".c", false},
    {"??", "é1", true},  // a question mark is one character, not one byte
    {"?", "写", true},
    {"a?c", "a/c", true},
    {"*", "", true},
    {"*", "any/thing", true},
    {"**", "x", true},
    {"a*b*c", "a__b__c", true},
    {"a*b*c", "a__c__b", false},
    {"*ab", "aab", true},  // the star has to give a character back
    {"*aab", "aaab", true},
    {"a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    {"[abc].txt", "b.txt", true},
    {"[abc].txt", "d.txt", false},
    {"[a-c]*", "Beta", true},  // sets ignore case like the rest
    {"[a-c]*", "Beta", false, true},
    {"[A-C]*", "beta", true},
    {"[!a-c]*", "delta", true},
    {"[!a-c]*", "Alpha", false},
    {"[^0-9]x", "ax", true},
    {"[^0-9]x", "5x", false},
    {"[]]", "]", true},  // a ] first in the set is a character
    {"[!]]", "a", true},
    {"[a-]", "-", true},  // so is a - last
    {"[-a]", "-", true},
    {"[\\]]", "]", true},
    {"[а-я]*", "Ёлка", false},  // Ё is outside а-я, as in the alphabet's order
    {"[а-яё]*", "Ёлка", true},
    {"[α-ω]*", "ΣΟΦΊΑ", true},
    {"[!a-z]", "é", true},
    {"\\*", "*", true},
    {"\\*", "x", false},
    {"\\?", "?", true},
    {"\\[a]", "[a]", true},
    {"a\\\\b", "a\\b", true},
    {"end\\", "end\\", true},  // a backslash at the end is itself
    {"[abc", "[abc", true},    // so is a [ that nothing closes
    {"[abc", "a", false},
    {"*ß*", "STRAẞE.TXT", true},
    {"*отчёт*", "Отчёты/ОТЧЁТ_1.doc", true},
    {"*İ*", "istanbul", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, WildcardMatchTest, testing::ValuesIn(MATCH_CASES));

TEST(WildcardPatternTest, RefusesARangeOutOfOrder) {
    // The bad range stands alone, between a literal and a star, and inside a negated set.
    for (const char* pattern : {"[z-a]", "x[9-0]*", "[!b-a]"}) {
        SCOPED_TRACE(pattern);
        PatternError error;
        EXPECT_FALSE(WildcardPattern::Compile(pattern, false, error).has_value());
        EXPECT_EQ(error.code, PatternError::BAD_WILDCARDS);
        EXPECT_NE(error.message.find("Range out of order"), std::string::npos);
    }
}

struct RequiredCase {
    const char* pattern;
    const char* required;  // "" for none
    // Not looked at when required is "".
    bool suffices;
};

// "ab*cdef?g" has the literals "ab", "cdef" and "g", so "cdef" is the one offered. It does not
// suffice, because that takes exactly three tokens with a star on each side, and this pattern has
// five.
TEST(WildcardPatternTest, OffersItsLongestLiteralToTheScan) {
    const RequiredCase cases[] = {
        {"*.txt", ".txt", false},
        {"*report*", "report", true},
        {"*REPORT*", "report", true},  // folded, searched in folded names
        {"ab*cdef?g", "cdef", false},
        {"?*[ab]", "", false},
        {"*", "", false},
    };
    for (const RequiredCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        PatternError error;
        const auto w = WildcardPattern::Compile(c.pattern, false, error);
        ASSERT_TRUE(w.has_value());
        if (*c.required == '\0') {
            EXPECT_TRUE(w->Required().empty());
            continue;
        }
        ASSERT_EQ(w->Required().size(), 1u);
        EXPECT_EQ(w->Required()[0].Needle(), c.required);
        // True for each of these rows because they are compiled with matchCase false.
        EXPECT_TRUE(w->InFolded());
        EXPECT_EQ(w->RequiredSuffices(), c.suffices);
    }
}

}  // namespace

namespace {

// The definition, character by character, trying every split: slow, plain.
struct Piece {
    char kind;  // 'c' a character, '?', '*', 's' a set, 'n' a negated set
    std::u32string chars;
};

// Whether the pieces from i on match all of the text from j on. The cost grows steeply with the
// number of stars, which is bearable only because the random test keeps to at most 6 pieces and 7
// characters.
bool Reference(const std::vector<Piece>& p, size_t i, const std::u32string& t, size_t j) {
    if (i == p.size()) return j == t.size();
    const Piece& x = p[i];
    if (x.kind == '*') {
        // k runs up to and including t.size(), so a star may take nothing or all that is left.
        for (size_t k = j; k <= t.size(); ++k) {
            if (Reference(p, i + 1, t, k)) return true;
        }
        return false;
    }
    // This has to come after the star's branch: a star can still match at the end of the text,
    // while the other kinds need a character.
    if (j == t.size()) return false;
    const bool in = x.chars.find(t[j]) != std::u32string::npos;
    const bool ok =
        x.kind == '?' || (x.kind == 'c' && in) || (x.kind == 's' && in) || (x.kind == 'n' && !in);
    return ok && Reference(p, i + 1, t, j + 1);
}

// Writes one or two bytes a character, so it is right only below U+0800. For é, U+00E9, the bytes
// are 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. A letter beyond that range added to the random test
// would need longer forms here.
std::string Utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TEST(WildcardPatternTest, AgreesWithTheDefinitionOnRandomPatterns) {
    // The fixed seed gives the same patterns on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    const char32_t letters[] = {U'a', U'b', U'é', U'/'};
    for (int round = 0; round < 4000; ++round) {
        std::vector<Piece> pieces;
        std::string pattern;
        // Zero pieces is a case too: the empty pattern, which matches only the empty text.
        for (size_t k = rng() % 7; k > 0; --k) {
            switch (rng() % 6) {
                case 0:
                    pieces.push_back({'*', {}});
                    pattern += '*';
                    break;
                case 1:
                    pieces.push_back({'?', {}});
                    pattern += '?';
                    break;
                case 2:
                    pieces.push_back({'s', U"aé"});
                    pattern += "[aé]";
                    break;
                case 3:
                    pieces.push_back({'n', U"b"});
                    pattern += "[!b]";
                    break;
                // Takes 4 and 5 of the six draws, so literals come up twice as often as any other
                // kind.
                default: {
                    const char32_t c = letters[rng() % 4];
                    pieces.push_back({'c', std::u32string(1, c)});
                    pattern += Utf8(std::u32string(1, c));
                }
            }
        }
        std::u32string text;
        for (size_t k = rng() % 8; k > 0; --k) text += letters[rng() % 4];
        PatternError error;
        // Case is matched because Reference compares code points exactly.
        const auto w = WildcardPattern::Compile(pattern, true, error);
        ASSERT_TRUE(w.has_value());
        SCOPED_TRACE(pattern + " against " + Utf8(text));
        ASSERT_EQ(w->MatchesWhole(Utf8(text)), Reference(pieces, 0, text, 0));
    }
}

}  // namespace
