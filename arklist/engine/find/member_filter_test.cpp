/*
 * Tests the member filter on small catalogs whose members are named by number in the expected
 * lists. Most filters run in two ways, through MemberMatcher::Matches for one member at a time and
 * through RunFilter over the whole index, and both must give the same members. The tests after the
 * big table cover patterns that do not compile, a regular expression that is costly for
 * backtracking engines, line feeds inside names, stamps that are no real date, and names stored in
 * different Unicode forms.
 */
#include "arklist/engine/find/member_filter.h"

#include <gtest/gtest.h>

#include "arklist/engine/find/filter_run.h"
#include "arklist/engine/find/filter_test_support.h"

namespace {

using namespace filter_test;

// Packs a date and time as DOS does: the years since 1980 from bit 9, the month from bit 5 and the
// day below; the hour from bit 11, the minute from bit 5 and half the seconds below. Odd seconds
// are therefore rounded down, and 58 is stored as 29. Nothing is checked, so a day such as 30
// February can be packed on purpose. For 14 July 2019 the date is 39 × 512 + 7 × 32 + 14 = 20206.
constexpr uint32_t At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DosStamp(static_cast<uint16_t>(((y - 1980) << 9) | (mo << 5) | d),
                    static_cast<uint16_t>((h << 11) | (mi << 5) | (s / 2)));
}

// Nine members in two archives; the cases below name them by number.
MemberIndex SmallCatalog() {
    // Members get their numbers in the order they are added, so a new one belongs at the end:
    // inserted earlier, it would shift the numbers in the expected lists.
    MemberIndexBuilder b;
    const uint32_t photos = b.AddArchive("/data/Backups/photos-2019.zip");
    const uint32_t code = b.AddArchive("/data/Work/Код.zip");
    b.AddMember(photos, "DCIM/IMG_0001.JPG", 2000000, At(2019, 7, 14, 10, 30), false);  // 0
    b.AddMember(photos, "DCIM/IMG_0002.jpg", 3500000, At(2019, 7, 14, 10, 31), false);  // 1
    b.AddMember(photos, "Thumbs.db", 4096, At(2019, 7, 15), false);                     // 2
    b.AddMember(code, "src/main.cpp", 1200, At(2021, 3, 1), false);                     // 3
    b.AddMember(code, "src/Straße.h", 300, At(2021, 3, 2), false);                      // 4
    b.AddMember(code, "Отчёт/Итоги.doc", 50000, At(2022, 12, 31, 23, 59, 58), true);    // 5
    b.AddMember(code, "ΦΩΤΟ/σοφία.txt", 0, At(1980, 1, 1), false);                      // 6
    b.AddMember(code, "secret.zip", 10000000, At(2023, 1, 1), true);                    // 7
    b.AddMember(code, "dir/", 0, At(2023, 1, 1), false);                                // 8
    return b.Build();
}

// One filter with the members it should pass, in index order. `what` names the case in the output.
struct FilterCase {
    const char* what;
    MemberFilter filter;
    std::vector<uint32_t> expected;
};

// GoogleTest finds this function by its name and prints the case's title instead of the raw bytes
// of the struct.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.what; }

// Holds one catalog for the whole suite, built before its first case and deleted after its last.
// The cases share it, so none may change it.
class MemberFilterTest : public testing::TestWithParam<FilterCase> {
  protected:
    static void SetUpTestSuite() { index_ = new MemberIndex(SmallCatalog()); }
    static void TearDownTestSuite() { delete index_; }
    static MemberIndex* index_;
};
MemberIndex* MemberFilterTest::index_ = nullptr;

TEST_P(MemberFilterTest, PassesTheExpectedMembers) {
    const FilterCase& c = GetParam();
    const MemberMatcher matcher(c.filter);
    // Stops a case whose pattern does not compile, and shows why; otherwise it would go on to
    // report an empty list of members.
    ASSERT_TRUE(matcher.Ok()) << matcher.Error().message;
    std::vector<uint32_t> oneByOne;
    for (uint32_t m = 0; m < index_->Size(); ++m) {
        if (matcher.Matches(*index_, m)) oneByOne.push_back(m);
    }
    EXPECT_EQ(oneByOne, c.expected);
    // The scan of a whole index reads the parts of the matcher and may take other paths than
    // Matches, so it is held to the same list.
    const FilterResult run = RunFilter(*index_, matcher);
    EXPECT_FALSE(run.cancelled);
    EXPECT_EQ(run.members, c.expected);
}

