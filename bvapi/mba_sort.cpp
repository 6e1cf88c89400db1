// Putting appended records in place: the result of inserting them one at a
// time, reached by one sort and one merge wherever the keys allow it. The
// records stay where they are until their new places are all known, so
// that a sort the caller stops leaves them as they were.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "bvapi/bvapi.h"
#include "bvapi/mba_internal.h"
#include "bvapi/mba_order.h"
#include "win16/globalmem.h"

using namespace mba;

namespace {

// Up to this many records, inserting them one by one costs less than
// checking the whole array for the merge.
constexpr uint32_t kOneByOneUpTo = 8;

// Work between two calls of the caller's watch: at some 20 to 60 ns a
// comparison, well under a millisecond.
constexpr uint64_t kWorkPerCall = 16384;

// Thrown out of a comparison once the watch has said stop: std::sort has
// no other way out, and what it leaves behind is only the sort's own
// working memory.
struct StopRequested {};

// The caller's watch and the work done so far (key comparisons, records
// read or moved), against the work expected in all.
class Watch {
  public:
    Watch(MBASortWatch watch, void* context) : watch_(watch), context_(context) {}
    void Expect(uint64_t total) { total_ = std::max<uint64_t>(total, 1); }
    // While the records are moved in the block itself a stop could not
    // give them back in their old order: the watch is still called, so that
    // the caller's window stays alive, but its answer is not taken.
    void Unstoppable() { mayStop_ = false; }
    // `units` more of work; true once the watch has said stop.
    bool Work(uint64_t units = 1) {
        done_ += units;
        return done_ >= next_ ? Call() : stop_;
    }
    // Work that throws StopRequested once the watch has said stop.
    void WorkOrThrow(uint64_t units = 1) {
        if (Work(units)) throw StopRequested{};
    }
    bool Stopped() const { return stop_; }

  private:
    bool Call() {
        next_ = done_ + kWorkPerCall;
        if (watch_ == nullptr || stop_) return stop_;
        uint64_t done = std::min(done_, total_), total = total_;
        while (total > UINT32_MAX) {
            done >>= 1;
            total >>= 1;
        }
        const bool stop =
            watch_(context_, static_cast<uint32_t>(done), static_cast<uint32_t>(total)) != 0;
        stop_ = stop && mayStop_;
        return stop_;
    }

