// Putting appended records in place, always against the record-by-record
// insertion it must equal: random and adversarial records under every key
// type and the catalog's five orders, records before `first` in and out of
// order, refused growth and refused locks; and the watched sort, which
// reports as it goes and, stopped, leaves every record where it was.
#include <cstdlib>
#include <random>

#include "bvapi/mba_test_support.h"
#include "win16/globalmem.h"

namespace mbatest {
namespace {

// Records of the catalog's shape: name at 0 and archive at 12 (12 bytes
// each), a 2-byte date at 24, a 4-byte length at 26; bytes 30..37 carry the
// record's number, outside every key, so that equal records are told apart.
constexpr uint16_t kRec = 38;
constexpr uint16_t kNoCase = MBA_KEY_TEXT | MBA_KEY_NOCASE;

using Rec = std::vector<uint8_t>;

struct KeySet {
    const char* name;
    uint16_t flags;
    std::vector<KeySpec> keys;
};

void PrintTo(const KeySet& k, std::ostream* os) { *os << k.name; }

MBAControl ControlFor(const KeySet& k) {
    MBAControl c = Control(kRec, k.flags);
    c.keyCount = static_cast<uint16_t>(k.keys.size());
    for (std::size_t i = 0; i < k.keys.size(); ++i)
        c.keys[i] = MBAKey{k.keys[i].type, k.keys[i].offset, k.keys[i].length};
    return c;
}

const KeySpec kName{kNoCase, 0, 12};
const KeySpec kZip{kNoCase, 12, 12};

// The catalog's five orders first, then the other key types and flags.
const KeySet kKeySets[] = {
    {"None", 0, {}},
    {"Name", MBA_SORTED, {kName, kZip}},
    {"Zip", MBA_SORTED, {kZip, kName}},
    {"Date", MBA_SORTED, {{MBA_KEY_INT16, 24, 2}, kName, kZip}},
    {"Length", MBA_SORTED, {{MBA_KEY_INT32, 26, 4}, kName, kZip}},
    {"CaseCounts", MBA_SORTED, {{MBA_KEY_TEXT, 0, 12}}},
    {"AltTypes", MBA_SORTED, {{MBA_KEY_INT16_ALT, 24, 2}, {MBA_KEY_INT32_ALT, 26, 4}}},
    {"OverlappingKeys", MBA_SORTED, {{MBA_KEY_TEXT, 4, 8}, {kNoCase, 0, 6}}},
    // A four-byte key across the eighth key byte.
    {"SplitNumber", MBA_SORTED, {{kNoCase, 0, 6}, {MBA_KEY_INT32, 26, 4}, {MBA_KEY_INT16, 24, 2}}},
    // 52 key bytes: more than the merge sorts by chunks of eight.
    {"LongKeys", MBA_SORTED, {{kNoCase, 0, 24}, {MBA_KEY_TEXT, 0, 24}, {MBA_KEY_INT32, 26, 4}}},
    {"NameNoDups", MBA_SORTED | MBA_NODUPS, {kName, kZip}},
    {"DateNoDups", MBA_SORTED | MBA_NODUPS, {{MBA_KEY_INT16, 24, 2}}},
};

const KeySet& Keys(const std::string& name) {
    for (const KeySet& k : kKeySets)
        if (name == k.name) return k;
    ADD_FAILURE() << "no key set " << name;
    return kKeySets[0];
}

// What the records are made of.
enum class Kind {
    Plain,            // consistent keys (the merge applies), many equal
    FewNames,         // a handful of names in several cases: long runs of equal keys
    HighBytes,        // bytes 0x80..0xFF, ordered differently with and without case
    ZeroBytes,        // names that end early in a zero byte
    WrappingDates,    // dates across the whole 16-bit circle
    UnsignedDates,    // dates on both sides of 0x8000, less than 32768 apart
    AroundZero,       // dates and lengths on both sides of 0, less than half the circle apart
    WrappingLengths,  // lengths across the whole 32-bit circle
    HalfCircle        // dates and lengths exactly half the circle apart
};

struct KindCase {
    const char* name;
    Kind kind;
};

void PrintTo(const KindCase& k, std::ostream* os) { *os << k.name; }

const KindCase kKinds[] = {{"Plain", Kind::Plain},
                           {"FewNames", Kind::FewNames},
                           {"HighBytes", Kind::HighBytes},
                           {"ZeroBytes", Kind::ZeroBytes},
                           {"WrappingDates", Kind::WrappingDates},
                           {"UnsignedDates", Kind::UnsignedDates},
                           {"AroundZero", Kind::AroundZero},
                           {"WrappingLengths", Kind::WrappingLengths},
                           {"HalfCircle", Kind::HalfCircle}};

void PutText(Rec& r, std::size_t at, std::string text) {
    text.resize(12, ' ');
    std::memcpy(r.data() + at, text.data(), 12);
}

template <class T>
void PutNumber(Rec& r, std::size_t at, T v) {
    std::memcpy(r.data() + at, &v, sizeof v);
}

class Records {
  public:
    Records(Kind kind, unsigned seed) : kind_(kind), rng_(seed) {}