// Some cases fix less obvious rules. Folding maps one letter to one letter: the capital ẞ finds ß,
// but "ss" does not. Nine question marks match just the nine characters of Thumbs.db. A star runs
// across folder separators, and a negated set ignores case too, so [!a-z]* leaves the Cyrillic and
// Greek names. A regular expression can turn case back on for itself with (?-i). Size and date
// bounds include their own value: 4096 passes member 2, and 10:30 passes member 0 but not member
// 1, a minute later.
const FilterCase FILTER_CASES[] = {
    {"empty passes all", Text(""), {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {"substring", Text("img"), {0, 1}},
    {"substring in the middle", Text("MG_000"), {0, 1}},
    {"extension in either case", Text(".JPG"), {0, 1}},
    {"folder separator", Text("/"), {0, 1, 3, 4, 5, 6, 8}},
    {"sharp s", Text("STRAẞE"), {4}},
    {"sharp s is not ss", Text("strasse"), {}},
    {"Cyrillic in capitals", Text("ОТЧЁТ/итоги"), {5}},
    {"Greek in capitals", Text("ΣΟΦΊΑ"), {6}},
    {"Greek in small letters", Text("φωτο/"), {6}},
    {"accents count", Text("σοφια"), {}},
    {"no such text", Text("zzz"), {}},
    {"match case", MatchCase(Text("IMG_0002")), {1}},
    {"match case refuses other case", MatchCase(Text("img")), {}},
    {"match case extension", MatchCase(Text(".jpg")), {1}},
    {"archive path not searched by default", Text("photos"), {}},
    {"archive path", WithArchive(Text("photos")), {0, 1, 2}},
    {"archive path in capitals", WithArchive(Text("КОД")), {3, 4, 5, 6, 7, 8}},
    {"archive path or name", WithArchive(Text("main")), {3}},
    {"archive path with match case", MatchCase(WithArchive(Text("Код"))), {3, 4, 5, 6, 7, 8}},
    {"wildcard extension", Glob("*.jpg"), {0, 1}},
    {"wildcard match case", MatchCase(Glob("*.JPG")), {0}},
    {"wildcard folder", Glob("src/*"), {3, 4}},
    {"wildcard any folder", Glob("*/*"), {0, 1, 3, 4, 5, 6, 8}},
    {"wildcard question marks", Glob("?????????"), {2}},
    {"wildcard set", Glob("*[0-9].*"), {0, 1}},
    {"wildcard negated set", Glob("[!a-z]*"), {5, 6}},
    {"wildcard archive path", WithArchive(Glob("*/photos-*.zip")), {0, 1, 2}},
    {"regex extension", Regex("\\.jpe?g$"), {0, 1}},
    {"regex anchored", Regex("^src/"), {3, 4}},
    {"regex set", Regex("IMG_000[12]"), {0, 1}},
    {"regex case flag", Regex("(?-i)IMG.*jpg"), {1}},
    {"regex alternatives", Regex("ОТЧЁТ|σοφία"), {5, 6}},
    {"regex no folder", Regex("^[^/]*$"), {2, 7}},
    {"regex match case", MatchCase(Regex("^DCIM/IMG_\\d+\\.JPG$")), {0}},
    {"regex folder entry", Regex("/$"), {8}},
    {"regex Unicode class", Regex("^\\p{Cyrillic}"), {5}},
    {"regex archive path", WithArchive(Regex("Работа|work/")), {3, 4, 5, 6, 7, 8}},
    {"size at least", With(Text(""), [](MemberFilter& f) { f.minSize = 4096; }), {0, 1, 2, 5, 7}},
    {"size at most", With(Text(""), [](MemberFilter& f) { f.maxSize = 1200; }), {3, 4, 6, 8}},
    {"size exactly", With(Text(""), [](MemberFilter& f) { f.minSize = f.maxSize = 300; }), {4}},
    {"size range empty", With(Text(""), [](MemberFilter& f) { f.minSize = 5, f.maxSize = 4; }), {}},
    {"size with a name", With(Glob("*.jpg"), [](MemberFilter& f) { f.minSize = 3000000; }), {1}},
    {"date from",
     With(Text(""), [](MemberFilter& f) { f.minStamp = At(2021, 1, 1); }),
     {3, 4, 5, 7, 8}},
    {"date to, the bound included",
     With(Text(""), [](MemberFilter& f) { f.maxStamp = At(2019, 7, 14, 10, 30); }),
     {0, 6}},
    {"date from, the bound included",
     With(Text(""), [](MemberFilter& f) { f.minStamp = At(2022, 12, 31, 23, 59, 58); }),
     {5, 7, 8}},
    {"date range",
     With(Text("src"),
          [](MemberFilter& f) {
              // The range covers all of 2 March, as 23:59:58 is the last time of day a stamp can
              // hold. "src" matches members 3 and 4, but 3 is dated a day earlier.
              f.minStamp = At(2021, 3, 2), f.maxStamp = At(2021, 3, 2, 23, 59, 58);
          }),
     {4}},
    {"encrypted only", With(Text(""), [](MemberFilter& f) { f.encryptedOnly = true; }), {5, 7}},
    {"encrypted with a name",
     With(Text("SECRET"), [](MemberFilter& f) { f.encryptedOnly = true; }),
     {7}},
    {"encrypted with an archive path",
     With(WithArchive(Text("photos")), [](MemberFilter& f) { f.encryptedOnly = true; }),
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MemberFilterTest, testing::ValuesIn(FILTER_CASES), CaseName());

// `inMessage` needs to be just a part of the message, so the text around it is free to change.
struct ErrorCase {
    std::string pattern;
    PatternError::Code code;
    const char* inMessage;
};

// Joins n copies of `s`; a count of zero or less gives an empty string.
std::string Repeated(const std::string& s, int n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

TEST(MemberMatcherTest, AnInvalidRegexIsAnErrorNotACrash) {
    // Backreferences and lookahead are refused as syntax, as are repetitions above 1000, be it in
    // one step or by nesting: four nested {100} ask for 100 million copies. The last pattern is
    // valid syntax, since {1000} is still allowed, but its 200 letter classes repeated 1000 times
    // come to 200,000, and so it fails by size with a code of its own.
    const ErrorCase cases[] = {
        {"(abc", PatternError::BAD_REGEX, "missing )"},
        {"abc)", PatternError::BAD_REGEX, "unexpected )"},
        {"a{2,1}", PatternError::BAD_REGEX, "invalid repetition size"},
        {"[z-a]", PatternError::BAD_REGEX, "invalid character class range"},
        {"x\\", PatternError::BAD_REGEX, "trailing \\"},
        {"*a", PatternError::BAD_REGEX, "no argument for repetition operator"},
        {"(a)\\1", PatternError::BAD_REGEX, "invalid escape sequence"},
        {"(?=a)b", PatternError::BAD_REGEX, "invalid perl operator"},
        {"a{1001}", PatternError::BAD_REGEX, "invalid repetition size"},
        {"((((a{100}){100}){100}){100})", PatternError::BAD_REGEX, "invalid repetition size"},
        {"(" + Repeated("\\pL", 200) + "){1000}", PatternError::REGEX_TOO_LARGE, "too large"},
    };
    const MemberIndex index = SmallCatalog();
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        const MemberMatcher matcher(Regex(c.pattern));
        EXPECT_FALSE(matcher.Ok());
        EXPECT_EQ(matcher.Error().code, c.code);
        EXPECT_NE(matcher.Error().message.find(c.inMessage), std::string::npos)
            << matcher.Error().message;
        // This matcher has no pattern, as an empty filter has none, yet it must refuse every
        // member instead of passing all.
        EXPECT_FALSE(matcher.Matches(index, 0));
        const FilterResult run = RunFilter(index, matcher);
        EXPECT_TRUE(run.members.empty());
        // A failed pattern gives an empty result that counts as finished, so a caller has to look
        // at the matcher's error to tell it from a filter without matches.
        EXPECT_FALSE(run.cancelled);
    }
}

TEST(MemberMatcherTest, AWildcardRangeOutOfOrderIsAnError) {
    // The set runs from 9 down to 0. That is reported as an error, not taken as a set that matches
    // nothing.
    const MemberMatcher matcher(Glob("*[9-0]"));
    EXPECT_FALSE(matcher.Ok());
    EXPECT_EQ(matcher.Error().code, PatternError::BAD_WILDCARDS);
}

TEST(MemberMatcherTest, ARegexThatBacktrackingWouldNeverFinishIsAnsweredAtOnce) {
    // (a+)+$ against many a's and a b takes a backtracking engine 2^n steps.
    MemberIndexBuilder b;
    const uint32_t a = b.AddArchive("x.zip");
    b.AddMember(a, std::string(20000, 'a') + "b", 1, 0, false);
    b.AddMember(a, std::string(20000, 'a'), 1, 0, false);
    const MemberIndex index = b.Build();
    // The first alternative asks for a b after the end of the text and so cannot match; it is
    // there for its cost. The second accepts names made of a's alone, which leaves member 1,
    // because member 0 ends in b.
    const MemberMatcher matcher(Regex("(a+)+$b|^(a|aa)+$"));
    ASSERT_TRUE(matcher.Ok());
    EXPECT_EQ(RunFilter(index, matcher).members, (std::vector<uint32_t>{1}));
}

TEST(MemberMatcherTest, APatternWithALineFeedDoesNotRunIntoTheNextName) {
    // The names follow each other in one buffer, each ended by a line feed:
    // "ab" + line feed + "cd" is there, but in no one name.
    MemberIndexBuilder b;
    const uint32_t a = b.AddArchive("x.zip");
    b.AddMember(a, "ab", 1, 0, false);
    b.AddMember(a, "cd", 1, 0, false);
    // The one name here with a line feed of its own, so matches across a line feed are right in
    // this member alone.
    b.AddMember(a, "xy\ncd", 1, 0, false);
    const MemberIndex index = b.Build();
    // In the buffer the end of "ab" and the start of "cd" do read b, line feed, c; such a hit
    // spans two names and has to be dropped.
    EXPECT_EQ(RunFilter(index, MemberMatcher(Text("b\nc"))).members, (std::vector<uint32_t>{}));
    EXPECT_EQ(RunFilter(index, MemberMatcher(Text("y\nc"))).members, (std::vector<uint32_t>{2}));
    // The line feeds that end the names do not count as part of them, or all three members would
    // pass.
    EXPECT_EQ(RunFilter(index, MemberMatcher(Text("\n"))).members, (std::vector<uint32_t>{2}));
    // A regular expression takes each name as one text, line feed and all.
    EXPECT_EQ(RunFilter(index, MemberMatcher(Regex("^cd"))).members, (std::vector<uint32_t>{1}));
    // \s matches the line feed inside member 2 but must not reach the one between members 0 and 1.
    EXPECT_EQ(RunFilter(index, MemberMatcher(Regex("y\\sc"))).members, (std::vector<uint32_t>{2}));
    EXPECT_EQ(RunFilter(index, MemberMatcher(Regex("b$"))).members, (std::vector<uint32_t>{0}));
}

// A stamp that names no moment (month 0, 30 February, 24:00) lies outside
// every date range, as a database search of the same catalog has it; with
// no date bound it passes like any other.
TEST(MemberMatcher, AStampThatNamesNoMomentIsOutsideEveryDateRange) {
    MemberIndexBuilder b;
    const uint32_t a = b.AddArchive("/a.zip");
    b.AddMember(a, "good", 1, At(2010, 6, 15, 12), false);                      // 0
    // A stamp of 0 has month 0 and day 0, neither of which exists.
    b.AddMember(a, "zero", 1, 0, false);                                        // 1
    b.AddMember(a, "month0", 1, DosStamp((30 << 9) | (0 << 5) | 5, 0), false);  // 2
    b.AddMember(a, "feb30", 1, At(2010, 2, 30), false);                         // 3
    // The hour has five bits, so 24 can be stored although no day has it.
    b.AddMember(a, "hour24", 1, At(2010, 6, 15, 24), false);                    // 4
    b.AddMember(a, "leap", 1, At(2012, 2, 29), false);                          // 5
    // 2100 is divisible by 100 but not by 400, so it has no 29 February.
    b.AddMember(a, "notleap", 1, At(2100, 2, 29), false);                       // 6
    const MemberIndex index = b.Build();
    // Lists the members that pass `f`, asking Matches one by one.
    const auto passing = [&](const MemberFilter& f) {
        std::vector<uint32_t> out;
        const MemberMatcher m(f);
        for (uint32_t i = 0; i < index.Size(); ++i)
            if (m.Matches(index, i)) out.push_back(i);
        return out;
    };
    EXPECT_EQ(passing(Text("")), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6}));
    // A lower bound of 0 excludes no stamp by its value. That a bound is set at all brings in the
    // test for a real moment, which drops members 1, 2, 3, 4 and 6.
    EXPECT_EQ(passing(With(Text(""), [](MemberFilter& f) { f.minStamp = 0; })),
              (std::vector<uint32_t>{0, 5}));
    // The same from the other end: the highest possible upper bound still counts as a date range.
    EXPECT_EQ(passing(With(Text(""), [](MemberFilter& f) { f.maxStamp = UINT32_MAX; })),
              (std::vector<uint32_t>{0, 5}));
    // The last moment that a stamp can hold: year 127 after 1980, with the seconds stored as 29.
    EXPECT_TRUE(DosStampNamesAMoment(At(2107, 12, 31, 23, 59, 58)));
    EXPECT_TRUE(DosStampNamesAMoment(At(2000, 2, 29)));
    EXPECT_FALSE(DosStampNamesAMoment(At(2010, 4, 31)));
    EXPECT_FALSE(DosStampNamesAMoment(At(2010, 13, 1)));
    EXPECT_FALSE(DosStampNamesAMoment(At(2010, 1, 1, 23, 60)));
    // 60 seconds are stored as 30, which fits the five bits but lies past the highest real value,
    // 29.
    EXPECT_FALSE(DosStampNamesAMoment(At(2010, 1, 1, 23, 59, 60)));
}

// Names stored decomposed (NFD), as the archiver of macOS writes them, and
// precomposed (NFC): a pattern typed in either form finds both, by every
// kind of pattern, with and without case, in the name and in the archive's
// path. The names are shown as they are stored.
TEST(MemberMatcher, MatchesAcrossUnicodeNormalization) {
    // The same visible name twice: an e followed by a combining acute accent, and é as a single
    // code point. Their bytes differ, so a plain comparison would not find one by the other.
    const std::string nfd = "Acce\u0301nt.txt", nfc = "Acc\u00E9nt.txt";
    MemberIndexBuilder b;
    const uint32_t plain = b.AddArchive("/zips/plain.zip");
    const uint32_t decomposed = b.AddArchive("/zips/Re\u0301sume\u0301.zip");
    b.AddMember(plain, "docs/" + nfd, 1, 0, false);      // 0
    b.AddMember(plain, "docs/" + nfc, 1, 0, false);      // 1
    b.AddMember(plain, "docs/Accent.txt", 1, 0, false);  // 2
    b.AddMember(decomposed, "x.txt", 1, 0, false);       // 3
    const MemberIndex index = b.Build();
    // Matching uses the normalized text, while Name and ArchivePath return the bytes as they were
    // added.
    EXPECT_EQ(index.Name(0), "docs/" + nfd);
    EXPECT_EQ(index.ArchivePath(decomposed), "/zips/Re\u0301sume\u0301.zip");

    // Once normalized, é is one character: the ? of a wildcard and the dot of a regular expression
    // each take it whole, so they find members 0 and 1 as well as the plain e of member 2. In the
    // archive case member 3 passes through its archive's path, as its own name has nothing in
    // common with the pattern.
    const struct {
        MemberFilter filter;
        std::vector<uint32_t> expected;
    } cases[] = {
        {Text("acc\u00E9nt"), {0, 1}},
        {Text("acce\u0301nt"), {0, 1}},
        {MatchCase(Text("Acc\u00E9nt")), {0, 1}},
        {MatchCase(Text("Acce\u0301nt")), {0, 1}},
        {Glob("*/acc?nt.txt"), {0, 1, 2}},
        {Glob("*/acc\u00E9nt.*"), {0, 1}},
        {Regex("c\u00E9n"), {0, 1}},
        {Regex("Acc.nt\\.txt$"), {0, 1, 2}},
        {WithArchive(Text("r\u00E9sum\u00E9")), {3}},
        {Text("accen"), {2}},  // the e of an é is no e of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.pattern);
        const MemberMatcher matcher(c.filter);
        ASSERT_TRUE(matcher.Ok()) << matcher.Error().message;
        std::vector<uint32_t> oneByOne;
        for (uint32_t m = 0; m < index.Size(); ++m)
            if (matcher.Matches(index, m)) oneByOne.push_back(m);
        EXPECT_EQ(oneByOne, c.expected);
        // The scan of the whole index must agree here too, since it searches the normalized texts
        // in its own way.
        EXPECT_EQ(RunFilter(index, matcher).members, c.expected);
    }
}

}  // namespace