    MBASortWatch watch_;
    void* context_;
    uint64_t done_ = 0, next_ = kWorkPerCall, total_ = 1;
    bool mayStop_ = true, stop_ = false;
};

// How placing the records ended.
enum class Outcome { Placed, NoMemory, Stopped };

// About how many comparisons sorting or inserting n records by halving
// takes.
uint64_t SortWork(uint64_t n) { return n * (std::bit_width(n) + 3); }

// Sorted insertion itself, in place: record n is taken out and inserted
// among the records placed before it. The slots of refused records stay
// behind the placed ones. Returns the number of records placed in all.
uint32_t PlaceOneByOne(const MBAControl& c, uint8_t* base, uint32_t first, uint32_t count,
                       Watch& watch) {
    uint8_t record[kMaxRecordSize];
    uint32_t placed = first - 1;
    for (uint32_t n = first; n <= count; ++n) {
        std::memcpy(record, base + RecordOffset(c, n), c.recordSize);
        const uint32_t place = InsertionPlace(c, base, placed, record);
        watch.Work(std::bit_width(placed) + 1);
        if (place == 0) continue;
        // Slots placed+1..n are free: the records that were there are placed
        // or refused, and record n is held.
        PlaceAt(c, base, placed, place, record);
        watch.Work((placed - place + 1) / 2);
        ++placed;
    }
    return placed;
}

// Moves the records so that slot i (1-based) receives the record that was
// in slot from[i - 1]; from[0..n) is a permutation of 1..n and is used up.
// Each cycle of the permutation costs one held record.
void Permute(const MBAControl& c, uint8_t* base, uint32_t* from, uint32_t n, Watch& watch) {
    uint8_t held[kMaxRecordSize];
    for (uint32_t start = 1; start <= n; ++start) {
        if (from[start - 1] == start) continue;
        std::memcpy(held, base + RecordOffset(c, start), c.recordSize);
        uint32_t slot = start;
        for (;;) {
            watch.Work();
            const uint32_t source = from[slot - 1];
            from[slot - 1] = slot;
            if (source == start) {
                std::memcpy(base + RecordOffset(c, slot), held, c.recordSize);
                break;
            }
            std::memcpy(base + RecordOffset(c, slot), base + RecordOffset(c, source), c.recordSize);
            slot = source;
        }
    }
}

// Puts the records in their new order, slot i (1-based) receiving the
// record that was in slot from[i - 1]; from[0..count) is a permutation of
// 1..count whose first `kept` numbers are kept. Copied into a new block,
// which then takes the old one's place, a stop costs no more than freeing
// it; without memory for it the records move in the block itself, and the
// sort can no longer be stopped. `base` follows the block.
Outcome Place(MBAControl& c, uint8_t*& base, uint32_t* from, uint32_t count, uint32_t kept,
              Watch& watch) {
    const HGLOBAL fresh = GlobalAlloc(GHND, c.blockSize);
    auto* to = fresh != 0 ? static_cast<uint8_t*>(GlobalLock(fresh)) : nullptr;
    if (to == nullptr || GlobalSize(fresh) != c.blockSize) {
        if (to != nullptr) GlobalUnlock(fresh);
        if (fresh != 0) GlobalFree(fresh);
        watch.Unstoppable();
        Permute(c, base, from, count, watch);
        return Outcome::Placed;
    }
    constexpr uint32_t kAhead = 16;
    for (uint32_t i = 0; i < kept; ++i) {
        if (i + kAhead < kept) __builtin_prefetch(base + RecordOffset(c, from[i + kAhead]));
        std::memcpy(to + RecordOffset(c, i + 1), base + RecordOffset(c, from[i]), c.recordSize);
        if (watch.Work()) {
            GlobalUnlock(fresh);
            GlobalFree(fresh);
            return Outcome::Stopped;
        }
    }
    GlobalUnlock(c.hBlock);
    if (GlobalFree(c.hBlock) != 0) {
        // The old block stays the array's: the records move in it after all.
        base = static_cast<uint8_t*>(GlobalLock(c.hBlock));
        GlobalUnlock(fresh);
        GlobalFree(fresh);
        watch.Unstoppable();
        Permute(c, base, from, count, watch);
        return Outcome::Placed;
    }
    c.hBlock = fresh;
    base = to;
    return Outcome::Placed;
}

// A record to be sorted: 24 bytes of its key string (KeyOrder), enough for
// the whole keys of the catalog's name orders, as three numbers that compare
// as the bytes do, and its number.
constexpr unsigned kEntryWords = 3;
constexpr unsigned kEntryBytes = 8 * kEntryWords;
#pragma pack(push, 1)
struct Entry {
    uint64_t word[kEntryWords];
    uint32_t record;
};
#pragma pack(pop)

bool SameKeyBytes(const Entry& a, const Entry& b) {
    return a.word[0] == b.word[0] && a.word[1] == b.word[1] && a.word[2] == b.word[2];
}

bool ByKeyString(const Entry& a, const Entry& b) {
    for (unsigned i = 0; i < kEntryWords; ++i)
        if (a.word[i] != b.word[i]) return a.word[i] < b.word[i];
    return a.record < b.record;
}

// Key bytes `from`..`from`+23 of `record` into `e`.
void TakeKeyBytes(const KeyOrder& order, const uint8_t* record, unsigned from, Entry& e) {
    uint8_t bytes[kEntryBytes];
    order.KeyString(record, from, bytes, kEntryBytes);
    for (unsigned i = 0; i < kEntryWords; ++i) {
        uint64_t w = 0;
        for (unsigned j = 0; j < 8; ++j) w = w << 8 | bytes[8 * i + j];
        e.word[i] = w;
    }
}

// Rounds of key bytes; runs still tied after them are sorted by the key
// comparison itself (keys longer than any of the catalog's).
constexpr unsigned kRounds = 2;

// Sorts entries by key string, then by number: all by their first 24 key
// bytes, then each run of entries whose bytes so far tie by the next 24,
// and so on. Records are read again only where entries tie, once a round,
// all of a round in one sweep so that many reads from memory can be under
// way at once. `start` marks the first entry of every run.
void SortEntries(const MBAControl& c, const KeyOrder& order, const uint8_t* base, Entry* e,
                 uint32_t n, std::vector<bool>& start, Watch& watch) {
    const auto byKeyString = [&](const Entry& a, const Entry& b) {
        watch.WorkOrThrow();
        return ByKeyString(a, b);
    };
    std::sort(e, e + n, byKeyString);
    start.assign(n, false);
    if (n > 0) start[0] = true;
    for (unsigned from = kEntryBytes; from < order.Length(); from += kEntryBytes) {
        bool tied = false;
        for (uint32_t i = 1; i < n; ++i) {
            start[i] = start[i] || !SameKeyBytes(e[i], e[i - 1]);
            tied = tied || !start[i];
        }
        if (!tied) return;
        const bool last = from >= kEntryBytes * kRounds;
        constexpr uint32_t kAhead = 16;
        for (uint32_t i = 0; i < n && !last; ++i) {
            const bool alone = start[i] && (i + 1 == n || start[i + 1]);
            if (i + kAhead < n) __builtin_prefetch(base + RecordOffset(c, e[i + kAhead].record));
            if (!alone) TakeKeyBytes(order, base + RecordOffset(c, e[i].record), from, e[i]);
            watch.WorkOrThrow();
        }
        const auto byKeys = [&](const Entry& a, const Entry& b) {
            watch.WorkOrThrow();
            const int16_t r = CompareOnKeys(c, base + RecordOffset(c, a.record), true,
                                            base + RecordOffset(c, b.record));
            return r != 0 ? r < 0 : a.record < b.record;
        };
        for (uint32_t i = 0; i < n;) {
            uint32_t j = i + 1;
            while (j < n && !start[j]) ++j;
            if (j - i > 1 && last)
                std::sort(e + i, e + j, byKeys);
            else if (j - i > 1)
                std::sort(e + i, e + j, byKeyString);
            i = j;
        }
        if (last) return;
    }
}

// With a consistent order, sorted insertion puts each record just behind
// the last record equal to it: the array becomes the records before
// `first` merged with the others sorted by key and, among equals, by
// number; the earlier ones go first among equals. MBA_NODUPS refuses a
// record equal to one before `first` or to an earlier one of the others
// (equality being an equivalence here). Sets `kept` to the number of
// records kept. Nothing is moved when the working memory was not to be
// had or the watch said stop.
Outcome PlaceByMerge(MBAControl& c, const KeyOrder& order, uint8_t*& base, uint32_t first,
                     uint32_t count, Watch& watch, uint32_t& kept) {
    const auto record = [&](uint32_t n) { return base + RecordOffset(c, n); };
    const auto less = [&](uint32_t a, uint32_t b) {
        watch.WorkOrThrow();
        return CompareOnKeys(c, record(a), true, record(b)) < 0;
    };
    const uint32_t added = count - first + 1;
    watch.Expect(added + SortWork(added) + uint64_t{first - 1} + count +
                 ((c.flags & MBA_NODUPS) != 0 ? SortWork(added) : 0));
    // One buffer serves the sort entries and then, 4 bytes a record, the
    // record numbers in their new order: a record's number is written only
    // where entries already read lay.
    std::unique_ptr<unsigned char[]> buffer(
        new (std::nothrow) unsigned char[std::size_t{added} * sizeof(Entry)]);
    if (!buffer) return Outcome::NoMemory;
    auto* entries = reinterpret_cast<Entry*>(buffer.get());
    for (uint32_t i = 0; i < added; ++i) {
        TakeKeyBytes(order, record(first + i), 0, entries[i]);
        entries[i].record = first + i;
        if (watch.Work()) return Outcome::Stopped;
    }
    std::vector<bool> runs;
    try {
        SortEntries(c, order, base, entries, added, runs, watch);
    } catch (const std::bad_alloc&) {
        return Outcome::NoMemory;
    } catch (const StopRequested&) {
        return Outcome::Stopped;
    }
    auto* sorted = reinterpret_cast<uint32_t*>(buffer.get());
    for (uint32_t i = 0; i < added; ++i) {
        const uint32_t n = entries[i].record;
        std::memcpy(sorted + i, &n, sizeof n);
    }

    try {
        uint32_t addedKept = added;
        std::vector<uint32_t> refused;
        if ((c.flags & MBA_NODUPS) != 0) {
            addedKept = 0;
            uint32_t previous = 0;
            const auto counted = [&](uint32_t n) {
                watch.WorkOrThrow();
                return record(n);
            };
            for (uint32_t i = 0; i < added; ++i) {
                const uint32_t n = sorted[i];
                const bool again = i > 0 && !less(previous, n);
                const bool before =
                    !again && HalvingOver(c, first - 1, record(n), true, counted).found;
                previous = n;
                if (again || before)
                    refused.push_back(n);
                else
                    sorted[addedKept++] = n;
            }
        }
        kept = first - 1 + addedKept;
        std::vector<uint32_t> merged;
        uint32_t* from = sorted;
        if (first > 1) {
            // The records before `first` are 1..first-1 in order and need not
            // be read; the earlier one goes first among equals.
            merged.resize(count);
            uint32_t earlier = 1, next = 0, out = 0;
            while (earlier < first && next < addedKept) {
                if (less(sorted[next], earlier))
                    merged[out++] = sorted[next++];
                else
                    merged[out++] = earlier++;
            }
            while (earlier < first) merged[out++] = earlier++;
            while (next < addedKept) merged[out++] = sorted[next++];
            from = merged.data();
        }
        // The refused records go behind the kept ones, where they are cleared.
        std::copy(refused.begin(), refused.end(), from + kept);
        // The new block is asked for only once the entries are given back:
        // the array, its copy and the numbers are the most held at once.
        std::vector<uint32_t> numbers =
            first > 1 ? std::move(merged) : std::vector<uint32_t>(sorted, sorted + count);
        buffer.reset();
        return Place(c, base, numbers.data(), count, kept, watch);
    } catch (const std::bad_alloc&) {
        return Outcome::NoMemory;
    } catch (const StopRequested&) {
        return Outcome::Stopped;
    }
}

// Sorted insertion on the records' numbers rather than the records, for
// orders the merge cannot take: the numbers placed so far stand in key
// order in `from`, the refused ones gather at its end, and the records
// move once, when all are placed.
Outcome PlaceByNumbers(MBAControl& c, uint8_t*& base, uint32_t first, uint32_t count, Watch& watch,
                       uint32_t& kept) {
    std::unique_ptr<uint32_t[]> from(new (std::nothrow) uint32_t[count]);
    if (!from) return Outcome::NoMemory;
    const uint64_t added = count - first + 1;
    watch.Expect(SortWork(added) + added * count / 64 + count);
    uint32_t placed = first - 1, refused = 0;
    for (uint32_t i = 0; i < placed; ++i) from[i] = i + 1;
    const auto at = [&](uint32_t n) {
        watch.Work();
        return base + RecordOffset(c, from[n - 1]);
    };
    for (uint32_t n = first; n <= count; ++n) {
        const uint32_t place = PlaceAmong(c, placed, base + RecordOffset(c, n), at);
        if (place == 0) {
            from[count - 1 - refused++] = n;
        } else {
            std::memmove(from.get() + place, from.get() + place - 1,
                         sizeof(uint32_t) * (placed - place + 1));
            from[place - 1] = n;
            watch.Work((placed - place + 1) / 16);
            ++placed;
        }
        if (watch.Stopped()) return Outcome::Stopped;
    }
    kept = placed;
    return Place(c, base, from.get(), count, kept, watch);
}

bool PrefixInOrder(const MBAControl& c, const uint8_t* base, uint32_t first) {
    for (uint32_t n = 2; n < first; ++n)
        if (CompareOnKeys(c, base + RecordOffset(c, n), true, base + RecordOffset(c, n - 1)) < 0)
            return false;
    return true;
}

}  // namespace