    Rec Next() {
        Rec r(kRec, 0);
        PutText(r, 0, Name());
        PutText(r, 12, Pick({"A.ZIP", "a.zip", "B.ZIP", "ARC00001.ZIP", "z.zip"}));
        PutNumber<uint16_t>(r, 24, Date());
        PutNumber<int32_t>(r, 26, Length());
        PutNumber<uint64_t>(r, 30, ++serial_);
        return r;
    }

  private:
    std::string Pick(std::initializer_list<const char*> from) {
        std::uniform_int_distribution<std::size_t> d(0, from.size() - 1);
        return *(from.begin() + d(rng_));
    }
    unsigned Below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }

    std::string Name() {
        switch (kind_) {
            case Kind::FewNames:
                return Pick({"README.TXT", "readme.txt", "Readme.Txt", "A", "a", "B"});
            case Kind::HighBytes: {
                std::string s;
                for (int i = 0; i < 3; ++i)
                    s += Pick({"\x80", "\xFE", "\xFF", "a", "A", "[", "_", "z", "\x01"});
                return s;
            }
            case Kind::ZeroBytes: {
                std::string s = Pick({"SETUP.EXE", "setup.ex", "SET", "README", "S"});
                if (Below(3) == 0) s.insert(std::min<std::size_t>(Below(5), s.size()), 1, '\0');
                return s;
            }
            default: {
                std::string s = Pick({"setup", "SETUP", "main", "data", "x"});
                return s + std::to_string(Below(40)) + Pick({".TXT", ".exe", ""});
            }
        }
    }
    uint16_t Date() {
        switch (kind_) {
            case Kind::WrappingDates:
                return static_cast<uint16_t>(Below(2) == 0 ? Below(65536) : 0x7FFF + Below(3));
            case Kind::UnsignedDates:
                return static_cast<uint16_t>(0x7000 + Below(0x2000));
            case Kind::HalfCircle:
                return static_cast<uint16_t>(Below(3) * 0x4000);
            case Kind::AroundZero:
                return static_cast<uint16_t>(static_cast<int>(Below(32000)) - 16000);
            default:
                // Many equal, the rest spread over the whole consistent range.
                return static_cast<uint16_t>(Below(2) == 0 ? 0x1E21 + Below(6) : Below(0x8000));
        }
    }
    int32_t Length() {
        if (kind_ == Kind::AroundZero)
            return static_cast<int32_t>(static_cast<int64_t>(rng_() % 0x80000000u) - 0x40000000);
        if (kind_ == Kind::HalfCircle) return static_cast<int32_t>(Below(3) * 0x40000000u);
        if (kind_ != Kind::WrappingLengths)
            return static_cast<int32_t>(Below(2) == 0 ? Below(5) * 1000 : rng_() & 0x7FFFFFFF);
        static const int64_t kExtremes[] = {INT32_MIN, INT32_MIN + 1, -1,       0,
                                            1,         INT32_MAX - 1, INT32_MAX};
        if (Below(2) == 0) return static_cast<int32_t>(kExtremes[Below(7)]);
        return static_cast<int32_t>(static_cast<uint32_t>(rng_()));
    }

    Kind kind_;
    std::mt19937 rng_;
    uint64_t serial_ = 0;
};

// `n` records of `kind` from `seed`.
std::vector<Rec> Made(Kind kind, unsigned seed, std::size_t n) {
    Records source(kind, seed);
    std::vector<Rec> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(source.Next());
    return out;
}

// How the records before `first` got there.
enum class Before { None, Inserted, PutUnordered };

// What the watch of one sort saw, and the call at which it says stop.
struct Watched {
    std::size_t stopAt = 0;     // 0: never
    uint32_t stopFromDone = 0;  // stop once done reaches it; 0: never
    std::vector<uint32_t> done;
    uint32_t total = 0;
    // Done never fell nor passed the total, and the total never changed.
    bool steady = true;

    static int16_t Call(void* context, uint32_t done, uint32_t total) {
        Watched& w = *static_cast<Watched*>(context);
        if (done > total || (!w.done.empty() && (done < w.done.back() || total != w.total)))
            w.steady = false;
        w.done.push_back(done);
        w.total = total;
        return w.done.size() == w.stopAt || (w.stopFromDone != 0 && done >= w.stopFromDone) ? 1 : 0;
    }
    // The most work reported between two calls, or before the first.
    uint32_t LongestStep() const {
        uint32_t longest = 0, last = 0;
        for (uint32_t d : done) {
            longest = std::max(longest, d - last);
            last = d;
        }
        return longest;
    }
};

class SortTest : public MbaTest {
  protected:
    int16_t Sort(MBAControl& c, int32_t first) {
        const int16_t r = Api().MEMORYBLOCKSORT(&c, first);
        ExpectUnlocked(c);
        return r;
    }
    int16_t Sort(MBAControl& c, int32_t first, Watched& watched) {
        const int16_t r = Api().MEMORYBLOCKSORTEX(&c, first, &Watched::Call, &watched);
        ExpectUnlocked(c);
        return r;
    }

