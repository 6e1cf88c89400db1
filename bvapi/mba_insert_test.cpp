// Sorted insertion and the key comparison it is built on.
#include <algorithm>
#include <cctype>
#include <random>

#include "bvapi/mba_test_support.h"

namespace mbatest {
namespace {

// Drives record insertion through a test fixture: a control record is opened, records carrying a
// tag byte outside their keys go in, and the tags are read back in record order. Parameterized
// cases turn the landing place of one record beside another into the sign of the key comparison,
// and check search against the same sign. The later tests cover placement, equal records, growth
// of a full block, refused system calls and the order of the error checks. The last ones insert
// many random records and expect the same array that std::stable_sort makes.
std::string Int16Bytes(int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    return {char(u & 0xFF), char(u >> 8)};
}

// Lowest byte first, the order numeric keys are stored in: 0x10000 gives 00 00 01 00. The unsigned
// copy keeps the right shifts free of sign bits.
std::string Int32Bytes(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {char(u & 0xFF), char(u >> 8 & 0xFF), char(u >> 16 & 0xFF), char(u >> 24)};
}

struct CompareCase {
    const char* name;
    uint16_t type;
    uint16_t length;
    std::string first;   // the new record's field (or the search key)
    std::string second;  // the stored record's field
    // Expected order of `first` against `second`: -1 before, 0 equal, 1 after.
    int sign;
};

// Key field at offset 2 of a 24-byte record; byte 0 tells the records apart.
constexpr uint16_t kSize = 24;
// Must stay above 0, because byte 0 holds the tag and a key covering it would make equal fields
// differ.
constexpr uint16_t kOffset = 2;

std::vector<uint8_t> Tagged(char tag, const std::string& field) {
    std::vector<uint8_t> r = Record(kSize, field, kOffset);
    r[0] = static_cast<uint8_t>(tag);
    return r;
}

// Each case runs through insertion and through search, so both must agree on the sign.
class CompareTest : public MbaTest, public ::testing::WithParamInterface<CompareCase> {};

// The stored field goes in first; where the new one lands tells the sign.
TEST_P(CompareTest, InsertionOrdersTheNewRecordBySign) {
    const CompareCase& k = GetParam();
    // MBA_NODUPS makes equality visible as a return code. Without it an equal record would go
    // behind the stored one and look like sign 1.
    MBAControl& c = Open(Control(kSize, MBA_SORTED | MBA_NODUPS, {{k.type, kOffset, k.length}}));
    ASSERT_EQ(Insert(c, Tagged('S', k.second)), MBA_OK);
    const int16_t r = Insert(c, Tagged('N', k.first));
    int sign = 0;
    if (r == MBA_ERR_DUPLICATE) {
        EXPECT_EQ(Val(c.count), 1u);
    } else {
        ASSERT_EQ(r, MBA_OK);
        // With two records, 'N' as record 1 means that the new one went in front; otherwise 'S'
        // kept its place and the new one is greater.
        sign = Get(c, 1)[0] == 'N' ? -1 : 1;
    }
    EXPECT_EQ(sign, k.sign);
}

TEST_P(CompareTest, SearchFindsTheStoredRecordExactlyWhenEqual) {
    const CompareCase& k = GetParam();
    MBAControl& c = Open(Control(kSize, MBA_SORTED, {{k.type, kOffset, k.length}}));
    ASSERT_EQ(Insert(c, Tagged('S', k.second)), MBA_OK);
    std::string key = k.first;
    // The comparison may read `length` bytes of the key, so a shorter one is filled up: the
    // one-byte key of ZeroAtStartEqualsAll becomes 8 bytes. A longer key such as "ABCDX" is not
    // cut, and its fifth byte must not count.
    key.resize(std::max<std::size_t>(key.size(), k.length), '\0');
    std::vector<uint8_t> dest;
    // The stored record is the only one, so a hit is record number 1.
    EXPECT_EQ(Search(c, dest, key.data()), k.sign == 0 ? 1 : int32_t{MBA_ERR_NOT_FOUND});
}

const uint16_t kText = MBA_KEY_TEXT;
const uint16_t kNoCase = MBA_KEY_TEXT | MBA_KEY_NOCASE;
// Built by count, since a "\0" literal would convert to a string of length 0.
const std::string kZero(1, '\0');

// Numeric keys compare by the sign of a difference that wraps at the key's width. 30000 - (-30000)
// is 60000, which is -5536 in 16 bits, so the greater number comes first; 2000000000 -
// (-2000000000) likewise becomes -294967296 in 32 bits. Int32AltLowWord differs by only 1, but its
// low words alone, 0 and 0xFFFF, would give the opposite order. In Int16NoCaseIgnored the bytes
// are 'a' and 'A', which would be equal if folding applied to numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareTest,
    ::testing::Values(
        CompareCase{"TextEqual", kText, 10, "readme.txt", "readme.txt", 0},
        CompareCase{"TextCaseCounts", kText, 10, "readme.txt", "README.TXT", 1},
        CompareCase{"TextUpperFirst", kText, 10, "README.TXT", "readme.txt", -1},
        CompareCase{"NoCaseEqual", kNoCase, 10, "readme.txt", "README.TXT", 0},
        CompareCase{"NoCaseOrders", kNoCase, 3, "abd", "ABC", 1},
        // Signed bytes: 0x80 and up come before ASCII without the modifier...
        CompareCase{"HighByteSignedFirst", kText, 1, "\x80", "A", -1},
        // ...and after it with the modifier, except 0xFF which comes first.
        CompareCase{"HighByteNoCaseAfter", kNoCase, 1, "\x80", "z", 1},
        CompareCase{"FFNoCaseFirst", kNoCase, 1, "\xFF", "\x01", -1},
        CompareCase{"FFBelowFENoCase", kNoCase, 1, "\xFF", "\xFE", -1},
        CompareCase{"FFAboveFESigned", kText, 1, "\xFF", "\xFE", 1},
        // '[' lies between 'Z' and 'a': case folding moves 'a' below it.
        CompareCase{"BracketAfterFoldedA", kNoCase, 1, "[", "a", 1},
        CompareCase{"BracketBeforeA", kText, 1, "[", "a", -1},
        CompareCase{"ZeroEndsFirstSide", kText, 8, "ABCD" + kZero, "ABCDEFGH", 0},
        CompareCase{"ZeroEndsSecondSide", kText, 8, "ABCDEFGH", "ABCD" + kZero, 0},
        CompareCase{"ZeroAtStartEqualsAll", kText, 8, kZero, "ZZZ", 0},
        CompareCase{"LengthLimitsTheText", kText, 4, "ABCDX", "ABCDY", 0},
        CompareCase{"SpacesCount", kText, 3, "AB ", "ABC", -1},
        CompareCase{"Int16Positive", MBA_KEY_INT16, 2, Int16Bytes(5), Int16Bytes(-3), 1},
        CompareCase{"Int16Negative", MBA_KEY_INT16, 2, Int16Bytes(-3), Int16Bytes(5), -1},
        CompareCase{"Int16Equal", MBA_KEY_INT16, 2, Int16Bytes(-7), Int16Bytes(-7), 0},
        CompareCase{"Int16DifferenceWraps", MBA_KEY_INT16, 2, Int16Bytes(30000), Int16Bytes(-30000),
                    -1},
        CompareCase{"Int16DifferenceWrapsBack", MBA_KEY_INT16, 2, Int16Bytes(-30000),
                    Int16Bytes(30000), 1},
        CompareCase{"Int16AltWraps", MBA_KEY_INT16_ALT, 2, Int16Bytes(30000), Int16Bytes(-30000),
                    -1},
        CompareCase{"Int16NoCaseIgnored", MBA_KEY_INT16 | MBA_KEY_NOCASE, 2, Int16Bytes(0x61),
                    Int16Bytes(0x41), 1},
        CompareCase{"Int32Positive", MBA_KEY_INT32, 4, Int32Bytes(5), Int32Bytes(-3), 1},
        CompareCase{"Int32Large", MBA_KEY_INT32, 4, Int32Bytes(100000), Int32Bytes(99999), 1},
        CompareCase{"Int32Equal", MBA_KEY_INT32, 4, Int32Bytes(123456), Int32Bytes(123456), 0},
        CompareCase{"Int32DifferenceWraps", MBA_KEY_INT32, 4, Int32Bytes(2000000000),
                    Int32Bytes(-2000000000), -1},
        CompareCase{"Int32AltLowWord", MBA_KEY_INT32_ALT, 4, Int32Bytes(0x10000),
                    Int32Bytes(0xFFFF), 1}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Records of the catalog's shape: 12-byte name at 0, 12-byte archive at 12,
// a 4-byte length at 24 (tag bytes after it).
constexpr uint16_t kRec = 38;

std::vector<uint8_t> Element(const std::string& name, const std::string& zip, int32_t length,
                             char tag = ' ') {
    std::vector<uint8_t> r = Record(kRec, name);
    std::string zipField = zip;
    // Pads with spaces or cuts to exactly 12 bytes, so that the copy below neither reads past the
    // string nor reaches the length field.
    zipField.resize(12, ' ');
    std::memcpy(r.data() + 12, zipField.data(), 12);
    std::memcpy(r.data() + 24, Int32Bytes(length).data(), 4);
    // Byte 30 lies behind every key used with these records (the last ends at byte 27), so the tag
    // never influences the order.
    r[30] = static_cast<uint8_t>(tag);
    return r;
}

// An empty vector is what Get gives for a record number past the count; it shows up as '?' in the
// tag string.
char TagOf(const std::vector<uint8_t>& r) { return r.empty() ? '?' : static_cast<char>(r[30]); }

class InsertTest : public MbaTest {
  protected:
    // Passing flags 0 keeps the key descriptor but leaves the array unsorted, which shows that the
    // flag and not the key decides.
    MBAControl& ByName(uint16_t flags = MBA_SORTED) {
        return Open(Control(kRec, flags, {{kNoCase, 0, 12}}));
    }
    // One character per record from 1 to count, so a single string comparison checks both the
    // order and the number of records.
    std::string Tags(MBAControl& c) {
        std::string out;
        for (uint32_t n = 1; n <= c.count; ++n) out += TagOf(Get(c, static_cast<int32_t>(n)));
        return out;
    }
};

TEST_F(InsertTest, FirstRecordOfAnEmptySortedArrayBecomesRecordOne) {
    MBAControl& c = ByName();
    // With count 0 there is nothing to compare and the place is 1.
    ASSERT_EQ(Insert(c, Element("M", "", 0, 'm')), MBA_OK);
    EXPECT_EQ(Val(c.count), 1u);
    EXPECT_EQ(Tags(c), "m");
}

TEST_F(InsertTest, SmallestGoesFirstAndGreatestGoesLast) {
    MBAControl& c = ByName();
    for (char t : std::string("bcd")) ASSERT_EQ(Insert(c, Element(std::string(1, t), "", 0, t)), 0);
    // Place 1 moves all three stored records up by one slot, while "e" below goes to count + 1 = 5
    // and moves none.
    ASSERT_EQ(Insert(c, Element("a", "", 0, 'a')), MBA_OK);
    EXPECT_EQ(Tags(c), "abcd");
    ASSERT_EQ(Insert(c, Element("e", "", 0, 'e')), MBA_OK);
    EXPECT_EQ(Tags(c), "abcde");
    // Reads the names as well, to show that whole records moved and not just their tags.
    EXPECT_EQ(Texts(c, 0, 1), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(InsertTest, EqualRecordGoesAfterTheLastEqualOne) {
    MBAControl& c = ByName();
    // Records 4 to 6 equal "K"; the new one goes to 7 and the old 7 moves to 8.
    const std::string names = "ABCKKKXY";
    const std::string tags = "abc123xy";
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(Insert(c, Element(std::string(1, names[i]), "", 0, tags[i])), MBA_OK);
    ASSERT_EQ(Tags(c), "abc123xy");
    // Lower case, so it equals "K" only by folding. The halving may meet any of records 4 to 6,
    // and the place must still be behind the last of them.
    ASSERT_EQ(Insert(c, Element("k", "", 0, '4')), MBA_OK);
    EXPECT_EQ(Tags(c), "abc1234xy");
}

TEST_F(InsertTest, EqualRecordsKeepTheirInsertionOrderWhereverTheyFall) {
    MBAControl& c = ByName();
    // Enough equal records that the halving lands in the middle of them.
    for (char t = '0'; t <= '9'; ++t) ASSERT_EQ(Insert(c, Element("SAME", "", 0, t)), MBA_OK);
    // Shifts the ten equal records to 2..11, so the next equal one belongs at 12.
    ASSERT_EQ(Insert(c, Element("A", "", 0, 'a')), MBA_OK);
    ASSERT_EQ(Insert(c, Element("same", "", 0, '!')), MBA_OK);
    EXPECT_EQ(Tags(c), "a0123456789!");
}

TEST_F(InsertTest, NoDupsRefusesAnEqualRecord) {
    MBAControl& c = ByName(MBA_SORTED | MBA_NODUPS);
    ASSERT_EQ(Insert(c, Element("A", "", 0, 'a')), MBA_OK);
    ASSERT_EQ(Insert(c, Element("B", "", 0, 'b')), MBA_OK);
    // Equal to "B" after folding: the search for a place yields 0 and the insertion stops before
    // any record moves.
    EXPECT_EQ(Insert(c, Element("b", "", 0, 'x')), MBA_ERR_DUPLICATE);
    EXPECT_EQ(Val(c.count), 2u);
    EXPECT_EQ(Tags(c), "ab");
}

TEST_F(InsertTest, NoDupsAdmitsARecordEqualOnlyOnSomeKeys) {
    MBAControl& c =
        Open(Control(kRec, MBA_SORTED | MBA_NODUPS, {{kNoCase, 0, 12}, {kNoCase, 12, 12}}));
    ASSERT_EQ(Insert(c, Element("A", "Z1", 0, '1')), MBA_OK);
    EXPECT_EQ(Insert(c, Element("A", "Z2", 0, '2')), MBA_OK);
    // A duplicate must be equal on every key. "Z2" above differed on the second one; "z1" matches
    // record 1 on both, since the second key folds case too.
    EXPECT_EQ(Insert(c, Element("A", "z1", 0, '3')), MBA_ERR_DUPLICATE);
    EXPECT_EQ(Tags(c), "12");
}

TEST_F(InsertTest, SecondKeyOrdersRecordsEqualOnTheFirst) {
    MBAControl& c = Open(Control(kRec, MBA_SORTED, {{kNoCase, 0, 12}, {MBA_KEY_INT32, 24, 4}}));
    ASSERT_EQ(Insert(c, Element("B", "", 5, 'p')), MBA_OK);
    ASSERT_EQ(Insert(c, Element("A", "", 9, 'q')), MBA_OK);
    ASSERT_EQ(Insert(c, Element("B", "", -1, 'r')), MBA_OK);
    ASSERT_EQ(Insert(c, Element("B", "", 5, 's')), MBA_OK);
    ASSERT_EQ(Insert(c, Element("B", "", 70000, 't')), MBA_OK);
    // The only "A" comes first whatever its length. The "B" records follow by signed length -1, 5,
    // 5, 70000, and 's' stands behind 'p', which had the same keys earlier.
    EXPECT_EQ(Tags(c), "qrpst");
}

TEST_F(InsertTest, UnsortedArrayAppendsWhateverTheKeys) {
    MBAControl& c = ByName(0);
    for (char t : std::string("zyxa"))
        ASSERT_EQ(Insert(c, Element(std::string(1, t), "", 0, t)), 0);
    EXPECT_EQ(Tags(c), "zyxa");
}

TEST_F(InsertTest, FullArrayGrowsBeforeTheInsertion) {
    MBAControl& c = Open(Control(512, MBA_SORTED, {{kNoCase, 0, 12}}));
    for (int i = 0; i < 7; ++i) ASSERT_EQ(Insert(c, Record(512, std::string(1, char('b' + i)))), 0);
    // A 4096-byte block holds (4096 - 16) / 512 = 7 records, so the next insertion has to enlarge
    // it.
    ASSERT_EQ(Val(c.count), Val(c.capacity));
    ASSERT_EQ(Insert(c, Record(512, "a")), MBA_OK);
    EXPECT_EQ(Val(c.blockSize), 8192u);
    // One step of 4096 bytes was added: (8192 - 16) / 512 = 15.
    EXPECT_EQ(Val(c.capacity), 15u);
    EXPECT_EQ(Val(c.count), 8u);
    EXPECT_EQ(Get(c, 1), Record(512, "a"));
    // The old record 7 was moved into a slot that exists only since the growth.
    EXPECT_EQ(Get(c, 8), Record(512, "h"));
}

TEST_F(InsertTest, RefusedGrowthAddsNothing) {
    MBAControl& c = Open(Control(512, MBA_SORTED, {{kNoCase, 0, 12}}));
    for (int i = 0; i < 7; ++i) ASSERT_EQ(Insert(c, Record(512, std::string(1, char('b' + i)))), 0);
    // Set after the array is full, so that the enlargement for the eighth record is the call that
    // fails.
    globalmem_testing::FailNext(Op::ReAlloc);
    EXPECT_EQ(Insert(c, Record(512, "a")), MBA_ERR_RESIZE);
    EXPECT_EQ(Val(c.blockSize), 4096u);
    EXPECT_EQ(Val(c.count), 7u);
    EXPECT_EQ(Get(c, 1), Record(512, "b"));
}

struct LockCase {
    const char* name;
    uint16_t flags;
    uint32_t records;  // stored before; 7 fills a 4096-byte block of 512-byte records
};

class InsertLockRefusedTest : public MbaTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(InsertLockRefusedTest, AddsNothingAndKeepsTheGrowth) {
    MBAControl& c = Open(Control(512, GetParam().flags, {{kNoCase, 0, 12}}));
    for (uint32_t i = 0; i < GetParam().records; ++i)
        ASSERT_EQ(Insert(c, Record(512, std::string(1, char('b' + i)))), MBA_OK);
    // The block grows before it is locked, so with 7 records the larger size remains although the
    // insertion fails. Below that no growth is needed.
    const uint32_t grownSize = GetParam().records == 7 ? 8192u : 4096u;
    globalmem_testing::FailNext(Op::Lock);
    EXPECT_EQ(Insert(c, Record(512, "a")), MBA_ERR_LOCK);
    EXPECT_EQ(Val(c.blockSize), grownSize);
    EXPECT_EQ(Val(c.count), GetParam().records);
    // Reading every record back also shows that the array can still be locked and used after the
    // failure.
    for (uint32_t i = 0; i < GetParam().records; ++i)
        EXPECT_EQ(Get(c, int32_t(i + 1)), Record(512, std::string(1, char('b' + i))));
    EXPECT_EQ(Get(c, int32_t(GetParam().records + 1)), std::vector<uint8_t>{});
}

// Sorted and unsorted insertion both need the lock, even for an empty array, where nothing is
// compared but the record must still be written.
INSTANTIATE_TEST_SUITE_P(Cases, InsertLockRefusedTest,
                         ::testing::Values(LockCase{"SortedEmpty", MBA_SORTED, 0},
                                           LockCase{"SortedWithRecords", MBA_SORTED, 3},
                                           LockCase{"SortedFull", MBA_SORTED, 7},
                                           LockCase{"UnsortedWithRecords", 0, 3},
                                           LockCase{"UnsortedFull", 0, 7}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(InsertTest, DuplicateRefusalKeepsTheGrowth) {
    MBAControl& c = Open(Control(512, MBA_SORTED | MBA_NODUPS, {{kNoCase, 0, 12}}));
    for (int i = 0; i < 7; ++i) ASSERT_EQ(Insert(c, Record(512, std::string(1, char('b' + i)))), 0);
    // "B" equals record 1, but that is found only after the full block has grown, so the refusal
    // leaves 8192 bytes behind.
    EXPECT_EQ(Insert(c, Record(512, "B")), MBA_ERR_DUPLICATE);
    EXPECT_EQ(Val(c.blockSize), 8192u);
    EXPECT_EQ(Val(c.count), 7u);
}

TEST_F(InsertTest, NoHandleRecordSizeAndKeyChecksComeInOrder) {
    // Wrong in several ways at once: no handle, record size 0, an unknown key type and key length
    // 0. The code returned shows which check runs first.
    MBAControl c = Control(0, MBA_SORTED, {{0x0200, 0, 0}});
    EXPECT_EQ(Insert(c, Record(20)), MBA_ERR_NO_HANDLE);
    MBAControl& open = ByName();
    open.recordSize = 0;
    EXPECT_EQ(Insert(open, Record(20)), MBA_ERR_KEY);  // the keys fail before the size
    // The 12-byte key fits into 513 bytes, so the key check passes and the limit of 512 decides.
    open.recordSize = 513;
    EXPECT_EQ(Insert(open, Record(600)), MBA_ERR_RECORD_SIZE);
}

// Random names, few enough letters that many are equal: the array must end
// up exactly as a stable sort of the same records by the two keys.
void InsertManyAndCompareWithStableSort(MBAControl& c, std::size_t n, bool newHandles) {
    // The fixed seed repeats the same records on each run. Three letters of four and two more of
    // four give 64 * 16 = 1024 different keys, so 3000 records must contain equal ones.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> letter(0, 3);
    std::vector<std::vector<uint8_t>> records;
    for (std::size_t i = 0; i < n; ++i) {
        std::string name, zip;
        for (int j = 0; j < 3; ++j) name += char('A' + letter(rng));
        for (int j = 0; j < 2; ++j) zip += char('a' + letter(rng));
        std::vector<uint8_t> r = Element(name, zip, 0);
        // Makes records with equal keys distinguishable; without it a wrong order among them would
        // go unnoticed.
        std::memcpy(r.data() + 30, &i, 4);  // insertion number, outside the keys
        records.push_back(r);
    }
    // Must come before the insertions, since the resizes happen during them.
    globalmem_testing::NewHandleOnResize(newHandles);
    for (const auto& r : records) ASSERT_EQ(Api().MEMORYBLOCKINSERT(&c, r.data()), MBA_OK);
    auto folded = [](const std::vector<uint8_t>& r) {
        // The two keys are adjacent, 12 bytes wide and folded alike, so bytes 0 to 23 compare as
        // one string in the same order as key by key.
        std::string s(reinterpret_cast<const char*>(r.data()), 24);
        for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return s;
    };
    // Stability matches the rule that an equal record goes behind the earlier ones.
    std::stable_sort(records.begin(), records.end(),
                     [&](const auto& a, const auto& b) { return folded(a) < folded(b); });
    ASSERT_EQ(Val(c.count), n);
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<uint8_t> got(kRec);
        ASSERT_EQ(Api().MEMORYBLOCKGET(&c, got.data(), int32_t(i + 1)), MBA_OK);
        ASSERT_EQ(got, records[i]) << "record " << i + 1;
    }
}

TEST_F(InsertTest, RandomInsertionsEqualAStableSort) {
    // 3000 records of 38 bytes pass the 64 KB mark of the block.
    MBAControl& c = Open(Control(kRec, MBA_SORTED, {{kNoCase, 0, 12}, {kNoCase, 12, 12}}));
    InsertManyAndCompareWithStableSort(c, 3000, false);
    // 3000 * 38 is 114000 bytes. From 65536 bytes on, an eighth of the size exceeds one 4096-byte
    // step, so this run also takes the larger enlargements.
    EXPECT_GT(Val(c.blockSize), 65536u);
}

TEST_F(InsertTest, RandomInsertionsFollowHandlesThatChangeOnEveryResize) {
    MBAControl& c = Open(Control(kRec, MBA_SORTED, {{kNoCase, 0, 12}, {kNoCase, 12, 12}}));
    InsertManyAndCompareWithStableSort(c, 500, true);
    // 500 records need 19000 bytes, which takes four enlargements from 4096. Only the array's own
    // block may be left, so no old handle stays allocated.
    EXPECT_EQ(globalmem_testing::LiveBlocks(), liveBefore_ + 1);
}

}  // namespace
}  // namespace mbatest
