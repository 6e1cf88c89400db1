/*
 * Checks SearchPattern through two tables, one of matches and one of required literals, and
 * through two patterns that must raise. Each table row builds its own pattern, and a trace names
 * the row that fails. The raising tests look at the error's kind and at part of its message.
 */
#include "arklist/export/search/search_pattern.h"

#include <gtest/gtest.h>

#include "arklist/export/export_error.h"

namespace {

struct MatchCase {
    SearchKind kind;
    const char* pattern;
    const char* text;
    bool matches;
};

constexpr SearchKind S = SearchKind::Substring;
constexpr SearchKind G = SearchKind::Glob;
constexpr SearchKind R = SearchKind::Regex;

// Literals such as "\xC3\x89" "cole" are split because a hex escape takes every hex digit that
// follows: joined, the c would become part of the escape.
const MatchCase kMatches[] = {
    {S, "readme", "DOCS/README.TXT", true},
    {S, "ReadMe", "docs/readme.txt", true},
    {S, "", "anything", true},
    {S, "docs/r", "DOCS/README.TXT", true},
    {S, "x", "DOCS/README.TXT", true},
    {S, "readme.txt.", "DOCS/README.TXT", false},
    {S, "a.c", "abc", false},  // no wildcard in a plain text
    {S, "a*c", "a*c", true},
    {S, "%", "100%", true},
    {S,
     "\xC3\x89"
     "cole",
     "\xC3\xA9"
     "COLE.TXT",
     true},  // É / é
    {S, "\xD0\xA4\xD0\x90\xD0\x99\xD0\x9B", "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt",
     true},  // ФАЙЛ / файл
    {S, "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC.txt", true},
    {S, "\xFF",
     "a\xEF\xBF\xBD"
     "b",
     true},  // an invalid byte stands for U+FFFD, as in the texts
    {G, "*.txt", "DOCS/README.TXT", true},
    {G, "*.txt", "DOCS/README.TXT.BAK", false},
    {G, "readme.txt", "DOCS/README.TXT", false},  // a glob covers the whole name
    {G, "docs/*", "DOCS/SUB/README.TXT", true},   // * crosses folders
    {G, "?.c", "a.c", true},
    {G, "?.c", "ab.c", false},
    {G, "?.c", "\xC3\xA9.c", true},  // ? is one character, not one byte
    {G, "[abc].c", "B.C", true},
    {G, "[a-c].c", "d.c", false},
    {G, "[!a-c].c", "d.c", true},
    {G, "[^a-c].c", "a.c", false},
    {G, "[]x].c", "].c", true},
    {G, "[x-].c", "-.c", true},
    {G, "[\\]].c", "].c", true},
    {G, "[a\\-c].c", "b.c", false},  // an escaped - is no range
    {G, "[a\\-c].c", "-.c", true},
    {G, "[^].c", "^.c", false},  // [^] has no closing ], so [ is literal
    {G, "[.c", "[.c", true},
    {G, "\\*.c", "*.c", true},
    {G, "\\*.c", "x.c", false},
    {G, "a.c", "abc", false},
    {G, "(a)|b+{2}$", "(A)|B+{2}$", true},
    {G, "*", "line\nbreak", true},
    {G, "line?break", "line\nbreak", true},
    {R, "^docs/.*\\.txt$", "DOCS/README.TXT", true},
    {R, "read.e", "readme", true},
    {R, "\\d{4}", "IMG_2024.JPG", true},
    {R, "^\\d{4}", "IMG_2024.JPG", false},
    {R, "\\p{Cyrillic}", "\xD1\x84.txt", true},
};

TEST(SearchPattern, MatchesEachKindAsDocumented) {
    for (const MatchCase& c : kMatches) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.text);
        // matchCase keeps its default of false, so all rows are matched ignoring case.
        const SearchPattern p(c.kind, c.pattern);
        EXPECT_EQ(p.Matches(c.text), c.matches);
    }
}

TEST(SearchPattern, ABrokenRegularExpressionIsAQueryError) {
    try {
        SearchPattern p(SearchKind::Regex, "a(b");
        // Reached only if the constructor did not raise; FAIL then records the failure and leaves
        // the test.
        FAIL() << "compiled";
    } catch (const ExportError& e) {
        EXPECT_EQ(e.kind(), ExportError::Kind::Query);
        // The words come from RE2, so this also checks that its reason reaches the user.
        EXPECT_NE(std::string(e.what()).find("missing )"), std::string::npos) << e.what();
    }
}

TEST(SearchPattern, AReversedRangeInAGlobIsAQueryError) {
    try {
        SearchPattern p(SearchKind::Glob, "[z-a].txt");
        FAIL() << "compiled";
    } catch (const ExportError& e) {
        EXPECT_EQ(e.kind(), ExportError::Kind::Query);
        // rfind from position 0 can find the text only at the very start, so this is a prefix
        // test. The reason after it is left open.
        EXPECT_EQ(std::string(e.what()).rfind("The wildcards cannot be used", 0), 0u) << e.what();
    }
}

struct LiteralCase {
    SearchKind kind;
    const char* pattern;
    std::vector<std::string> literals;
};

// Runs end at a wildcard or a set, and short ones are dropped: "[ab]cde*f" gives "cde" and "f",
// and only "cde" has three characters. An escaped star is plain text and does not end a run, so
// "a\\*bc" stays whole.
const LiteralCase kLiterals[] = {
    {S, "readme", {"readme"}},
    {S, "ab", {}},
    {S, "\xC3\xA9t\xC3\xA9", {"\xC3\xA9t\xC3\xA9"}},  // three characters in five bytes
    {G, "*.txt", {".txt"}},
    {G, "src/*/main?.cpp", {"src/", "/main", ".cpp"}},
    {G, "[ab]cde*f", {"cde"}},
    {G, "a\\*bc", {"a*bc"}},
    {G, "[xyz", {"[xyz"}},
    {G, "*?*", {}},
    {R, "readme", {}},
};

TEST(SearchPattern, NamesTheLiteralsEveryMatchContains) {
    for (const LiteralCase& c : kLiterals) {
        SCOPED_TRACE(c.pattern);
        // The returned reference points into the temporary pattern, which lives until the
        // comparison is done.
        EXPECT_EQ(SearchPattern(c.kind, c.pattern).requiredLiterals(), c.literals);
    }
}

}  // namespace
