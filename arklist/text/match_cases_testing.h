// One table of name patterns for every matcher of the program: the Find
// filter in memory, and the search of an SQLite and of a PostgreSQL export.
// Each runs the table on the same names, so that a search of catalogs and
// a search of a database cannot come to differ.
#pragma once

#include <string>
#include <vector>

namespace match_cases {

// The names every table case is matched against, in this order: letters
// whose cases differ beyond A-Z (dotted capital I, long s, final sigma,
// capital sharp s) and the wildcards' own characters.
inline const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = {
        "DOCS/README.TXT",                               // 0
        "src/main.cpp",                                  // 1
        "src/Main_Test.CPP",                             // 2
        "\xC4\xB0stanbul.txt",                           // 3 İstanbul
        "Ma\xC5\xBFs.txt",                               // 4 Maſs
        "\xCE\x9B\xCE\x9F\xCE\x93\xCE\x9F\xCE\xA3.doc",  // 5 ΛΟΓΟΣ
        "\xCE\xBB\xCE\xBF\xCE\xB3\xCE\xBF\xCF\x82.txt",  // 6 λογος (final ς)
        "\xE1\xBA\x9E.txt",                              // 7 ẞ
        "stra\xC3\x9F"
        "e.txt",       // 8 straße
        "a*b[1].txt",  // 9
    };
    return names;
}

enum class Kind { TEXT, WILDCARDS };

struct Case {
    const char* what;
    Kind kind;
    std::string pattern;
    bool matchCase;
    std::vector<int> matches;  // indexes into Names(), in order
};

inline std::vector<Case> Cases() {
    using K = Kind;
    const std::string logos = "\xCE\xBB\xCE\xBF\xCE\xB3\xCE\xBF\xCF\x83";  // λογοσ
    return {
        {"text ignores case", K::TEXT, "readme", false, {0}},
        {"text matches case", K::TEXT, "README", true, {0}},
        {"text of the other case", K::TEXT, "readme", true, {}},
        {"dotted capital I folds as i", K::TEXT, "istanbul", false, {3}},
        {"dotted capital I is itself with case", K::TEXT, "istanbul", true, {}},
        {"long s folds as s", K::TEXT, "MASS", false, {4}},
        {"final sigma folds as sigma", K::TEXT, logos, false, {5, 6}},
        {"sigma is not final sigma with case", K::TEXT, logos, true, {}},
        {"capital sharp s folds as sharp s", K::TEXT, "\xC3\x9F", false, {7, 8}},
        {"sharp s is not ss", K::TEXT, "strasse", false, {}},
        {"text wildcards are literal", K::TEXT, "*b[1]", false, {9}},
        {"wildcards ignore case", K::WILDCARDS, "*.cpp", false, {1, 2}},
        {"wildcards match case", K::WILDCARDS, "*.cpp", true, {1}},
        {"question mark is one character", K::WILDCARDS, "?stanbul.txt", true, {3}},
        {"a set ignores case", K::WILDCARDS, "src/[m]*", false, {1, 2}},
        {"a set matches case", K::WILDCARDS, "src/[m]*", true, {1}},
        {"a range takes every case", K::WILDCARDS, "[h-j]*", false, {3}},
        {"a range of capitals with case", K::WILDCARDS, "[A-Z]*", true, {0, 4}},
        {"a negated range ignores case", K::WILDCARDS, "[!a-z]*", false, {5, 6, 7}},
        {"a set of sigma takes final sigma", K::WILDCARDS, "*[\xCF\x83].*", false, {5, 6}},
        {"a set of long s", K::WILDCARDS, "ma[\xC5\xBF]s.txt", false, {4}},
        {"a set of s takes long s", K::WILDCARDS, "ma[s]s.txt", false, {4}},
        {"escaped wildcards", K::WILDCARDS, "A\\*B\\[1\\].TXT", false, {9}},
        {"a lone bracket is literal", K::WILDCARDS, "*b[1*", false, {9}},
        {"set with a closing bracket first", K::WILDCARDS, "a?b[[]1[]].txt", true, {9}},
        {"wildcards cover the whole name", K::WILDCARDS, "main.cpp", false, {}},
    };
}

// The names of `c.matches`.
inline std::vector<std::string> NamesOf(const Case& c) {
    std::vector<std::string> names;
    for (const int i : c.matches) names.push_back(Names()[static_cast<size_t>(i)]);
    return names;
}

}  // namespace match_cases