    void Fill(MBAControl& c, Before how, const std::vector<Rec>& records) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (how == Before::Inserted) {
                Insert(c, records[i]);  // refused duplicates are part of the case
            } else {
                ASSERT_EQ(Put(c, records[i], int32_t(c.count + 1)), MBA_OK);
            }
        }
    }

    // Inserts records one at a time while MBA_SORTED is clear; the codes of
    // the calls in order.
    std::vector<int16_t> Append(MBAControl& c, const std::vector<Rec>& records) {
        const uint16_t flags = c.flags;
        c.flags &= ~MBA_SORTED;
        std::vector<int16_t> codes;
        for (const Rec& r : records) codes.push_back(Insert(c, r));
        c.flags = flags;
        return codes;
    }
    std::vector<int16_t> InsertEach(MBAControl& c, const std::vector<Rec>& records) {
        std::vector<int16_t> codes;
        for (const Rec& r : records) codes.push_back(Insert(c, r));
        return codes;
    }

    // The numbers the records were made with, in store order: a readable
    // first view of an order that differs.
    std::vector<uint64_t> Serials(MBAControl& c) {
        std::vector<uint64_t> out;
        for (const Rec& r : All(c)) {
            uint64_t n = 0;
            if (r.size() == kRec) std::memcpy(&n, r.data() + 30, sizeof n);
            out.push_back(n);
        }
        return out;
    }
    std::vector<Rec> All(MBAControl& c) {
        std::vector<Rec> out;
        for (uint32_t n = 1; n <= c.count; ++n) out.push_back(Get(c, int32_t(n)));
        return out;
    }
    // Every byte from record count + 1 to the end of the block is zero.
    bool ZeroBeyondCount(const MBAControl& c) {
        auto* p = static_cast<const uint8_t*>(GlobalLock(c.hBlock));
        bool zero = p != nullptr;
        for (std::size_t i = std::size_t{c.count} * c.recordSize; zero && i < c.blockSize; ++i)
            zero = p[i] == 0;
        GlobalUnlock(c.hBlock);
        return zero;
    }

    // The same records after the same start, once inserted one by one and
    // once appended and sorted: the same records in the same order, the
    // same count and, where insertion refused nothing, the same block.
    void ExpectSortEqualsInsertion(const KeySet& keys, Before how, const std::vector<Rec>& before,
                                   const std::vector<Rec>& added) {
        MBAControl& reference = Open(ControlFor(keys));
        MBAControl& sorted = Open(ControlFor(keys));
        Fill(reference, how, before);
        Fill(sorted, how, before);
        ASSERT_EQ(All(reference), All(sorted));

        const std::vector<int16_t> inserted = InsertEach(reference, added);
        const auto first = static_cast<int32_t>(sorted.count + 1);
        const std::vector<int16_t> appended = Append(sorted, added);
        const bool refused = std::count(inserted.begin(), inserted.end(), MBA_ERR_DUPLICATE) > 0;
        for (std::size_t i = 0; i < added.size(); ++i)
            ASSERT_EQ(appended[i], inserted[i] == MBA_ERR_DUPLICATE ? MBA_OK : inserted[i]) << i;
        // Watched, as the program sorts: the watch never says stop here.
        Watched watched;
        ASSERT_EQ(Sort(sorted, first, watched), refused ? MBA_ERR_DUPLICATE : MBA_OK);
        EXPECT_TRUE(watched.steady);

        EXPECT_EQ(Val(sorted.count), Val(reference.count));
        ASSERT_EQ(Serials(sorted), Serials(reference));
        EXPECT_TRUE(All(sorted) == All(reference));
        if (!refused) {
            EXPECT_EQ(Val(sorted.blockSize), Val(reference.blockSize));
            EXPECT_EQ(Val(sorted.capacity), Val(reference.capacity));
        }
        EXPECT_TRUE(ZeroBeyondCount(sorted));
    }
};

class SortDifferentialTest : public SortTest,
                             public ::testing::WithParamInterface<std::tuple<KeySet, KindCase>> {};

