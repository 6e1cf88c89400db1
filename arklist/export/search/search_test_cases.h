// The search tests' catalogs and queries, the same for every database.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arklist/export/export_test_support.h"
#include "arklist/export/search/member_query.h"
#include "arklist/text/match_cases_testing.h"

namespace export_test {

// Packs a DOS date: years since 1980 from bit 9, the month from bit 5, the day in the low five
// bits. 2020-06-15 gives 40 << 9 | 6 << 5 | 15 = 20687. The year must lie in 1980 to 2107 to fit
// its seven bits.
constexpr uint16_t DosDate(unsigned y, unsigned m, unsigned d) {
    return static_cast<uint16_t>((y - 1980) << 9 | m << 5 | d);
}
// Packs a DOS time, which counts seconds in steps of two: 12:00:30 gives 12 << 11 | 15 = 24591. An
// odd second is rounded down to the even one before it.
constexpr uint16_t DosTime(unsigned h, unsigned m, unsigned s) {
    return static_cast<uint16_t>(h << 11 | m << 5 | s / 2);
}

// The first size that a signed 64-bit integer cannot hold. Rows and limits on both sides of it
// check that sizes still compare as unsigned numbers.
constexpr uint64_t k2e63 = uint64_t{1} << 63;

// Two catalogs: /cat/a.ARK with eight members, /cat/b.ARK with one.
inline std::vector<MemberRow> SearchRows() {
    struct Query {
        const char* catalog;
        const char* archive;
        const char* name;
        uint64_t size;
        uint16_t date, time;
    };
    // The order of the rows matters, as SearchCases expects names in it. The members of
    // /z/misc.zip are not all next to each other, so a search that grouped by archive would give
    // another order. A date of 0 has month 0 and day 0, which is no day, so that row is expected
    // in no date range.
    const Query queries[] = {
        {"/cat/a.ARK", "/z/TOOLS.ZIP", "DOCS/README.TXT", 100, DosDate(1995, 1, 1),
         DosTime(12, 0, 30)},
        {"/cat/a.ARK", "/z/src-2020.zip", "src/main.cpp", 5000, DosDate(2020, 6, 15),
         DosTime(8, 30, 0)},
        {"/cat/a.ARK", "/z/src-2020.zip", "src/Main_Test.cpp", 7000, DosDate(2020, 6, 16), 0},
        {"/cat/a.ARK", "/z/misc.zip", "100%_done.txt", 0, 0, 0},  // invalid stamp
        {"/cat/a.ARK", "/z/misc.zip",
         "\xC3\x89"
         "COLE/\xC3\xA9t\xC3\xA9.txt",
         k2e63 + 5, DosDate(2021, 1, 1), DosTime(0, 0, 2)},
        {"/cat/a.ARK", "/z/big.zip", "huge.bin", UINT64_MAX, DosDate(2021, 1, 1), 0},
        {"/cat/a.ARK", "/z/ru.zip", "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt", 42,
         DosDate(2000, 2, 29), 0},
        {"/cat/a.ARK", "/z/misc.zip", "it's'; DROP TABLE members; --.txt", 1, DosDate(2001, 1, 1),
         0},
        {"/cat/b.ARK", "/y/other.zip", "readme.md", 200, DosDate(2010, 1, 1), 0},
    };
    std::vector<MemberRow> rows;
    for (const Query& s : queries) {
        // SampleRow fills the fields that the table does not name; those that the queries test are
        // then set over it.
        MemberRow r = SampleRow(s.name, s.catalog);
        r.archivePath = s.archive;
        r.size = s.size;
        r.dosDate = s.date;
        r.dosTime = s.time;
        rows.push_back(std::move(r));
    }
    return rows;
}

// One query with the exact names it must find; an empty list means that it finds nothing.
struct SearchCase {
    const char* what;
    MemberQuery query;
    std::vector<std::string> names;  // in the order the search gives them
};

inline std::vector<SearchCase> SearchCases() {
    const std::string readme = "DOCS/README.TXT", main = "src/main.cpp", test = "src/Main_Test.cpp",
                      done = "100%_done.txt",
                      ecole =
                          "\xC3\x89"
                          "COLE/\xC3\xA9t\xC3\xA9.txt",
                      huge = "huge.bin", file = "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt",
                      drop = "it's'; DROP TABLE members; --.txt", md = "readme.md";
    using K = SearchKind;
    // Fields left out of a query keep their defaults and set no condition. Size limits include
    // both ends: a maximum of 100 keeps the README of exactly 100 bytes, and a maximum of 2^63 + 5
    // keeps the member of that size. For dates the start is included and the end is not: from
    // 08:30:00 to before 08:30:01 finds the member stamped 08:30:00. A start of 00:00:01 drops
    // huge.bin, stamped midnight, and keeps the member stamped two seconds later.
    return {
        {"no condition", {}, {readme, main, test, done, ecole, huge, file, drop, md}},
        {"substring ignores case", {.pattern = "readme"}, {readme, md}},
        {"substring in the middle", {.pattern = "MAIN"}, {main, test}},
        {"LIKE wildcards are literal", {.pattern = "%_"}, {done}},
        {"underscore is literal", {.pattern = "_"}, {test, done}},
        {"non-ASCII case",
         {.pattern = "\xC3\xA9"
                     "cole/\xC3\x89T\xC3\x89"},
         {ecole}},
        {"Cyrillic case", {.pattern = "\xD0\xA4\xD0\x90\xD0\x99\xD0\x9B"}, {file}},
        {"quotes and SQL in a pattern", {.pattern = "'; drop table members; --"}, {drop}},
        {"substring found nowhere", {.pattern = "nowhere"}, {}},
        {"glob suffix", {.pattern = "*.cpp", .kind = K::Glob}, {main, test}},
        {"glob question mark", {.pattern = "src/?ain.cpp", .kind = K::Glob}, {main}},
        {"glob set", {.pattern = "src/[m]ain*", .kind = K::Glob}, {main, test}},
        {"glob negated set", {.pattern = "[!s]*.cpp", .kind = K::Glob}, {}},
        {"glob covers the whole name", {.pattern = "main.cpp", .kind = K::Glob}, {}},
        {"glob ignores case",
         {.pattern = "*.TXT", .kind = K::Glob},
         {readme, done, ecole, file, drop}},
        {"glob with percent", {.pattern = "100%*", .kind = K::Glob}, {done}},
        {"regex", {.pattern = "^src/.*test", .kind = K::Regex}, {test}},
        {"regex repetition", {.pattern = "[0-9]{3}", .kind = K::Regex}, {done}},
        {"archive path too", {.pattern = "2020", .alsoArchivePath = true}, {main, test}},
        {"archive path ignores case", {.pattern = "tools", .alsoArchivePath = true}, {readme}},
        {"archive path glob", {.pattern = "/y/*", .kind = K::Glob, .alsoArchivePath = true}, {md}},
        {"minimum size", {.minSize = 5000}, {main, test, ecole, huge}},
        {"maximum size", {.maxSize = 100}, {readme, done, file, drop}},
        {"sizes from 2^63", {.minSize = k2e63}, {ecole, huge}},
        {"sizes past 2^63 + 5", {.minSize = k2e63 + 6, .maxSize = UINT64_MAX}, {huge}},
        {"range across 2^63",
         {.minSize = 10, .maxSize = k2e63 + 5},
         {readme, main, test, ecole, file, md}},
        {"exactly the largest", {.minSize = UINT64_MAX}, {huge}},
        {"empty size range", {.minSize = 6000, .maxSize = 5000}, {}},
        {"modified from a day", {.modifiedFrom = "2020-06-16"}, {test, ecole, huge}},
        {"modified before a day", {.modifiedBefore = "2000-03-01"}, {readme, file}},
        {"modified within seconds",
         {.modifiedFrom = "2020-06-15T08:30:00", .modifiedBefore = "2020-06-15 08:30:01"},
         {main}},
        {"two seconds past midnight", {.modifiedFrom = "2021-01-01T00:00:01"}, {ecole}},
        {"pattern and size", {.pattern = "src", .maxSize = 6000}, {main}},
    };
}

// The names of the table that every matcher runs, as one catalog's rows.
inline std::vector<MemberRow> MatchCaseRows() {
    std::vector<MemberRow> rows;
    for (const std::string& name : match_cases::Names()) rows.push_back(SampleRow(name));
    return rows;
}

// Turns a case of the shared table into a query. A kind other than TEXT becomes a glob, so no
// regular expression comes from here, and matchCase is passed on, so the table can ask for either
// way of comparing.
inline MemberQuery MatchCaseQuery(const match_cases::Case& c) {
    return {.pattern = c.pattern,
            .kind = c.kind == match_cases::Kind::TEXT ? SearchKind::Substring : SearchKind::Glob,
            .matchCase = c.matchCase};
}

}  // namespace export_test
