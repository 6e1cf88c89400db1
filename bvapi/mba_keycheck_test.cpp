// The check of the sort key descriptors, as create, insert and search run it.
#include "bvapi/mba_test_support.h"

namespace mbatest {
namespace {

// Runs one table of key descriptors through create, then through insert and search on an array
// that was opened with a good key and had its descriptors replaced. Each case gives the code of
// the key check and the key lengths afterwards, because numeric lengths are rewritten even when
// the call is then refused. The separate tests at the end fix the order of the checks: handle, key
// count, single keys, record size, with an unsorted array skipping the keys.
struct KeyCheckCase {
    const char* name;
    uint16_t recordSize;
    std::vector<KeySpec> keys;
    // The key check's result alone: a record size of 513 has MBA_OK here, and the tests work out
    // the size error themselves.
    int16_t expected;               // the code of insert and search
    std::vector<uint16_t> lengths;  // the key lengths afterwards
};

MBAControl SortedControl(const KeyCheckCase& k) {
    MBAControl c = Control(k.recordSize, MBA_SORTED);
    c.keyCount = static_cast<uint16_t>(k.keys.size());
    // Bounded by the 16 descriptors a control record has room for, while keyCount above takes the
    // list's size as it is, 0 included.
    for (std::size_t i = 0; i < k.keys.size() && i < 16; ++i)
        c.keys[i] = MBAKey{k.keys[i].type, k.keys[i].offset, k.keys[i].length};
    return c;
}

void ExpectLengths(const MBAControl& c, const std::vector<uint16_t>& lengths) {
    // Only the lengths listed are checked, so a case may name the first few or none.
    for (std::size_t i = 0; i < lengths.size(); ++i)
        EXPECT_EQ(Val(c.keys[i].length), lengths[i]) << "key " << i;
}

class KeyCheckTest : public MbaTest, public ::testing::WithParamInterface<KeyCheckCase> {};

TEST_P(KeyCheckTest, CreateAcceptsOrRefusesAndRewritesNumericLengths) {
    MBAControl& c = arrays_.emplace_back(SortedControl(GetParam()));
    const uint16_t h = Api().MEMORYBLOCKINIT(&c);
    // Create answers 0 for a bad size as well as for a bad key, so both conditions go into the
    // expected handle.
    const bool sizeOk = GetParam().recordSize >= 1 && GetParam().recordSize <= 512;
    EXPECT_EQ(h != 0, sizeOk && GetParam().expected == MBA_OK);
    EXPECT_EQ(h, Val(c.hBlock));
    // Checked after refusals too: keys before the failing one have their new lengths, later ones
    // are untouched.
    ExpectLengths(c, GetParam().lengths);
}

TEST_P(KeyCheckTest, InsertAndSearchReturnTheCheckCode) {
    // An open array whose descriptors are made bad after create.
    MBAControl& c = Open(Control(512, MBA_SORTED, {{MBA_KEY_TEXT, 0, 1}}));
    const MBAControl bad = SortedControl(GetParam());
    // Only size, key count and keys are replaced. The handle from Open stays, so the calls get
    // past the handle check and reach the key check.
    c.recordSize = bad.recordSize;
    c.keyCount = bad.keyCount;
    std::memcpy(c.keys, bad.keys, sizeof c.keys);
    // Longer than the largest record size used, 513, and of one repeated byte, so it serves both
    // as the record and as a search key that equals it on every key.
    const std::vector<uint8_t> rec(600, 'A');
    const int16_t sizeCode =
        GetParam().recordSize == 0 || GetParam().recordSize > 512 ? MBA_ERR_RECORD_SIZE : MBA_OK;
    // The key check comes before the size check: size 0 reports MBA_ERR_KEY because the key does
    // not fit, while 513 passes the keys and fails on the size.
    const int16_t expected = GetParam().expected != MBA_OK ? GetParam().expected : sizeCode;

    EXPECT_EQ(Insert(c, rec), expected);
    ExpectLengths(c, GetParam().lengths);
    std::vector<uint8_t> dest;
    // The insertion above stored the only record, hence number 1.
    EXPECT_EQ(Search(c, dest, rec.data()), expected == MBA_OK ? 1 : expected);
    ExpectLengths(c, GetParam().lengths);
}

std::vector<KeySpec> SixteenTextKeys() { return std::vector<KeySpec>(16, {MBA_KEY_TEXT, 0, 1}); }

// The bounds test uses the rewritten length: a four-byte key at offset 17 given with length 1 ends
// at 21, past a record of 20, although 18 would have fitted. In PastRecordBeforeBadType the second
// key ends at 10 + 11 = 21 and stops the loop before the unknown type is seen.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyCheckTest,
    ::testing::Values(
        KeyCheckCase{"OneTextKey", 20, {{MBA_KEY_TEXT, 0, 12}}, MBA_OK, {12}},
        KeyCheckCase{"NoCaseText", 20, {{MBA_KEY_TEXT | MBA_KEY_NOCASE, 0, 12}}, MBA_OK, {12}},
        KeyCheckCase{"IgnoredTypeBitsText", 20, {{0xE00F | MBA_KEY_TEXT, 0, 12}}, MBA_OK, {12}},
        KeyCheckCase{"KeyCount0", 20, {}, MBA_ERR_KEY_COUNT, {}},
        KeyCheckCase{"KeyCount16", 20, SixteenTextKeys(), MBA_OK, {1, 1}},
        KeyCheckCase{"Int16Length0", 20, {{MBA_KEY_INT16, 0, 0}}, MBA_OK, {2}},
        KeyCheckCase{"Int16AltLength9", 20, {{MBA_KEY_INT16_ALT, 0, 9}}, MBA_OK, {2}},
        KeyCheckCase{"Int32Length1", 20, {{MBA_KEY_INT32, 0, 1}}, MBA_OK, {4}},
        KeyCheckCase{"Int32AltLength0", 20, {{MBA_KEY_INT32_ALT, 0, 0}}, MBA_OK, {4}},
        KeyCheckCase{"NoCaseInt32", 20, {{MBA_KEY_INT32 | MBA_KEY_NOCASE, 16, 0}}, MBA_OK, {4}},
        KeyCheckCase{"TextLength0", 20, {{MBA_KEY_TEXT, 0, 0}}, MBA_ERR_KEY, {0}},
        KeyCheckCase{"TypeZero", 20, {{0, 0, 2}}, MBA_ERR_KEY_TYPE, {2}},
        KeyCheckCase{
            "TypeTwoCodes", 20, {{MBA_KEY_TEXT | MBA_KEY_INT16, 0, 2}}, MBA_ERR_KEY_TYPE, {2}},
        KeyCheckCase{"TypeUnknown", 20, {{0x0200, 0, 2}}, MBA_ERR_KEY_TYPE, {2}},
        KeyCheckCase{"TextEndsAtRecordEnd", 20, {{MBA_KEY_TEXT, 8, 12}}, MBA_OK, {12}},
        KeyCheckCase{"TextOneBytePastRecord", 20, {{MBA_KEY_TEXT, 9, 12}}, MBA_ERR_KEY, {12}},
        KeyCheckCase{"Int32PastRecordAfterRewrite", 20, {{MBA_KEY_INT32, 17, 1}}, MBA_ERR_KEY, {4}},
        KeyCheckCase{"SumDoesNotWrap", 512, {{MBA_KEY_TEXT, 0xFFFF, 0xFFFF}}, MBA_ERR_KEY, {}},
        KeyCheckCase{"RecordSize0FailsOnTheKey", 0, {{MBA_KEY_TEXT, 0, 1}}, MBA_ERR_KEY, {1}},
        KeyCheckCase{"RecordSize513PassesTheKeys", 513, {{MBA_KEY_TEXT, 0, 1}}, MBA_OK, {1}},
        // The first failing descriptor decides; lengths before it are rewritten.
        KeyCheckCase{"FirstFailureDecides",
                     20,
                     {{MBA_KEY_INT16, 0, 0}, {0x0200, 2, 2}, {MBA_KEY_INT32, 4, 0}},
                     MBA_ERR_KEY_TYPE,
                     {2, 2, 0}},
        KeyCheckCase{"PastRecordBeforeBadType",
                     20,
                     {{MBA_KEY_INT32, 0, 0}, {MBA_KEY_TEXT, 10, 11}, {0x0200, 0, 0}},
                     MBA_ERR_KEY,
                     {4, 11, 0}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(MbaTest, SeventeenKeysAreRefused) {
    MBAControl& c = Open(Control(20, MBA_SORTED, {{MBA_KEY_INT16, 0, 0}}));
    // Changed after create, which had accepted one key; the limit is 16.
    c.keyCount = 17;
    EXPECT_EQ(Insert(c, Record(20, "A")), MBA_ERR_KEY_COUNT);
    EXPECT_EQ(Val(c.keys[0].length), 2);  // rewritten by create, not touched since
    MBAControl fresh = Control(20, MBA_SORTED, {{MBA_KEY_INT16, 0, 0}});
    fresh.keyCount = 17;
    EXPECT_EQ(Api().MEMORYBLOCKINIT(&fresh), 0);
    EXPECT_EQ(Val(fresh.keys[0].length), 0);  // the count is checked before any key
}

TEST_F(MbaTest, UnsortedInsertChecksOnlyTheRecordSize) {
    MBAControl& c = Open(Control(20, 0, {{0x0200, 60, 0}}));
    // A count of 0, the unknown type and offset 60 would each be refused in a sorted array.
    // Without MBA_SORTED the key check returns before looking at them.
    c.keyCount = 0;
    EXPECT_EQ(Insert(c, Record(20, "A")), MBA_OK);
    c.recordSize = 513;
    EXPECT_EQ(Insert(c, Record(600, "A")), MBA_ERR_RECORD_SIZE);
    EXPECT_EQ(Val(c.keys[0].length), 0);
}

TEST_F(MbaTest, NoHandleComesBeforeTheKeyCheck) {
    MBAControl c = Control(20, MBA_SORTED, {{MBA_KEY_INT16, 0, 0}});
    // Would give MBA_ERR_KEY_COUNT if the keys were checked before the handle.
    c.keyCount = 0;
    std::vector<uint8_t> dest;
    EXPECT_EQ(Insert(c, Record(20)), MBA_ERR_NO_HANDLE);
    EXPECT_EQ(Search(c, dest, "A"), int32_t{MBA_ERR_NO_HANDLE});
    EXPECT_EQ(Val(c.keys[0].length), 0);
}

}  // namespace
}  // namespace mbatest