TEST_P(SortDifferentialTest, EqualsInsertingOneByOne) {
    const auto& [keys, kind] = GetParam();
    struct Shape {
        Before how;
        std::size_t before, added;
    };
    // Up to 8 added records are placed one by one, more by the merge.
    const Shape shapes[] = {
        {Before::None, 0, 0},        {Before::None, 0, 1},        {Before::None, 0, 8},
        {Before::None, 0, 9},        {Before::None, 0, 700},      {Before::Inserted, 5, 3},
        {Before::Inserted, 300, 40}, {Before::Inserted, 40, 300}, {Before::PutUnordered, 30, 60}};
    unsigned seed = 1;
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message()
                     << "before " << s.before << " (" << int(s.how) << "), added " << s.added);
        Records source(kind.kind, seed++);
        std::vector<Rec> before, added;
        for (std::size_t i = 0; i < s.before; ++i) before.push_back(source.Next());
        for (std::size_t i = 0; i < s.added; ++i) added.push_back(source.Next());
        ExpectSortEqualsInsertion(keys, s.how, before, added);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(KeysAndRecords, SortDifferentialTest,
                         ::testing::Combine(::testing::ValuesIn(kKeySets),
                                            ::testing::ValuesIn(kKinds)),
                         [](const auto& tested) {
                             return std::string(std::get<0>(tested.param).name) + "_" +
                                    std::get<1>(tested.param).name;
                         });

// Enough records that the block passes 64 KB and grows by eighths.
TEST_F(SortTest, ManyRecordsOfEveryCatalogOrderEqualInsertingOneByOne) {
    for (std::size_t option = 0; option < 5; ++option) {
        SCOPED_TRACE(kKeySets[option].name);
        const std::vector<Rec> added = Made(Kind::Plain, 99, 5000);
        ExpectSortEqualsInsertion(kKeySets[option], Before::None, {}, added);
    }
}

TEST_F(SortTest, RecordsAlreadyInOrderOrReversedEqualInsertingOneByOne) {
    const std::vector<Rec> records = Made(Kind::FewNames, 5, 500);
    MBAControl& byName = Open(ControlFor(Keys("Name")));
    InsertEach(byName, records);
    std::vector<Rec> ascending = All(byName);
    ExpectSortEqualsInsertion(Keys("Name"), Before::None, {}, ascending);
    std::reverse(ascending.begin(), ascending.end());
    ExpectSortEqualsInsertion(Keys("Name"), Before::None, {}, ascending);
}

TEST_F(SortTest, FollowsHandlesThatChangeOnEveryResize) {
    globalmem_testing::NewHandleOnResize(true);
    const std::vector<Rec> added = Made(Kind::Plain, 3, 3000);
    ExpectSortEqualsInsertion(Keys("Name"), Before::None, {}, added);
}

// The nth resize or lock is refused: the appends fail at the same record,
// with the same code, after the same growth, and add nothing there, as the
// insertions do; the sort then grows nothing and equals the insertion.
struct FaultCase {
    const char* name;
    Op op;
    unsigned nth;  // 600 records of 38 bytes take 5 resizes and 600 locks
    int16_t code;
};

class SortFaultTest : public SortTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SortFaultTest, AppendsFailAsInsertionsDoAndTheSortEqualsThem) {
    const FaultCase& k = GetParam();
    const std::vector<Rec> added = Made(Kind::FewNames, 8, 600);
    globalmem_testing::Reset();
    MBAControl& reference = Open(ControlFor(Keys("Date")));
    globalmem_testing::FailNth(k.op, k.nth);
    const std::vector<int16_t> inserted = InsertEach(reference, added);

    globalmem_testing::Reset();
    MBAControl& sorted = Open(ControlFor(Keys("Date")));
    globalmem_testing::FailNth(k.op, k.nth);
    const std::vector<int16_t> appended = Append(sorted, added);
    EXPECT_EQ(appended, inserted);
    EXPECT_EQ(std::count(inserted.begin(), inserted.end(), k.code), 1);
    const unsigned resizes = globalmem_testing::Calls(Op::ReAlloc);
    EXPECT_EQ(Sort(sorted, 1), MBA_OK);
    EXPECT_EQ(globalmem_testing::Calls(Op::ReAlloc), resizes) << "the sort grew the block";
    EXPECT_EQ(Val(sorted.count), Val(reference.count));
    EXPECT_EQ(Serials(sorted), Serials(reference));
    EXPECT_EQ(Val(sorted.blockSize), Val(reference.blockSize));
}

