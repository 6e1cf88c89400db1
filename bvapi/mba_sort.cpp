// Putting appended records in place: the result of inserting them one at a
// time, reached by one sort and one merge wherever the keys allow it. The
// records stay where they are until their new places are all known, so
// that a sort the caller stops leaves them as they were.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "bvapi/bvapi.h"
#include "bvapi/mba_crew.h"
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
    // The work a crew of threads has done, counted there: `done` in all so
    // far. True once the watch has said stop.
    bool Reached(uint64_t done) {
        done_ = std::max(done_, done);
        return Call();
    }
    uint64_t Done() const { return done_; }
    // The work left is `units` at most: the estimate of what came before is
    // set aside, so that the last steps are reported as they go.
    void Left(uint64_t units) { done_ = std::max(done_, total_ - std::min(total_, units)); }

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

// A record to be sorted: 12 bytes of its key string (KeyOrder), the whole
// of a catalog name, as two numbers that compare as the bytes do, and its
// number. 16 bytes, so that a store of 38-byte records and its entries
// stay within 60 bytes a record.
constexpr unsigned kEntryBytes = 12;
struct Entry {
    uint64_t high;
    uint32_t low;
    uint32_t record;
};
static_assert(sizeof(Entry) == 16);

bool SameKeyBytes(const Entry& a, const Entry& b) { return a.high == b.high && a.low == b.low; }

