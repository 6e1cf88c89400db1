/*
 * Holds the block scan of RunFilter to the plain definition of a match: each case runs over one
 * large generated catalog and must give the members, in the same order, that
 * MemberMatcher::Matches accepts one at a time. Further tests count the questions put to the
 * cancelled callback, through CancelAfter, to pin down when a run asks, when it stops and that a
 * stopped run returns no members.
 */
#include "arklist/engine/find/filter_run.h"

#include <gtest/gtest.h>

#include <atomic>

#include "arklist/engine/find/filter_test_support.h"
#include "arklist/engine/find/synthetic_members.h"

namespace {

using namespace filter_test;

// RunFilter grants one thread per 32768 members, so three threads take an index of at least 98304;
// a smaller catalog would quietly turn the three-thread runs into runs on fewer threads.
const MemberIndex& Catalog() {
    static const MemberIndex index = synthetic::Catalog(100000, 3);
    return index;
}

struct ScanCase {
    const char* what;
    MemberFilter filter;
};

// GoogleTest finds this through the type's namespace and prints the name in failures instead of
// the struct's raw bytes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.what; }

MemberFilter T(std::string p) { return Text(std::move(p)); }
MemberFilter W(std::string p) { return Glob(std::move(p)); }
MemberFilter R(std::string p) { return Regex(std::move(p)); }

// Each `what` must stay unique after CaseName has replaced other characters by '_', as GoogleTest
// rejects repeated test names: "a b" and "a-b" would clash.
const ScanCase SCAN_CASES[] = {
    {"one frequent letter", T("e")},
    {"one rare letter", T("q")},
    {"a short text", T("img_1")},
    {"a long text", T("photos/summer/")},
    {"a folder separator", T("/")},
    {"mixed case", T("ReadMe")},
    {"accented Latin in capitals", T("ÜBERSICHT")},
    {"Cyrillic", T("отчёты/")},
    {"Greek", T("αρχειο")},
    {"Japanese", T("写真")},
    {"nothing matches", T("zzzz")},
    {"match case", With(T("IMG"), [](MemberFilter& f) { f.matchCase = true; })},
    {"archive path", With(T("backup"), [](MemberFilter& f) { f.archivePath = true; })},
    {"wildcard extension", W("*.jpg")},
    {"wildcard folders", W("*/*/*")},
    {"wildcard start", W("photos/*")},
    {"wildcard sets", W("*_[0-9][0-9].txt")},
    {"wildcard without literal", W("?*")},
    {"wildcard match case", With(W("*.JPG"), [](MemberFilter& f) { f.matchCase = true; })},
    {"wildcard archive path", With(W("*backup_1*"), [](MemberFilter& f) { f.archivePath = true; })},
    {"regex extensions", R("\\.(jpe?g|png)$")},
    {"regex anchored", R("^src/.*\\.(c|h|cpp)$")},
    {"regex digits", R("[0-9]{5}")},
    {"regex accented alternatives", R("résumé|CAFÉ")},
    {"regex one letter three times", R("o.*o.*o")},
    {"regex no folder", R("^[^/]+$")},
    {"regex in most names", R("[a-z]")},
    // Without a substring to look for, these search runs of names, or would
    // but for what they hold: a match that a line feed would complete, the
    // text's own start, one-line anchors.
    {"regex a line feed would complete", R("[a-z]\\s")},
    {"regex across two names", R("g[^/]*[a-z]{2}/")},
    {"regex at the text's start", R("\\A[a-z]+/")},
    {"regex multi-line turned off", R("(?-m)^[^/]+$")},
    {"regex empty match", R("x*")},
    {"regex at the end", R("(?m)txt$")},
    {"regex Cyrillic", R("Письмо_\\d+")},
    {"regex match case", With(R("^[A-Z]"), [](MemberFilter& f) { f.matchCase = true; })},
    {"regex archive path", With(R("/music/"), [](MemberFilter& f) { f.archivePath = true; })},
    {"size", With(T(""), [](MemberFilter& f) { f.minSize = 1 << 20; })},
    {"encrypted", With(T("."), [](MemberFilter& f) { f.encryptedOnly = true; })},
    {"date range", With(W("*.txt"),
                        [](MemberFilter& f) {
                            // The date holds the year since 1980 from bit 9, the month from bit 5
                            // and the day below: 1 January 2000 is 20 << 9 | 1 << 5 | 1 = 10273.
                            f.minStamp = DosStamp((2000 - 1980) << 9 | 1 << 5 | 1, 0);
                            f.maxStamp = DosStamp((2009 - 1980) << 9 | 12 << 5 | 31, 0xBF7D);
                        })},
};

class FilterScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(FilterScanTest, FindsWhatTestingEachMemberFinds) {
    const MemberIndex& index = Catalog();
    const MemberMatcher matcher(GetParam().filter);
    ASSERT_TRUE(matcher.Ok()) << matcher.Error().message;
    std::vector<uint32_t> expected;
    // The slow reference: no blocks or runs, and ascending order, which RunFilter must keep when
    // it joins its threads' parts.
    for (uint32_t m = 0; m < index.Size(); ++m) {
        if (matcher.Matches(index, m)) expected.push_back(m);
    }
    // Three threads split the index at n / 3 and 2n / 3, which need not be multiples of
    // FILTER_BLOCK, so blocks can begin at other members than with one thread.
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        FilterRunOptions options;
        options.threads = threads;
        const FilterResult run = RunFilter(index, matcher, options);
        EXPECT_FALSE(run.cancelled);
        EXPECT_EQ(run.members.size(), expected.size());
        EXPECT_EQ(run.members, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterScanTest, testing::ValuesIn(SCAN_CASES), CaseName());

TEST(FilterRunTest, TheCatalogHasMatchesAndMissesForTheCases) {
    // Guards the cases above against a catalog where they all pass or all
    // fail, which would let the scan pass by doing nothing.
    const MemberIndex& index = Catalog();
    for (const char* text : {"e", "/", "写真", "ÜBERSICHT", "img_1"}) {
        SCOPED_TRACE(text);
        const size_t found = RunFilter(index, MemberMatcher(T(text))).members.size();
        EXPECT_GT(found, 0u);
        EXPECT_LT(found, index.Size());
    }
}

// Answers true from its `after`-th question on, and counts the questions.
struct CancelAfter {
    explicit CancelAfter(int questions) : after(questions) {}
    std::function<bool()> Function() {
        // fetch_add gives the count before this question, hence the + 1: CancelAfter(5) answers
        // false four times and true from the fifth. The lambda holds this, so the object must
        // outlive the run.
        return [this] { return asked.fetch_add(1) + 1 >= after; };
    }
    int after;
    std::atomic<int> asked{0};
};

TEST(FilterRunTest, AsksBeforeEveryBlockOfMembers) {
    const MemberIndex& index = Catalog();
    CancelAfter never(INT32_MAX);
    FilterRunOptions options;
    options.cancelled = never.Function();
    const FilterResult run = RunFilter(index, MemberMatcher(R("o.*o")), options);
    EXPECT_FALSE(run.cancelled);
    EXPECT_FALSE(run.members.empty());
    // One question for each block, a last partial one included: 100000 members would make 25. The
    // count holds without archivePath, whose pass over the archives asks too.
    EXPECT_EQ(size_t(never.asked.load()), (index.Size() + FILTER_BLOCK - 1) / FILTER_BLOCK);
}

TEST(FilterRunTest, StopsAtTheFirstTrueAnswer) {
    const MemberIndex& index = Catalog();
    for (const MemberFilter& filter : {T("e"), W("*.jpg"), R("o.*o"), T("")}) {
        SCOPED_TRACE(filter.pattern);
        CancelAfter five(5);
        FilterRunOptions options;
        options.cancelled = five.Function();
        const FilterResult run = RunFilter(index, MemberMatcher(filter), options);
        EXPECT_TRUE(run.cancelled);
        EXPECT_TRUE(run.members.empty());
        // The fifth answer sets the scan's stop flag, which is then read without asking again;
        // matches from the four blocks already searched are dropped.
        EXPECT_EQ(five.asked.load(), 5);
    }
}

TEST(FilterRunTest, StopsEveryThreadOnceOneIsToldToStop) {
    const MemberIndex& index = Catalog();
    CancelAfter three(3);
    FilterRunOptions options;
    options.threads = 3;
    options.cancelled = three.Function();
    const FilterResult run = RunFilter(index, MemberMatcher(R("o.*o")), options);
    EXPECT_TRUE(run.cancelled);
    EXPECT_TRUE(run.members.empty());
    // Each thread asks once more at most, while the first true answer is
    // given.
    EXPECT_LE(three.asked.load(), 3 + 2);
}

TEST(FilterRunTest, CanBeStoppedWhileTestingArchivePaths) {
    CancelAfter first(1);
    FilterRunOptions options;
    options.cancelled = first.Function();
    const FilterResult run = RunFilter(
        Catalog(), MemberMatcher(With(T("x"), [](MemberFilter& f) { f.archivePath = true; })),
        options);
    EXPECT_TRUE(run.cancelled);
    // MarkArchives asks at archive 0, before a member is looked at, and RunFilter returns on its
    // false.
    EXPECT_EQ(first.asked.load(), 1);
}

TEST(FilterRunTest, AnEmptyIndexPassesNothing) {
    const MemberIndex empty = MemberIndexBuilder().Build();
    for (const MemberFilter& filter : {T(""), T("a"), W("*"), R(".")}) {
        SCOPED_TRACE(filter.pattern);
        // With no members the thread count clamps to 1 and the block loop is not entered, whatever
        // the pattern.
        const FilterResult run = RunFilter(empty, MemberMatcher(filter));
        EXPECT_FALSE(run.cancelled);
        EXPECT_TRUE(run.members.empty());
    }
}

}  // namespace