extern "C" int16_t MEMORYBLOCKSORTEX(MBAControl* c, int32_t first, MBASortWatch watchFn,
                                     void* context) {
    if (c->hBlock == 0) return MBA_ERR_NO_HANDLE;
    if (const int16_t k = KeyCheck(*c); k != MBA_OK) return k;
    if (!RecordSizeValid(*c)) return MBA_ERR_RECORD_SIZE;
    if (first < 1 || static_cast<uint64_t>(first) > static_cast<uint64_t>(c->count) + 1 ||
        !BlockHolds(*c, c->count))
        return MBA_ERR_RECORD_NUMBER;
    // Insertion into an unsorted array appends: the records stay as they are.
    const auto from = static_cast<uint32_t>(first);
    if ((c->flags & MBA_SORTED) == 0 || from > c->count) return MBA_OK;

    auto* base = static_cast<uint8_t*>(GlobalLock(c->hBlock));
    if (base == nullptr) return MBA_ERR_LOCK;
    const uint32_t count = c->count;
    uint32_t kept = 0;
    Watch watch(watchFn, context);
    Outcome outcome = Outcome::NoMemory;
    if (count - from + 1 > kOneByOneUpTo) {
        KeyOrder order;
        if (order.Prepare(*c, base, count) && PrefixInOrder(*c, base, from))
            outcome = PlaceByMerge(*c, order, base, from, count, watch, kept);
        if (outcome == Outcome::NoMemory)
            outcome = PlaceByNumbers(*c, base, from, count, watch, kept);
    }
    if (outcome == Outcome::Stopped) {
        GlobalUnlock(c->hBlock);
        return MBA_ERR_STOPPED;
    }
    if (outcome == Outcome::NoMemory) {
        watch.Unstoppable();
        kept = PlaceOneByOne(*c, base, from, count, watch);
    }
    // Refused records leave zero bytes, as slots never written do.
    if (kept < count)
        std::memset(base + RecordOffset(*c, kept + 1), 0,
                    RecordOffset(*c, count + 1) - RecordOffset(*c, kept + 1));
    c->count = kept;
    GlobalUnlock(c->hBlock);
    return kept < count ? MBA_ERR_DUPLICATE : MBA_OK;
}

extern "C" int16_t MEMORYBLOCKSORT(MBAControl* c, int32_t first) {
    return MEMORYBLOCKSORTEX(c, first, nullptr, nullptr);
}
