// Key search: halving with the move back to the first match, and the scan
// of an unsorted array.
#include "bvapi/mba_test_support.h"

namespace mbatest {
namespace {

constexpr uint16_t kNoCase = MBA_KEY_TEXT | MBA_KEY_NOCASE;

// 20-byte records: a 12-byte name at 0, a 2-byte number at 12, a tag at 19.
std::vector<uint8_t> Named(const std::string& name, char tag, int16_t number = 0) {
    // The tag at 19 lies outside the sort keys of the arrays built from these records, so records
    // with equal names stay distinguishable in the copied result.
    std::vector<uint8_t> r = Record(20, name);
    // Low byte first, as the 16-bit key is read: 300 (0x012C) becomes 0x2C, 0x01 and -2 becomes
    // 0xFE, 0xFF.
    r[12] = static_cast<uint8_t>(number & 0xFF);
    r[13] = static_cast<uint8_t>(static_cast<uint16_t>(number) >> 8);
    r[19] = static_cast<uint8_t>(tag);
    return r;
}

// A 12-byte text key: `text`, then zero bytes.
std::string Key(const std::string& text) {
    std::string k = text;
    // The comparison is given the key length of 12, so the buffer is filled to that size. The
    // first zero byte also ends the text, which lets a short key match longer names.
    k.resize(12, '\0');
    return k;
}

class SearchTest : public MbaTest {
  protected:
    MBAControl& Sorted(std::initializer_list<std::pair<const char*, char>> records) {
        MBAControl& c = Open(Control(20, MBA_SORTED, {{kNoCase, 0, 12}}));
        // Sorted insertion puts a record just behind its equals, so equal names keep the order of
        // the list and the first one listed is the first match. EXPECT is used because ASSERT
        // needs a function returning void.
        for (const auto& [name, tag] : records) EXPECT_EQ(Insert(c, Named(name, tag)), MBA_OK);
        return c;
    }
};

TEST_F(SearchTest, EmptyArrayIsNotFoundWithoutLocking) {
    MBAControl& c = Open(Control(20, MBA_SORTED, {{kNoCase, 0, 12}}));
    // Taken after the array is opened, so a difference later can come only from the search.
    const unsigned locks = globalmem_testing::Calls(Op::Lock);
    std::vector<uint8_t> dest;
    EXPECT_EQ(Search(c, dest, Key("A").data()), int32_t{MBA_ERR_NOT_FOUND});
    EXPECT_EQ(globalmem_testing::Calls(Op::Lock), locks);
    // The search copies a record only when it has a match, so the 0xEE fill that the Search helper
    // gives dest must survive.
    EXPECT_EQ(dest, std::vector<uint8_t>(20, 0xEE));
}

TEST_F(SearchTest, ReturnsTheFirstOfSeveralMatches) {
    MBAControl& c = Sorted(
        {{"A", 'a'}, {"B", 'b'}, {"K", '3'}, {"K", '4'}, {"K", '5'}, {"X", 'x'}, {"Y", 'y'}});
    std::vector<uint8_t> dest;
    // Halving may stop on any of records 3 to 5. The walk back ends at 3 because record 2, "B", no
    // longer matches.
    EXPECT_EQ(Search(c, dest, Key("K").data()), 3);
    EXPECT_EQ(dest, Named("K", '3'));
}

TEST_F(SearchTest, MovesBackAcrossAManyMatchRun) {
    MBAControl& c = Sorted({{"A", 'a'}});
    // The run takes records 2 to 41 behind "A", with tag '0' at record 2. Wherever halving lands
    // in it, the walk back goes one record at a time.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(Insert(c, Named("same", char('0' + i))), MBA_OK);
    ASSERT_EQ(Insert(c, Named("Z", 'z')), MBA_OK);
    std::vector<uint8_t> dest;
    EXPECT_EQ(Search(c, dest, Key("SAME").data()), 2);
    EXPECT_EQ(dest, Named("same", '0'));
}

TEST_F(SearchTest, AKeyEndedByAZeroByteFindsTheFirstRecordBeginningWithIt) {
    MBAControl& c =
        Sorted({{"BAR", 'b'}, {"Food", '1'}, {"FOO.ZIP", '2'}, {"foot", '3'}, {"GO", 'g'}});
    std::vector<uint8_t> dest;
    // In key order: BAR, FOO.ZIP ('.' before 'D'), Food, foot, GO.
    EXPECT_EQ(Search(c, dest, Key("FOO").data()), 2);
    // "Food" was inserted before "FOO.ZIP", so tag '2' shows that the place in key order decides,
    // not the order of insertion.
    EXPECT_EQ(dest[19], '2');
}

TEST_F(SearchTest, KeysOutsideTheStoredRangeAreNotFoundAndLeaveTheDestination) {
    MBAControl& c = Sorted({{"B", 'b'}, {"C", 'c'}, {"D", 'd'}});
    // "A" and "AZ" both sort before "B", and "E" sorts after "D", so the halving runs out at
    // either end.
    for (const char* k : {"A", "E", "AZ"}) {
        SCOPED_TRACE(k);
        std::vector<uint8_t> dest;
        EXPECT_EQ(Search(c, dest, Key(k).data()), int32_t{MBA_ERR_NOT_FOUND});
        EXPECT_EQ(dest, std::vector<uint8_t>(20, 0xEE));
    }
}

TEST_F(SearchTest, EveryStoredRecordIsFound) {
    MBAControl& c = Open(Control(20, MBA_SORTED | MBA_NODUPS, {{MBA_KEY_INT16, 12, 0}}));
    // 201 distinct values, so the halving has to reach every position, both ends included.
    for (int16_t v = -500; v <= 500; v += 5) ASSERT_EQ(Insert(c, Named("n", 'n', v)), MBA_OK);
    for (int16_t v = -500; v <= 500; v += 5) {
        // Braces make a string of exactly these two bytes, even when one is zero: -500 (0xFE0C)
        // gives 0x0C, 0xFE.
        const std::string key{char(v & 0xFF), char(static_cast<uint16_t>(v) >> 8)};
        std::vector<uint8_t> dest;
        // Record numbers start at 1 and the values step by 5: -500 is record 1, 0 is record 101
        // and 500 is record 201.
        ASSERT_EQ(Search(c, dest, key.data()), (v + 500) / 5 + 1) << v;
        ASSERT_EQ(dest, Named("n", 'n', v));
    }
    // 3 falls in the gap between the stored 0 and 5.
    const std::string missing{char(3), char(0)};
    std::vector<uint8_t> dest;
    EXPECT_EQ(Search(c, dest, missing.data()), int32_t{MBA_ERR_NOT_FOUND});
}

TEST_F(SearchTest, TheKeyBufferIsComparedFromItsFirstByteOnEverySortKey) {
    // Two text keys, name then archive: one key buffer must match both.
    MBAControl& c = Open(Control(24, MBA_SORTED, {{kNoCase, 0, 12}, {kNoCase, 12, 12}}));
    auto rec = [](const std::string& name, const std::string& zip) {
        std::vector<uint8_t> r = Record(24, name);
        std::memcpy(r.data() + 12, zip.data(), zip.size());
        return r;
    };
    ASSERT_EQ(Insert(c, rec("AB", "CD")), MBA_OK);
    ASSERT_EQ(Insert(c, rec("AB", "AB")), MBA_OK);
    ASSERT_EQ(Insert(c, rec("CD", "CD")), MBA_OK);
    std::vector<uint8_t> dest;
    // The sorted order is AB/AB, AB/CD, CD/CD. Record 2 matches "ab" on its name but not on its
    // archive, so record 1 is the one match.
    EXPECT_EQ(Search(c, dest, Key("ab").data()), 1);
    EXPECT_EQ(dest, rec("AB", "AB"));
    EXPECT_EQ(Search(c, dest, Key("cd").data()), 3);
    EXPECT_EQ(Search(c, dest, Key("CA").data()), int32_t{MBA_ERR_NOT_FOUND});
}

TEST_F(SearchTest, UnsortedScanReturnsTheLowestMatchOnKeyZero) {
    MBAControl init = Control(20, 0, {{kNoCase, 0, 12}, {0x0200, 99, 0}});
    init.keyCount = 0;  // not looked at for an unsorted array
    MBAControl& c = Open(init);
    const std::initializer_list<std::pair<const char*, char>> records = {
        {"zeta", 'z'}, {"Beta", '1'}, {"alpha", 'a'}, {"BETA", '2'}, {"beta", '3'}};
    // Without MBA_SORTED each insertion appends, so the record numbers follow the list: the three
    // spellings of "beta" are records 2, 4 and 5.
    for (const auto& [name, tag] : records) ASSERT_EQ(Insert(c, Named(name, tag)), MBA_OK);
    std::vector<uint8_t> dest;
    EXPECT_EQ(Search(c, dest, Key("beta").data()), 2);
    EXPECT_EQ(dest[19], '1');
    EXPECT_EQ(Search(c, dest, Key("ALPHA").data()), 3);
    EXPECT_EQ(Search(c, dest, Key("gamma").data()), int32_t{MBA_ERR_NOT_FOUND});
    EXPECT_EQ(dest, std::vector<uint8_t>(20, 0xEE));
    // An unsorted search skips the key check's rewriting of lengths, so the descriptor keeps its
    // 0.
    EXPECT_EQ(Val(c.keys[1].length), 0);
}

TEST_F(SearchTest, UnsortedScanOfANumericKeyUsesItsWidth) {
    MBAControl& c = Open(Control(20, 0, {{MBA_KEY_INT16, 12, 0}}));
    for (int16_t v : {7, -2, 300, -2}) ASSERT_EQ(Insert(c, Named("n", char('0' + v % 10), v)), 0);
    const std::string key{char(300 & 0xFF), char(300 >> 8)};
    std::vector<uint8_t> dest;
    EXPECT_EQ(Search(c, dest, key.data()), 3);
    // The width of 2 comes from the key type, so the search works with a length of 0 and leaves it
    // alone.
    EXPECT_EQ(Val(c.keys[0].length), 0);
}

// keys[0] of an unsorted array is not checked, so its field may lie past the
// record; reading past the block itself is refused.
TEST_F(SearchTest, UnsortedScanStopsWhereTheFieldWouldLeaveTheBlock) {
    MBAControl& c = Open(Control(20, 0, {{kNoCase, 30, 12}}));
    ASSERT_EQ(Insert(c, Named("A", 'a')), MBA_OK);
    ASSERT_EQ(Insert(c, Named("B", 'b')), MBA_OK);
    std::vector<uint8_t> dest;
    // Record 1's field at 30 lies in record 2, whose byte 10 is zero: a match.
    EXPECT_EQ(Search(c, dest, Key("X").data()), 1);
    c.keys[0].offset = 5000;
    // 5000 + 12 bytes is past the end of the block already for record 1, so the scan returns
    // before comparing anything.
    EXPECT_EQ(Search(c, dest, Key("X").data()), int32_t{MBA_ERR_KEY});
    EXPECT_EQ(dest, std::vector<uint8_t>(20, 0xEE));
}

TEST_F(SearchTest, FailuresComeInTheirOrderAsThirtyTwoBitValues) {
    // The key type and the record size are bad as well, so -1 shows that the handle is checked
    // first.
    MBAControl closed = Control(0, MBA_SORTED, {{0x0200, 0, 0}});
    std::vector<uint8_t> dest;
    EXPECT_EQ(Search(closed, dest, "A"), int32_t{-1});

    MBAControl& c = Sorted({{"A", 'a'}});
    c.keyCount = 0;
    // The 16-bit code of the key check must keep its sign when widened: -9, not 65527. The short
    // key "A" is enough here because these refusals come before the key is read.
    EXPECT_EQ(Search(c, dest, "A"), int32_t{-9});
    c.keyCount = 1;
    c.keys[0].type = 0x0200;
    EXPECT_EQ(Search(c, dest, "A"), int32_t{-10});
    c.keys[0].type = kNoCase;
    c.recordSize = 513;
    EXPECT_EQ(Search(c, dest, "A"), int32_t{-4});
    c.recordSize = 20;
    c.flags = 0;
    c.recordSize = 0;
    EXPECT_EQ(Search(c, dest, "A"), int32_t{-4});  // unsorted: no key check first
    c.recordSize = 20;
    c.flags = MBA_SORTED;
    const std::string key = Key("A");
    // With the descriptor restored the same array is searched normally, so the refusals left the
    // block usable. This search does read the key, hence the full 12 bytes.
    EXPECT_EQ(Search(c, dest, key.data()), 1);
}

TEST_F(SearchTest, RefusedLockLeavesTheDestination) {
    MBAControl& c = Sorted({{"A", 'a'}});
    // Set only after the insertion, which takes a lock of its own and would otherwise use up the
    // failure.
    globalmem_testing::FailNext(Op::Lock);
    std::vector<uint8_t> dest;
    EXPECT_EQ(Search(c, dest, Key("A").data()), int32_t{MBA_ERR_LOCK});
    EXPECT_EQ(dest, std::vector<uint8_t>(20, 0xEE));
}

TEST_F(SearchTest, SearchChangesNothingButNumericKeyLengths) {
    MBAControl& c = Open(Control(20, MBA_SORTED, {{kNoCase, 0, 12}, {MBA_KEY_INT16, 12, 0}}));
    ASSERT_EQ(Insert(c, Named("A", 'a', 1)), MBA_OK);
    // The key buffer meets the number too: "B" and a zero byte read as 66.
    ASSERT_EQ(Insert(c, Named("B", 'b', 66)), MBA_OK);
    c.keys[1].length = 7;  // rewritten back to 2 by the search's key check
    // Copied after the length is set to 7, so the comparison of the whole descriptor allows that
    // one field to change and nothing else.
    MBAControl expected = c;
    expected.keys[1].length = 2;
    std::vector<uint8_t> dest;
    std::string key = Key("B");
    EXPECT_EQ(Search(c, dest, key.data()), 2);
    EXPECT_EQ(std::memcmp(&c, &expected, sizeof c), 0);
    EXPECT_EQ(Get(c, 1), Named("A", 'a', 1));
    EXPECT_EQ(Get(c, 2), Named("B", 'b', 66));
}

}  // namespace
}  // namespace mbatest