INSTANTIATE_TEST_SUITE_P(Cases, SortFaultTest,
                         ::testing::Values(FaultCase{"FirstResize", Op::ReAlloc, 1, MBA_ERR_RESIZE},
                                           FaultCase{"SecondResize", Op::ReAlloc, 2,
                                                     MBA_ERR_RESIZE},
                                           FaultCase{"LastResize", Op::ReAlloc, 5, MBA_ERR_RESIZE},
                                           FaultCase{"FirstLock", Op::Lock, 1, MBA_ERR_LOCK},
                                           FaultCase{"SecondLock", Op::Lock, 2, MBA_ERR_LOCK},
                                           FaultCase{"MiddleLock", Op::Lock, 300, MBA_ERR_LOCK},
                                           FaultCase{"LastLock", Op::Lock, 600, MBA_ERR_LOCK}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(SortTest, RefusedLockMovesNothingAndASecondSortPlacesTheRecords) {
    const std::vector<Rec> added = Made(Kind::Plain, 10, 100);
    MBAControl& reference = Open(ControlFor(Keys("Zip")));
    InsertEach(reference, added);
    MBAControl& sorted = Open(ControlFor(Keys("Zip")));
    Append(sorted, added);
    const MBAControl before = sorted;
    globalmem_testing::FailNext(Op::Lock);
    EXPECT_EQ(Sort(sorted, 1), MBA_ERR_LOCK);
    EXPECT_EQ(std::memcmp(&before, &sorted, sizeof before), 0);
    EXPECT_EQ(All(sorted), added);
    EXPECT_EQ(Sort(sorted, 1), MBA_OK);
    EXPECT_EQ(All(sorted), All(reference));
}

TEST_F(SortTest, NoDupsDropsWhatInsertionRefusesAndClearsTheSlots) {
    MBAControl& c = Open(ControlFor(Keys("NameNoDups")));
    const Rec a = Record(kRec, "A"), b = Record(kRec, "B");
    Rec a2 = Record(kRec, "a"), b2 = Record(kRec, "b");
    a2[37] = b2[37] = 1;  // outside the keys
    for (const Rec& r : {b, a, b2, a2, a}) ASSERT_EQ(Put(c, r, int32_t(c.count + 1)), MBA_OK);
    ASSERT_EQ(Sort(c, 2), MBA_ERR_DUPLICATE);
    EXPECT_EQ(Val(c.count), 2u);
    EXPECT_EQ(All(c), (std::vector<Rec>{a, b}));
    EXPECT_TRUE(ZeroBeyondCount(c));
}

struct EarlyCase {
    const char* name;
    int32_t first;
    int16_t expected;
};

class SortFirstTest : public SortTest, public ::testing::WithParamInterface<EarlyCase> {};

TEST_P(SortFirstTest, OutsideOneToCountPlusOneIsRefused) {
    MBAControl& c = Open(ControlFor(Keys("Name")));
    for (const char* name : {"C", "B", "A"})
        ASSERT_EQ(Put(c, Record(kRec, name), int32_t(c.count + 1)), 0);
    const unsigned locks = globalmem_testing::Calls(Op::Lock);
    EXPECT_EQ(Sort(c, GetParam().first), GetParam().expected);
    EXPECT_EQ(globalmem_testing::Calls(Op::Lock), locks) << "nothing to do needs no lock";
    EXPECT_EQ(Texts(c, 0, 1), (std::vector<std::string>{"C", "B", "A"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SortFirstTest,
                         ::testing::Values(EarlyCase{"Zero", 0, MBA_ERR_RECORD_NUMBER},
                                           EarlyCase{"Negative", -1, MBA_ERR_RECORD_NUMBER},
                                           EarlyCase{"Min", INT32_MIN, MBA_ERR_RECORD_NUMBER},
                                           EarlyCase{"CountPlusTwo", 5, MBA_ERR_RECORD_NUMBER},
                                           EarlyCase{"CountPlusOne", 4, MBA_OK}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(SortTest, UnsortedArrayStaysAsItIs) {
    MBAControl& c = Open(ControlFor(Keys("None")));
    for (const char* name : {"C", "B", "A"}) ASSERT_EQ(Insert(c, Record(kRec, name)), MBA_OK);
    const unsigned locks = globalmem_testing::Calls(Op::Lock);
    EXPECT_EQ(Sort(c, 1), MBA_OK);
    EXPECT_EQ(globalmem_testing::Calls(Op::Lock), locks);
    EXPECT_EQ(Texts(c, 0, 1), (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(SortTest, NoHandleKeyCheckAndRecordSizeComeFirstInInsertionsOrder) {
    MBAControl closed = ControlFor(Keys("Name"));
    EXPECT_EQ(Sort(closed, 1), MBA_ERR_NO_HANDLE);

    MBAControl& c = Open(ControlFor(Keys("Date")));
    ASSERT_EQ(Put(c, Record(kRec, "B"), 1), MBA_OK);
    c.keys[0].length = 0;  // rewritten by the check, as insertion does
    c.keys[1].type = 0x0200;
    EXPECT_EQ(Sort(c, 1), MBA_ERR_KEY_TYPE);
    EXPECT_EQ(Val(c.keys[0].length), 2);
    c.keys[1].type = kNoCase;
    c.keyCount = 17;
    EXPECT_EQ(Sort(c, 1), MBA_ERR_KEY_COUNT);
    c.keyCount = 3;
    c.recordSize = 513;
    EXPECT_EQ(Sort(c, 1), MBA_ERR_RECORD_SIZE);
    c.recordSize = kRec;
    EXPECT_EQ(Sort(c, 1), MBA_OK);
}

// Large inputs on each way of placing the records: the merge, the merge
// after records already in place, refusals of MBA_NODUPS, and the one by
// one placing of the orders the merge cannot take (zero bytes in names,
// lengths across the whole number circle).
struct StopCase {
    const char* name;
    const char* keys;
    Kind kind;
    std::size_t before;  // records inserted first
    std::size_t added;
};

void PrintTo(const StopCase& k, std::ostream* os) { *os << k.name; }

class SortStopTest : public SortTest, public ::testing::WithParamInterface<StopCase> {
  protected:
    // The array of the case's records, the added ones appended.
    MBAControl& Made(int32_t& first) {
        const StopCase& k = GetParam();
        MBAControl& c = Open(ControlFor(Keys(k.keys)));
        Records source(k.kind, 7);
        for (std::size_t i = 0; i < k.before; ++i) Insert(c, source.Next());
        first = static_cast<int32_t>(c.count + 1);
        std::vector<Rec> added;
        for (std::size_t i = 0; i < k.added; ++i) added.push_back(source.Next());
        Append(c, added);
        return c;
    }
};

// The watch hears of the work at short steps; answered stop at its first,
// a middle or its last call, the sort calls it no more and returns -11 with
// the array exactly as it was: the records in the order they stood, none
// refused, the same block.
TEST_P(SortStopTest, StoppedAtAnyCallLeavesTheArrayAsItWas) {
    int32_t first = 0;
    Watched whole;
    MBAControl& sorted = Made(first);
    const int16_t result = Sort(sorted, first, whole);
    ASSERT_TRUE(result == MBA_OK || result == MBA_ERR_DUPLICATE) << result;
    EXPECT_TRUE(whole.steady);
    const std::size_t calls = whole.done.size();
    ASSERT_GE(calls, 3u);
    // 16,384 comparisons or moves, and one record's move of numbers.
    EXPECT_LE(whole.LongestStep(), 16384u + GetParam().added / 16 + 64);

    for (const std::size_t stopAt : {std::size_t{1}, calls / 2, calls}) {
        SCOPED_TRACE(testing::Message() << "stopped at call " << stopAt << " of " << calls);
        MBAControl& c = Made(first);
        const MBAControl control = c;
        const std::vector<Rec> records = All(c);
        Watched stopped;
        stopped.stopAt = stopAt;
        EXPECT_EQ(Sort(c, first, stopped), MBA_ERR_STOPPED);
        EXPECT_EQ(stopped.done.size(), stopAt) << "called after the stop";
        if (stopAt < calls) {
            EXPECT_LT(stopped.done.back(), stopped.total);
        }
        EXPECT_EQ(std::memcmp(&control, &c, sizeof c), 0);
        EXPECT_TRUE(All(c) == records);
        EXPECT_TRUE(ZeroBeyondCount(c));
        EXPECT_EQ(Api().MEMORYBLOCKFREE(&c), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortStopTest,
    ::testing::Values(StopCase{"MergedByName", "Name", Kind::Plain, 0, 200000},
                      StopCase{"MergedAmongInsertedRecords", "Date", Kind::Plain, 2000, 100000},
                      StopCase{"RefusalsOfNoDups", "NameNoDups", Kind::FewNames, 0, 100000},
                      StopCase{"ZeroBytesOneByOne", "Name", Kind::ZeroBytes, 0, 30000},
                      StopCase{"WrappingLengthsOneByOne", "Length", Kind::WrappingLengths, 0,
                               30000}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The number of watch calls that came after the sort asked for its new
// block, each answered stop.
unsigned allocsBeforeSort = 0;
int16_t StopOnceTheBlockWasAskedFor(void* context, uint32_t, uint32_t) {
    if (globalmem_testing::Calls(Op::Alloc) == allocsBeforeSort) return 0;
    ++*static_cast<unsigned*>(context);
    return 1;
}

// Refused the new block, the sort moves the records in the old one: the
// result is still insertion's, and a stop is no longer taken.
TEST_F(SortTest, WithoutANewBlockTheRecordsMoveInPlaceAndAStopComesTooLate) {
    const std::vector<Rec> added = Made(Kind::Plain, 12, 60000);
    MBAControl& reference = Open(ControlFor(Keys("Name")));
    Append(reference, added);
    ASSERT_EQ(Sort(reference, 1), MBA_OK);
    MBAControl& sorted = Open(ControlFor(Keys("Name")));
    Append(sorted, added);
    const uint16_t handle = sorted.hBlock;
    allocsBeforeSort = globalmem_testing::Calls(Op::Alloc);
    globalmem_testing::FailNext(Op::Alloc);
    unsigned late = 0;
    EXPECT_EQ(Api().MEMORYBLOCKSORTEX(&sorted, 1, &StopOnceTheBlockWasAskedFor, &late), MBA_OK);
    ExpectUnlocked(sorted);
    EXPECT_GT(late, 0u) << "no report while the records moved";
    EXPECT_EQ(Val(sorted.hBlock), handle);
    EXPECT_EQ(Serials(sorted), Serials(reference));
}

// From 262,144 records on the sort runs on a crew of threads and moves
// the records in the block itself; with BVAPI_SORT_THREADS=1 it runs on the
// calling thread as smaller sorts do, which the cases above hold against
// insertion one by one. The two must leave the same array.
class OneThread {
  public:
    OneThread() { setenv("BVAPI_SORT_THREADS", "1", 1); }
    ~OneThread() { unsetenv("BVAPI_SORT_THREADS"); }
};

// The cases are those of the stop above.
using CrewCase = StopCase;

class SortCrewTest : public SortTest {
  protected:
    // The array of `k`'s records from `seed`, the added ones appended, and
    // its first added record.
    MBAControl& Made(const CrewCase& k, unsigned seed, int32_t& first) {
        MBAControl& c = Open(ControlFor(Keys(k.keys)));
        Records source(k.kind, seed);
        for (std::size_t i = 0; i < k.before; ++i) Insert(c, source.Next());
        first = static_cast<int32_t>(c.count + 1);
        const uint16_t flags = c.flags;
        c.flags &= ~MBA_SORTED;
        for (std::size_t i = 0; i < k.added; ++i) EXPECT_EQ(Insert(c, source.Next()), MBA_OK);
        c.flags = flags;
        return c;
    }
    // Both arrays hold the same records in the same order, zero bytes past
    // them, compared as blocks.
    static bool SameBlocks(const MBAControl& a, const MBAControl& b) {
        if (a.count != b.count || a.blockSize != b.blockSize) return false;
        const auto* p = static_cast<const uint8_t*>(GlobalLock(a.hBlock));
        const auto* q = static_cast<const uint8_t*>(GlobalLock(b.hBlock));
        const bool same = p != nullptr && q != nullptr && std::memcmp(p, q, a.blockSize) == 0;
        GlobalUnlock(a.hBlock);
        GlobalUnlock(b.hBlock);
        return same;
    }
    void ExpectCrewEqualsOneThread(const CrewCase& k) {
        int32_t first = 0;
        MBAControl& alone = Made(k, 11, first);
        MBAControl& crew = Made(k, 11, first);
        int16_t expected = 0;
        {
            OneThread one;
            expected = Sort(alone, first);
        }
        ASSERT_TRUE(expected == MBA_OK || expected == MBA_ERR_DUPLICATE) << expected;
        Watched watched;
        EXPECT_EQ(Sort(crew, first, watched), expected);
        EXPECT_TRUE(watched.steady);
        EXPECT_TRUE(SameBlocks(alone, crew));
        EXPECT_TRUE(ZeroBeyondCount(crew));
    }
};

class SortCrewCaseTest : public SortCrewTest, public ::testing::WithParamInterface<CrewCase> {};

TEST_P(SortCrewCaseTest, EqualsTheSortOnOneThread) { ExpectCrewEqualsOneThread(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SortCrewCaseTest,
    ::testing::Values(CrewCase{"ByName", "Name", Kind::Plain, 0, 300000},
                      CrewCase{"ByZip", "Zip", Kind::Plain, 0, 300000},
                      CrewCase{"ByDate", "Date", Kind::Plain, 0, 300000},
                      CrewCase{"ByLength", "Length", Kind::Plain, 0, 300000},
                      CrewCase{"FewNamesInLongRuns", "Name", Kind::FewNames, 0, 300000},
                      CrewCase{"HighBytesWithCase", "CaseCounts", Kind::HighBytes, 0, 300000},
                      CrewCase{"LongKeys", "LongKeys", Kind::Plain, 0, 300000},
                      CrewCase{"SplitNumber", "SplitNumber", Kind::AroundZero, 0, 300000},
                      CrewCase{"AltTypes", "AltTypes", Kind::UnsignedDates, 0, 300000},
                      CrewCase{"RefusalsOfNoDups", "NameNoDups", Kind::FewNames, 0, 300000},
                      CrewCase{"MergedAmongInsertedRecords", "Date", Kind::Plain, 3000, 300000},
                      CrewCase{"JustOnTheCrew", "Name", Kind::Plain, 0, 262144}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Ten million records, as a large collection's catalog holds: names of a
// few bytes high and low in every case (long runs of equal names, a few
// hundred buckets for fifteen threads), and lengths on both sides of zero
// before the names. The size of the benchmarks, so only in an optimized
// build, where it takes some seconds.
TEST_F(SortCrewTest, TenMillionAdversarialRecordsEqualTheSortOnOneThread) {
#ifndef NDEBUG
    GTEST_SKIP() << "ten million records are sorted in an optimized build only";
#endif
    ExpectCrewEqualsOneThread({"HighBytesByName", "Name", Kind::HighBytes, 0, 10000000});
    ExpectCrewEqualsOneThread({"AroundZeroByLength", "Length", Kind::AroundZero, 0, 10000000});
}

// Records in order already, as the duplicate finder hands them over: equal
// names in long runs, which stay in the order they came.
TEST_F(SortCrewTest, RecordsInOrderAlreadyStayAsTheyAre) {
    int32_t first = 0;
    MBAControl& made = Made({"FewNamesInLongRuns", "Name", Kind::FewNames, 0, 300000}, 9, first);
    ASSERT_EQ(Sort(made, first), MBA_OK);
    const std::vector<Rec> inOrder = All(made);
    MBAControl& alone = Open(ControlFor(Keys("Name")));
    MBAControl& crew = Open(ControlFor(Keys("Name")));
    Append(alone, inOrder);
    Append(crew, inOrder);
    {
        OneThread one;
        ASSERT_EQ(Sort(alone, 1), MBA_OK);
    }
    ASSERT_EQ(Sort(crew, 1), MBA_OK);
    EXPECT_TRUE(SameBlocks(alone, crew));
    EXPECT_TRUE(All(crew) == inOrder);
}

// A large array keeps its block: the records move in it, so that the sort
// holds no second block of the array's size beside it.
TEST_F(SortCrewTest, MovesTheRecordsInTheBlockItself) {
    int32_t first = 0;
    MBAControl& c = Made({"ByName", "Name", Kind::Plain, 0, 300000}, 5, first);
    const uint16_t handle = c.hBlock;
    const unsigned allocs = globalmem_testing::Calls(Op::Alloc);
    ASSERT_EQ(Sort(c, first), MBA_OK);
    EXPECT_EQ(globalmem_testing::Calls(Op::Alloc), allocs);
    EXPECT_EQ(Val(c.hBlock), handle);
}

// The crew calls the watch by time, so the calls are not the same from one
// sort to the next; the moves of the records once their order is known are
// the last 2 units of work a record. Answered stop at the first call or at
// half the work, the sort returns -11 with the array as it was and calls
// the watch no more; during the moves the stop is not taken: the watch is
// still called, so that the caller's window stays alive, and the array
// ends sorted.
TEST_F(SortCrewTest, StoppedLeavesTheArrayAsItWasOrDuringTheMovesEndsThem) {
    const CrewCase k{"ByName", "Name", Kind::Plain, 0, 1000000};
    int32_t first = 0;
    Watched whole;
    MBAControl& sorted = Made(k, 3, first);
    ASSERT_EQ(Sort(sorted, first, whole), MBA_OK);
    EXPECT_TRUE(whole.steady);
    ASSERT_GE(whole.done.size(), 2u);
    const uint32_t total = whole.total;
    const auto moves = static_cast<uint32_t>(2 * k.added);
    ASSERT_GT(total, moves);
    struct Stop {
        std::size_t atCall;
        uint32_t fromDone;
        bool inTheMoves;
    };
    for (const Stop stop :
         {Stop{1, 0, false}, Stop{0, total / 2, false}, Stop{0, total - moves * 3 / 4, true},
          Stop{0, total - moves / 4, true}}) {
        SCOPED_TRACE(testing::Message() << "stopped at call " << stop.atCall << " or from done "
                                        << stop.fromDone << " of " << total);
        MBAControl& c = Made(k, 3, first);
        const MBAControl control = c;
        const std::vector<Rec> records = All(c);
        Watched stopped;
        stopped.stopAt = stop.atCall;
        stopped.stopFromDone = stop.fromDone;
        const int16_t result = Sort(c, first, stopped);
        EXPECT_EQ(result, stop.inTheMoves ? MBA_OK : MBA_ERR_STOPPED);
        ASSERT_FALSE(stopped.done.empty());
        if (stop.atCall != 0) {
            EXPECT_EQ(stopped.done.size(), stop.atCall) << "called after the stop";
        } else if (!stop.inTheMoves) {
            EXPECT_GE(stopped.done.back(), stop.fromDone);
            for (std::size_t i = 0; i + 1 < stopped.done.size(); ++i)
                EXPECT_LT(stopped.done[i], stop.fromDone) << "called after the stop";
        }
        if (result == MBA_OK) {
            EXPECT_TRUE(SameBlocks(c, sorted));
        } else {
            EXPECT_EQ(std::memcmp(&control, &c, sizeof c), 0);
            EXPECT_TRUE(All(c) == records);
        }
        EXPECT_EQ(Api().MEMORYBLOCKFREE(&c), 0);
    }
}

TEST_F(SortTest, CountWrittenBeyondTheBlockIsRefusedNotRead) {
    MBAControl& c = Open(ControlFor(Keys("Name")));
    c.count = 1000;
    EXPECT_EQ(Sort(c, 1), MBA_ERR_RECORD_NUMBER);
    EXPECT_EQ(Val(c.count), 1000u);
    c.count = 0;
}

}  // namespace
}  // namespace mbatest