bool KeyBytesBefore(const Entry& a, const Entry& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

bool ByKeyString(const Entry& a, const Entry& b) {
    if (!SameKeyBytes(a, b)) return KeyBytesBefore(a, b);
    return a.record < b.record;
}

// Key bytes `from`..`from`+11 of `record` into `e`.
void TakeKeyBytes(const KeyOrder& order, const uint8_t* record, unsigned from, Entry& e) {
    uint8_t bytes[kEntryBytes];
    order.KeyString(record, from, bytes, kEntryBytes);
    uint64_t high = 0;
    uint32_t low = 0;
    for (unsigned j = 0; j < 8; ++j) high = high << 8 | bytes[j];
    for (unsigned j = 8; j < kEntryBytes; ++j) low = low << 8 | bytes[j];
    e.high = high;
    e.low = low;
}

// Rounds of key bytes; runs still tied after them are sorted by the key
// comparison itself (keys longer than any of the catalog's).
constexpr unsigned kRounds = 4;

// Sorts entries by key string, then by number: all by their first 12 key
// bytes, then each run of entries whose bytes so far tie by the next 12,
// and so on. Records are read again only where entries tie, once a round,
// all of a round in one sweep so that many reads from memory can be under
// way at once. `start` marks the first entry of every run.
// `watch` is the sort's Watch, or a crew job's Tally.
template <class Counter>
void SortEntries(const MBAControl& c, const KeyOrder& order, const uint8_t* base, Entry* e,
                 uint32_t n, std::vector<bool>& start, Counter& watch) {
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

// From this many records on the sort and the placing run on a crew of
// threads (mba_crew.h), and the records move in the block itself: a second
// block of the array's size would more than double the memory a large
// sort holds.
constexpr uint32_t kCrewFrom = 1u << 18;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<unsigned char, FreeDeleter>;

// The sort's entries of records first..first+added-1, sorted by key string
// and number, by a crew: the records are dealt into buckets by their first
// 12 key bytes, with bounds taken from a sample of them, so that entries
// whose bytes tie share a bucket; each bucket is then sorted on its own.
// False when the watch said stop.
bool SortEntriesWithCrew(const MBAControl& c, const KeyOrder& order, const uint8_t* base,
                         uint32_t first, uint32_t added, Entry* entries, Watch& watch) {
    const auto record = [&](uint32_t n) { return base + RecordOffset(c, n); };
    const unsigned crew = CrewSize();
    // Many more buckets than threads, so that uneven ones even out.
    const uint32_t wanted = std::min<uint32_t>(4096, crew * 64);
    const uint32_t samples = wanted * 16;
    std::vector<Entry> sample(samples);
    for (uint32_t i = 0; i < samples; ++i)
        TakeKeyBytes(order, record(first + static_cast<uint32_t>(uint64_t{i} * added / samples)), 0,
                     sample[i]);
    std::sort(sample.begin(), sample.end(), KeyBytesBefore);
    std::vector<Entry> bounds;
    for (uint32_t b = 1; b < wanted; ++b) {
        const Entry& e = sample[uint64_t{b} * samples / wanted];
        if (bounds.empty() || KeyBytesBefore(bounds.back(), e)) bounds.push_back(e);
    }
    // The bounds whose first two key bytes are t are those from below[t] to
    // below[t + 1]: an entry's bucket is found among them alone.
    std::vector<uint32_t> below(65537);
    for (uint32_t t = 0, b = 0; t <= 65536; ++t) {
        while (b < bounds.size() && bounds[b].high >> 48 < t) ++b;
        below[t] = b;
    }
    const auto bucketOf = [&](const Entry& e) {
        const auto t = static_cast<uint32_t>(e.high >> 48);
        return static_cast<uint32_t>(std::upper_bound(bounds.begin() + below[t],
                                                      bounds.begin() + below[t + 1], e,
                                                      KeyBytesBefore) -
                                     bounds.begin());
    };
    const auto buckets = static_cast<uint32_t>(bounds.size() + 1);
    const uint32_t chunks = crew * 4;
    const auto chunkStart = [&](uint32_t k) {
        return first + static_cast<uint32_t>(uint64_t{k} * added / chunks);
    };
    // at[k * buckets + b]: chunk k's next entry in bucket b.
    std::vector<uint32_t> at(std::size_t{chunks} * buckets, 0);
    const auto stopAt = [&](uint64_t start) {
        return [&watch, start](uint64_t done) { return watch.Reached(start + done); };
    };
    // Every record's entry, taken chunk by chunk, to `each`; false when stopped.
    const auto eachEntry = [&](const auto& each) {
        return RunCrew(
            chunks,
            [&](uint32_t k, Tally& tally) {
                Entry e;
                uint32_t* chunkAt = at.data() + std::size_t{k} * buckets;
                for (uint32_t n = chunkStart(k); n < chunkStart(k + 1); ++n) {
                    TakeKeyBytes(order, record(n), 0, e);
                    e.record = n;
                    each(chunkAt[bucketOf(e)], e);
                    tally.WorkOrThrow();
                }
            },
            stopAt(watch.Done()));
    };
    // First the counts, then the entries where their chunk's share of their
    // bucket begins.
    if (!eachEntry([](uint32_t& count, const Entry&) { ++count; })) return false;
    std::vector<uint32_t> bucketStart(buckets + 1);
    uint32_t sum = 0;
    for (uint32_t b = 0; b < buckets; ++b) {
        bucketStart[b] = sum;
        for (uint32_t k = 0; k < chunks; ++k) {
            const uint32_t n = at[std::size_t{k} * buckets + b];
            at[std::size_t{k} * buckets + b] = sum;
            sum += n;
        }
    }
    bucketStart[buckets] = sum;
    if (!eachEntry([&](uint32_t& next, const Entry& e) { entries[next++] = e; })) return false;
    // The largest buckets first, so that no thread starts a large one last.
    std::vector<uint32_t> largest(buckets);
    for (uint32_t b = 0; b < buckets; ++b) largest[b] = b;
    std::sort(largest.begin(), largest.end(), [&](uint32_t a, uint32_t b) {
        return bucketStart[a + 1] - bucketStart[a] > bucketStart[b + 1] - bucketStart[b];
    });
    return RunCrew(
        buckets,
        [&](uint32_t t, Tally& tally) {
            const uint32_t b = largest[t];
            std::vector<bool> runs;
            SortEntries(c, order, base, entries + bucketStart[b],
                        bucketStart[b + 1] - bucketStart[b], runs, tally);
        },
        stopAt(watch.Done()));
}

template <std::size_t kSize>
void SwapBytes(uint8_t* a, uint8_t* b, std::size_t size) {
    uint8_t held[kSize];
    std::memcpy(held, a, kSize == 0 ? size : kSize);
    std::memcpy(a, b, kSize == 0 ? size : kSize);
    std::memcpy(b, held, kSize == 0 ? size : kSize);
}

// The catalog's records, of 38 bytes, move without a call of memcpy.
void SwapRecords(uint8_t* a, uint8_t* b, uint16_t size) {
    if (size == 38)
        SwapBytes<38>(a, b, size);
    else
        SwapBytes<kMaxRecordSize>(a, b, size);
}

// The records' places move with them: to[i] is where the record now in
// slot i (0-based) goes, and a span is `span` places from `lo` on.
struct Places {
    const MBAControl& c;
    uint8_t* base;
    uint32_t* to;
    uint32_t lo, span;  // span: a power of two, so that finding a span costs a shift
    unsigned shift = static_cast<unsigned>(std::countr_zero(span));

    uint32_t SpanOf(uint32_t slot) const { return (to[slot] - lo) >> shift; }
    void Swap(uint32_t i, uint32_t j) const {
        SwapRecords(base + std::size_t{i} * c.recordSize, base + std::size_t{j} * c.recordSize,
                    c.recordSize);
        std::swap(to[i], to[j]);
    }
};

// Moves every record to its span, in one sweep: slots head[s]..end[s]-1
// are those of span s still to be filled, and together they hold the
// records not yet in their spans. A record goes to the next slot of its
// span whose record is not at home, and the one it displaces goes on.
void Deal(const Places& p, uint32_t* head, const uint32_t* end, uint32_t spans) {
    for (uint32_t s = 0; s < spans; ++s) {
        for (; head[s] < end[s]; ++head[s]) {
            const uint32_t i = head[s];
            for (uint32_t t = p.SpanOf(i); t != s; t = p.SpanOf(i)) {
                while (p.SpanOf(head[t]) == t) ++head[t];
                p.Swap(i, head[t]++);
            }
        }
    }
}

// The records of slots lo..hi-1, whose places lie there too, to their
// spans, with room for a head and an end for each span.
void DealToSpans(const Places& p, uint32_t hi, uint32_t* head, uint32_t* end) {
    const uint32_t spans = (hi - p.lo + p.span - 1) / p.span;
    for (uint32_t s = 0; s < spans; ++s) {
        head[s] = p.lo + s * p.span;
        end[s] = std::min(hi, head[s] + p.span);
    }
    Deal(p, head, end, spans);
}

// Records of slots lo..hi-1 that are in their span of 4,096 to their own
// slots.
void PutInOrder(const Places& p, uint32_t lo, uint32_t hi) {
    for (uint32_t i = lo; i < hi; ++i)
        while (p.to[i] != i) p.Swap(i, p.to[i]);
}

// How far the records' moves have come, in units of work (a record looked
// at or moved) since they began, for the caller's watch; true: stop.
using MoveWatch = std::function<bool(uint64_t)>;

// The crew's jobs of one step of the moves, on `watch`: false when it said
// stop, the jobs having ended at their next report (every record stays whole
// and its place moves with it, so any step may end anywhere).
class MoveSteps {
  public:
    explicit MoveSteps(const MoveWatch& watch) : watch_(watch) {}
    bool Run(uint32_t tasks, const std::function<void(uint32_t, Tally&)>& job) {
        uint64_t done = 0;
        const uint64_t before = done_;
        const bool ran = RunCrew(
            tasks, job, [&](uint64_t d) { return watch_(before + d); }, &done);
        done_ += done;
        return ran;
    }

  private:
    const MoveWatch& watch_;
    uint64_t done_ = 0;
};

// The same for all `count` slots, on the crew: in rounds, every thread
// deals among its own stripe of every span's unfilled slots, and then each
// span's records found at home go to the front of its unfilled slots; the
// few left after some rounds are dealt as above. False when stopped.
bool DealToSpansOnCrew(const Places& p, uint32_t count, MoveSteps& steps) {
    const uint32_t spans = (count + p.span - 1) / p.span;
    const unsigned threads = CrewSize();
    std::vector<uint32_t> head(spans), end(spans);
    for (uint32_t s = 0; s < spans; ++s) {
        head[s] = s * p.span;
        end[s] = std::min(count, head[s] + p.span);
    }
    // Stripe t of span s: from[s * threads + t] to upTo[s * threads + t].
    std::vector<uint32_t> from(std::size_t{spans} * threads), upTo(from.size());
    for (unsigned round = 0; round < 6; ++round) {
        uint64_t left = 0;
        for (uint32_t s = 0; s < spans; ++s) left += end[s] - head[s];
        if (left < 65536) break;
        for (uint32_t s = 0; s < spans; ++s) {
            const uint64_t length = end[s] - head[s];
            for (unsigned t = 0; t < threads; ++t) {
                from[s * threads + t] = head[s] + static_cast<uint32_t>(length * t / threads);
                upTo[s * threads + t] = head[s] + static_cast<uint32_t>(length * (t + 1) / threads);
            }
        }
        if (!steps.Run(threads, [&](uint32_t t, Tally& tally) {
                for (uint32_t s = 0; s < spans; ++s) {
                    uint32_t& filled = from[s * threads + t];
                    for (uint32_t i = filled; i < upTo[s * threads + t]; ++i) {
                        uint32_t k = p.SpanOf(i);
                        while (k != s && from[k * threads + t] < upTo[k * threads + t]) {
                            p.Swap(i, from[k * threads + t]++);
                            k = p.SpanOf(i);
                        }
                        if (k == s) {
                            if (filled != i) p.Swap(i, filled);
                            ++filled;
                        }
                        tally.WorkOrThrow();
                    }
                }
            }))
            return false;
        if (!steps.Run(spans, [&](uint32_t s, Tally& tally) {
                uint32_t i = head[s], j = end[s];
                for (;;) {
                    while (i < j && p.SpanOf(i) == s) ++i;
                    while (i < j && p.SpanOf(j - 1) != s) --j;
                    if (i >= j) break;
                    p.Swap(i++, --j);
                    tally.WorkOrThrow();
                }
                head[s] = i;
            }))
            return false;
    }
    Deal(p, head.data(), end.data(), spans);
    return true;
}

// Where each record goes: to[i] is the new place (0-based) of the record
// in slot i (0-based), when slot j (1-based) is to receive the record in
// slot from[j - 1].
std::vector<uint32_t> PlacesOf(const uint32_t* from, uint32_t count) {
    std::vector<uint32_t> to(count);
    const uint32_t chunks = CrewSize() * 4;
    const auto chunkStart = [&](uint32_t k) {
        return static_cast<uint32_t>(uint64_t{k} * count / chunks);
    };
    RunCrew(
        chunks,
        [&](uint32_t k, Tally&) {
            for (uint32_t i = chunkStart(k); i < chunkStart(k + 1); ++i) to[from[i] - 1] = i;
        },
        [](uint64_t) { return false; });
    return to;
}

constexpr uint32_t kLargeSpans = 64, kSmallSpan = 4096;

// Puts the records in the block itself where to[] says, the record in slot
// i (0-based) going to slot to[i], to[] moving with them, from wherever
// they stand. The records first go to one of 33 to 64 spans, on the crew,
// then each span's records to spans of 4,096, and these are put in order
// within themselves in the processor's cache. `head` and `end` hold a
// number for each span of 4,096. False when `watch` said stop on the way:
// the records are then somewhere between, each whole, with its place
// beside it.
bool MoveToPlaces(const MBAControl& c, uint8_t* base, std::vector<uint32_t>& to, uint32_t* head,
                  uint32_t* end, const MoveWatch& watch) {
    const auto count = static_cast<uint32_t>(to.size());
    MoveSteps steps(watch);
    const uint32_t large =
        std::max(kSmallSpan, std::bit_ceil((count + kLargeSpans - 1) / kLargeSpans));
    if (!DealToSpansOnCrew(Places{c, base, to.data(), 0, large}, count, steps)) return false;
    return steps.Run((count + large - 1) / large, [&](uint32_t s, Tally& tally) {
        const uint32_t lo = s * large, hi = std::min(count, lo + large);
        const Places span{c, base, to.data(), lo, kSmallSpan};
        DealToSpans(span, hi, head + lo / kSmallSpan, end + lo / kSmallSpan);
        for (uint32_t i = lo; i < hi; i += kSmallSpan) {
            PutInOrder(span, i, std::min(hi, i + kSmallSpan));
            tally.WorkOrThrow(kSmallSpan);
        }
    });
}

// Puts the records in their new order in the block itself, slot j (1-based)
// receiving the record in slot from[j - 1]. The watch is called on the
// way, but a stop is not taken: putting the records back would cost a
// whole sweep more than ending the moves (these take some 0.1 to 0.35 s,
// by the machine's load, for 10 million catalog records on 15 processors).
Outcome PlaceInTheBlock(const MBAControl& c, uint8_t* base, const uint32_t* from, uint32_t count,
                        Watch& watch) {
    std::vector<uint32_t> to = PlacesOf(from, count);
    // Asked for before any record moves: with them the moves can always be
    // ended on this thread, without memory of their own.
    const uint32_t smallSpans = (count + kSmallSpan - 1) / kSmallSpan;
    std::vector<uint32_t> head(smallSpans), end(smallSpans);
    // About one unit for each record in each of the two sweeps.
    watch.Left(2 * uint64_t{count});
    watch.Unstoppable();
    const uint64_t start = watch.Done();
    try {
        MoveToPlaces(c, base, to, head.data(), end.data(),
                     [&](uint64_t done) { return watch.Reached(start + done); });
    } catch (const std::bad_alloc&) {
        // The crew's own memory was refused on the way: the moves end on
        // this thread.
        const Places spans{c, base, to.data(), 0, kSmallSpan};
        DealToSpans(spans, count, head.data(), end.data());
        PutInOrder(spans, 0, count);
    }
    return Outcome::Placed;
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
    const bool withCrew = added >= kCrewFrom && CrewSize() > 1;
    // On the crew the sort's share is counted generously, so that the moves
    // at the end are the last work reported (Watch::Left).
    watch.Expect((withCrew ? 3 : 1) * uint64_t{added} + (withCrew ? 2 : 1) * SortWork(added) +
                 uint64_t{first - 1} + (withCrew ? 2 : 1) * uint64_t{count} +
                 ((c.flags & MBA_NODUPS) != 0 ? SortWork(added) : 0));
    if (withCrew && first == 1 && (c.flags & MBA_NODUPS) == 0) {
        // Records that stand in order already (each not less than the one
        // before it), as the duplicate finder's do, stay where they are, as
        // inserting them one by one leaves them.
        std::atomic<bool> disorder{false};
        const uint32_t chunks = CrewSize() * 4;
        if (!RunCrew(
                chunks,
                [&](uint32_t k, Tally& tally) {
                    const auto end = static_cast<uint32_t>(uint64_t{k + 1} * count / chunks) + 1;
                    for (uint32_t n = std::max<uint32_t>(
                             2, static_cast<uint32_t>(uint64_t{k} * count / chunks) + 1);
                         n < end && !disorder.load(std::memory_order_relaxed); ++n) {
                        if (CompareOnKeys(c, record(n), true, record(n - 1)) < 0) disorder = true;
                        tally.WorkOrThrow();
                    }
                },
                [&](uint64_t done) { return watch.Reached(done); }))
            return Outcome::Stopped;
        if (!disorder) {
            kept = count;
            return Outcome::Placed;
        }
    }
    // One buffer serves the sort entries and then, 4 bytes a record, the
    // record numbers in their new order: a record's number is written only
    // where entries already read lay, and the buffer then shrinks to them.
    Buffer buffer(static_cast<unsigned char*>(std::malloc(std::size_t{added} * sizeof(Entry))));
    if (!buffer) return Outcome::NoMemory;
    auto* entries = reinterpret_cast<Entry*>(buffer.get());
    std::vector<bool> runs;
    try {
        if (withCrew) {
            if (!SortEntriesWithCrew(c, order, base, first, added, entries, watch))
                return Outcome::Stopped;
        } else {
            for (uint32_t i = 0; i < added; ++i) {
                TakeKeyBytes(order, record(first + i), 0, entries[i]);
                entries[i].record = first + i;
                if (watch.Work()) return Outcome::Stopped;
            }
            SortEntries(c, order, base, entries, added, runs, watch);
        }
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
    if (void* smaller = std::realloc(buffer.get(), std::size_t{added} * sizeof(uint32_t))) {
        (void)buffer.release();
        buffer.reset(static_cast<unsigned char*>(smaller));
        sorted = reinterpret_cast<uint32_t*>(smaller);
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
        // On the crew the array and two numbers a record are the most held
        // from here on.
        if (withCrew) return PlaceInTheBlock(c, base, from, count, watch);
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
