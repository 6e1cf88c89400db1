#include "arklist/engine/zip/read_ahead.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/search/search_directory.h"
#include "arklist/engine/zip/file_source.h"
#include "arklist/platform/device_reads.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/large_blocks.h"
#include "arklist/platform/runtime_error.h"

int16_t DefaultReadAhead() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int16_t>(std::clamp<unsigned>(cores, 1, kDefaultMaxReadAhead));
}

int16_t ReadAheadOfSetting(const std::string& text) {
    if (text.empty() || text.size() > 4) return DefaultReadAhead();
    int value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return DefaultReadAhead();
        value = value * 10 + (c - '0');
    }
    if (value < 1) return DefaultReadAhead();
    return static_cast<int16_t>(std::min<int>(value, kMaxReadAhead));
}

namespace {

constexpr auto kWaitSlice = std::chrono::milliseconds(1);
constexpr size_t kListedAtOnce = 8;

// Reading an archive on a thread of its own costs the hand-over (wake-ups,
// the lock, the scan built on one processor and committed on another) and
// the listing ahead, which states every entry a second time: it pays only
// where the walk would wait for its reads. On a warm cache an archive of a
// hundred members costs the walk about 12 microseconds to read, and a
// large directory costs the processor as much on any thread (and, read
// from the device, hardly more: the kernel reads a large file ahead). The
// walk suspects a wait when its reads take kWorthAThread on average (a
// cold cache takes a hundred microseconds and more per archive), and
// starts the threads when it spent less than half of the time since the
// last check on the processor.
constexpr auto kWorthAThread = std::chrono::microseconds(40);
// One read moves the averages by 1/16, and a walk's read counts as four
// times kWorthAThread at most: one slow read among quick ones (a page
// fault, the machine busy) does not raise a suspicion alone, a run of slow
// ones (the first archives of a cold folder) does at once.
constexpr int kAverageShift = 4;
constexpr auto kCountedAtMost = 4 * kWorthAThread;
// The threads' own reads take longer than the walk's when they run side by
// side on a busy machine, whether they help or not: each tells instead
// whether it read from the device and waited longer than it worked, or
// waited kLongWait in all (a network disk). They stop when fewer than one
// read in kStopBelow did.
constexpr auto kLongWait = std::chrono::milliseconds(1);
constexpr uint32_t kShareOne = 1 << 16;
constexpr uint32_t kStopBelow = 8;

// The threads of every read-ahead, those stopped included, until they end.
struct RunningThreads {
    std::mutex lock;
    std::condition_variable ended;
    size_t count = 0;
};

RunningThreads& Running() {
    // Never destroyed: a thread may still be reading when the program ends.
    static RunningThreads* const running = new RunningThreads;
    return *running;
}

// Thrown to a reader's scan that is no longer wanted.
struct Abandoned {};

// One archive the listing found, from its listing to its taking.
struct Entry {
    enum class State { Listed, Reading, Read, Failed };
    std::string dir, name;
    State state = State::Listed;
    bool queued = true;  // still in the queue: its scan's bytes count as held
    size_t bytes = 0;    // what its scan takes, read or being read
    std::shared_ptr<const ArchiveScan> scan;
};

}  // namespace

// What the threads and the walk share; every member under `lock`, but for
// `reading` (below) and what does not change once the threads run.
struct ReadAhead::Shared {
    explicit Shared(const ReadAheadOptions& options)
        : maxHeldBytes(options.maxBytes),
          onlyWhenSlow(options.onlyWhenSlow),
          hidden(options.hidden),
          passBy(options.passBy),
          reading(!options.onlyWhenSlow) {}

    std::mutex lock;
    // Each waiter has its own signal, so that a change wakes only who may
    // go on: a reader when an archive is listed, the listing when the walk
    // made room, the walk when an archive is listed or read or a directory
    // is done, a scan that waits for bytes when the walk took some. A stop
    // wakes all.
    std::condition_variable work, room, progress, bytesFreed;
    // Archives listed and not yet taken, in the walk's order.
    std::deque<std::shared_ptr<Entry>> queue;
    size_t window = 0;
    // The bytes of the scans read or being read and not yet taken, and of
    // the one the walk took last (walkHolds of them), which it commits
    // until its next Take.
    const size_t maxHeldBytes;
    size_t heldBytes = 0;
    size_t walkHolds = 0;
    size_t scansWaitingForBytes = 0;
    // The listing waits for the walk to take half the window.
    bool listerWaits = false;
    // The archive the walk waits to be read; nullptr while it waits for
    // none (or for the listing).
    const Entry* walkWaits = nullptr;
    // Directories the listing will list or has listed, and those whose own
    // entries it has finished (their subdirectories are then in `entered`).
    std::set<std::string> entered;
    std::set<std::string> done;
    bool listed = true;  // no listing runs, or the one that runs has ended
    bool stopping = false;
    // The roots of the search, and the listing that runs now: a listing
    // whose generation has passed ends at its next step.
    std::vector<std::string> roots;
    uint64_t generation = 0;
    // The reading threads, started with the first listing: a search that
    // never needs them does not pay for them.
    int readers = 0;
    bool readersStarted = false;
    // The readers read from the time the walk's reads take kWorthAThread on
    // average until fewer of their own reads than one in kStopBelow wait for
    // the device (slowShare, of kShareOne). While they do not read, the
    // queue is empty and only the walk touches walkAverage, so that its
    // steps need not take the lock; `reading` changes under it.
    const bool onlyWhenSlow;
    const bool hidden;
    const std::function<bool(const std::string& dir, const std::string& name)> passBy;
    std::chrono::nanoseconds walkAverage{0};
    uint32_t slowShare = 0;
    std::atomic<bool> reading;
    // The walk's thread's processor time at the last check; stale once the
    // readers stop, since the walk's waits for them do not count.
    struct WalkCheck {
        std::chrono::nanoseconds processor{0};
        std::chrono::steady_clock::time_point at{};
    } walkCheck;
    std::atomic<bool> walkCheckStale{true};

    // Adds the archives `names` of `dir`, waiting for room in the window
    // as needed; false when the listing has ended. A full window waits until the walk
    // has taken half of it, so that the listing and the walk wake each
    // other once in many archives, not at every one.
    bool Add(uint64_t listing, const std::string& dir, const std::vector<std::string>& names) {
        std::unique_lock<std::mutex> hold(lock);
        for (const std::string& name : names) {
            if (Ended(listing)) return false;
            if (queue.size() >= window) {
                listerWaits = true;
                room.wait(hold, [&] { return Ended(listing) || queue.size() <= window / 2; });
                listerWaits = false;
            }
            if (Ended(listing)) return false;
            auto e = std::make_shared<Entry>();
            e->dir = dir;
            e->name = name;
            queue.push_back(std::move(e));
            if (reading) work.notify_one();
        }
        if (walkWaits == nullptr) progress.notify_one();  // the walk may wait for the listing
        return true;
    }

    // Takes the first n archives out of the queue; a scan still being read
    // among them is abandoned at its next growth.
    void DropFront(size_t n) {
        size_t freed = 0;
        for (size_t i = 0; i < n; ++i) {
            Entry& e = *queue.front();
            freed += e.bytes;
            e.bytes = 0;
            e.queued = false;
            queue.pop_front();
        }
        Release(freed);
        if (listerWaits && queue.size() <= window / 2) room.notify_one();
    }

    // `bytes` of scans are no longer held.
    void Release(size_t bytes) {
        if (bytes == 0) return;
        const bool readersHeld = heldBytes >= maxHeldBytes;
        heldBytes -= bytes;
        if (readersHeld && heldBytes < maxHeldBytes) work.notify_all();
        if (scansWaitingForBytes > 0) bytesFreed.notify_all();
    }

    // The scan of `e` is to take `bytes`: waits until the scans held leave
    // room for them, unless it is the scan the walk takes next (which may
    // pass the bound alone, as the walk's own read of it would hold it all).
    // Throws Abandoned when the walk has passed the archive by, or on a stop.
    void Grow(Entry& e, size_t bytes) {
        std::unique_lock<std::mutex> hold(lock);
        const auto mayGrow = [&] {
            return stopping || !e.queued || queue.front().get() == &e ||
                   heldBytes - e.bytes + bytes <= maxHeldBytes;
        };
        if (!mayGrow()) {
            ++scansWaitingForBytes;
            bytesFreed.wait(hold, mayGrow);
            --scansWaitingForBytes;
        }
        if (stopping || !e.queued) throw Abandoned{};
        heldBytes = heldBytes - e.bytes + bytes;
        e.bytes = bytes;
    }

    // One more read of the walk's, while the readers do not read (on the
    // walk's thread, without the lock); true when they are to start.
    bool WalkTimed(std::chrono::steady_clock::duration took) {
        if (walkCheckStale) {
            walkCheckStale = false;
            walkAverage = std::chrono::nanoseconds(0);
            WalkWaited();
        }
        const auto ns = std::min<std::chrono::nanoseconds>(took, kCountedAtMost);
        walkAverage += (ns - walkAverage) / (1 << kAverageShift);
        if (walkAverage < kWorthAThread) return false;
        walkAverage = std::chrono::nanoseconds(0);
        return WalkWaited();
    }

    // Whether the walk waited since the last check.
    bool WalkWaited() {
        const WalkCheck now{platform::CpuTimeOfThisThread(), std::chrono::steady_clock::now()};
        const bool waited = now.at - walkCheck.at > 2 * (now.processor - walkCheck.processor);
        walkCheck = now;
        return waited;
    }

    void StartReading() {
        reading = true;
        slowShare = kShareOne;
    }

    // One more read of a reader's, while they read.
    void ReaderTimed(bool slow) {
        const int64_t sample = slow ? kShareOne : 0;
        slowShare = static_cast<uint32_t>(slowShare + (sample - slowShare) / (1 << kAverageShift));
        if (slowShare >= kShareOne / kStopBelow) return;
        // The listing would only cost the walk's processor time now: it
        // ends, and the next one starts from where the walk is then.
        walkCheckStale = true;
        reading = false;
        EndListing();
    }

    void EndListing() {
        ++generation;
        DropFront(queue.size());
        entered.clear();
        done.clear();
        listed = true;
        room.notify_all();
    }

    // A listing's steps end once it is no longer the one that runs.
    bool Ended(uint64_t listing) const { return stopping || listing != generation; }

    bool AddListed(uint64_t listing, const std::string& dir, std::vector<std::string>& archives) {
        const bool going = archives.empty() || Add(listing, dir, archives);
        archives.clear();
        return going;
    }

    bool Going(uint64_t listing) {
        std::lock_guard<std::mutex> hold(lock);
        return !Ended(listing);
    }

    // Where a listing of a directory starts: at its first entry, after one
    // of its archives (the rest of its archives, then all its
    // subdirectories), or after one of its subdirectories (the later
    // subdirectories alone).
    enum class From { First, AfterArchive, AfterSubdirectory };

    // The walk of SearchDirectory, without its labels, yields and questions:
    // whatever cannot be listed or told apart is passed by. False when the
    // listing has ended.
    bool List(uint64_t listing, const std::string& path, From from = From::First,
              const std::string& after = {}) {
        std::vector<std::string> names;
        try {
            names = platform::ListDirectory(path, SearchListingAttributes(hidden));
        } catch (const platform::RuntimeError&) {
            Finished(listing, path, {});
            return true;
        }
        bool passed = from == From::First;
        std::vector<std::string> subdirectories, archives;
        for (const std::string& name : names) {
            if (name == "." || name == "..") continue;
            int16_t attributes;
            try {
                attributes = SearchedAttributes(platform::GetDirectoryAttr(path + name), hidden);
            } catch (const platform::RuntimeError&) {
                continue;
            }
            if (attributes == platform::ATTR_DIRECTORY) {
                if (from != From::AfterSubdirectory || passed) subdirectories.push_back(name);
                if (from == From::AfterSubdirectory && name == after) passed = true;
            } else if ((attributes & platform::ATTR_DIRECTORY) == 0 && IsArchiveName(name)) {
                if (from == From::AfterArchive && name == after) passed = true;
                if (from == From::AfterSubdirectory || !passed || name == after) continue;
                if (passBy && passBy(path, name)) continue;
                // A few at a time: one lock for several, and still early
                // enough for the readers in a directory of thousands.
                archives.push_back(name);
                if (archives.size() == kListedAtOnce && !AddListed(listing, path, archives)) {
                    return false;
                }
            }
        }
        if (!AddListed(listing, path, archives)) return false;
        Finished(listing, path, subdirectories);
        for (const std::string& sub : subdirectories) {
            if (!Going(listing) || !List(listing, path + sub + "/")) return false;
        }
        return true;
    }

    void Finished(uint64_t listing, const std::string& path,
                  const std::vector<std::string>& subdirectories) {
        std::lock_guard<std::mutex> hold(lock);
        if (Ended(listing)) return;
        for (const std::string& sub : subdirectories) entered.insert(path + sub + "/");
        done.insert(path);
        progress.notify_one();
    }

    // Lists what the search has left after the archive `name` of `dir` (or,
    // with an empty dir, all of it): the rest of dir, the later
    // subdirectories of each directory above it, then the later roots.
    void Lister(uint64_t listing, size_t root, const std::string& dir, const std::string& name) {
        bool going = true;
        if (root < roots.size() && !dir.empty()) {
            going = List(listing, dir, From::AfterArchive, name);
            for (std::string below = dir; going && below.size() > roots[root].size();) {
                const size_t slash = below.rfind('/', below.size() - 2);
                const std::string above = below.substr(0, slash + 1);
                const std::string child = below.substr(slash + 1, below.size() - slash - 2);
                going = List(listing, above, From::AfterSubdirectory, child);
                below = above;
            }
            ++root;
        }
        for (; going && root < roots.size(); ++root)
            going = Going(listing) && List(listing, roots[root]);
        std::lock_guard<std::mutex> hold(lock);
        if (Ended(listing)) return;
        listed = true;
        progress.notify_one();
    }

    // The first root that `dir` lies in; roots.size() when none.
    size_t RootOf(const std::string& dir) const {
        const auto under = [&](const std::string& r) { return dir.rfind(r, 0) == 0; };
        return static_cast<size_t>(std::find_if(roots.begin(), roots.end(), under) - roots.begin());
    }

    // Runs `body` on a thread of its own that keeps what it shares and
    // counts itself out as it ends: the read-ahead may be gone long before
    // a slow read returns.
    static void Run(const std::shared_ptr<Shared>& self, std::function<void(Shared&)> body) {
        RunningThreads& running = Running();
        {
            std::lock_guard<std::mutex> hold(running.lock);
            ++running.count;
        }
        std::thread([self, body = std::move(body), &running] {
            body(*self);
            std::lock_guard<std::mutex> hold(running.lock);
            --running.count;
            running.ended.notify_all();
        }).detach();
    }

    // Starts a listing after the archive `name` of `dir` (from the first
    // root with an empty dir); the caller holds the lock. The directories
    // it is still to list are known before it runs, so that the walk's next
    // Take waits for it.
    static void StartListing(const std::shared_ptr<Shared>& self, const std::string& dir,
                             const std::string& name) {
        Shared& s = *self;
        const uint64_t listing = ++s.generation;
        s.entered.clear();
        s.done.clear();
        s.listed = false;
        const size_t root = dir.empty() ? 0 : s.RootOf(dir);
        size_t later = root;
        if (root < s.roots.size() && !dir.empty()) {
            for (std::string d = dir; d.size() >= s.roots[root].size();) {
                s.entered.insert(d);
                if (d.size() <= 1) break;
                d = d.substr(0, d.rfind('/', d.size() - 2) + 1);
            }
            ++later;
        }
        s.entered.insert(s.roots.begin() + static_cast<std::ptrdiff_t>(later), s.roots.end());
        Run(self, [listing, root, dir, name](Shared& shared) {
            shared.Lister(listing, root, dir, name);
        });
        if (s.readersStarted) return;
        s.readersStarted = true;
        // The scans' buffers are made on the readers' threads and freed on
        // the walk's: without this they stay in the readers' arenas.
        platform::MapLargeBlocksApart();
        for (int i = 0; i < s.readers; ++i) Run(self, [](Shared& shared) { shared.Reader(); });
    }

    // Whether the listing may still list archives of `dir` (ending in "/").
    bool MayStillList(const std::string& dir) const {
        if (done.count(dir)) return false;
        if (entered.count(dir)) return true;
        // Not among the directories to list: it may still become one while
        // a directory above it waits to be listed.
        const size_t slash = dir.size() > 1 ? dir.rfind('/', dir.size() - 2) : std::string::npos;
        if (slash == std::string::npos) return false;
        return MayStillList(dir.substr(0, slash + 1));
    }

    // The first archive listed and not yet being read; nullptr when none,
    // when the readers do not read, or when the scans held take
    // maxHeldBytes and it is not the one the walk takes next.
    std::shared_ptr<Entry> NextToRead() {
        if (!reading) return nullptr;
        for (const std::shared_ptr<Entry>& e : queue) {
            if (e->state != Entry::State::Listed) continue;
            if (heldBytes >= maxHeldBytes && e != queue.front()) return nullptr;
            return e;
        }
        return nullptr;
    }

    void Reader() {
        for (;;) {
            std::shared_ptr<Entry> e;
            {
                std::unique_lock<std::mutex> hold(lock);
                work.wait(hold, [&] { return stopping || (e = NextToRead()) != nullptr; });
                if (stopping) return;
                e->state = Entry::State::Reading;
            }
            const uint64_t deviceReads = platform::DeviceReadsOfThisThread();
            const auto processor = platform::CpuTimeOfThisThread();
            const auto start = std::chrono::steady_clock::now();
            std::shared_ptr<const ArchiveScan> scan;
            bool abandoned = false;
            try {
                FileSource source(e->dir + e->name);
                scan = std::make_shared<const ArchiveScan>(
                    ScanArchive(source, [&](size_t bytes) { Grow(*e, bytes); }));
            } catch (const Abandoned&) {
                abandoned = true;
            } catch (...) {
                // The walk reads the archive itself, and its error path asks
                // the user what to do, as it would have without reading ahead.
            }
            const auto worked = platform::CpuTimeOfThisThread() - processor;
            const auto waited = (std::chrono::steady_clock::now() - start) - worked;
            const bool slow =
                waited >= kLongWait ||
                (waited > worked && platform::DeviceReadsOfThisThread() > deviceReads);
            std::lock_guard<std::mutex> hold(lock);
            // Queued archives exist only while the readers read.
            if (!abandoned && e->queued && onlyWhenSlow) ReaderTimed(slow);
            e->scan = std::move(scan);
            e->state = e->scan ? Entry::State::Read : Entry::State::Failed;
            if (e->queued) {
                heldBytes -= e->bytes;
                e->bytes = e->scan ? ScanBytes(*e->scan) : 0;
                heldBytes += e->bytes;
            } else {
                e->scan.reset();
            }
            if (walkWaits == e.get()) progress.notify_one();
        }
    }
};

ReadAhead::ReadAhead(std::vector<std::string> roots, int readers, ReadAheadOptions options)
    : shared_(std::make_shared<Shared>(options)) {
    shared_->readers = std::max(readers, 1);
    shared_->window = std::max<size_t>(32, 8 * static_cast<size_t>(shared_->readers));
    shared_->roots = std::move(roots);
    std::lock_guard<std::mutex> hold(shared_->lock);
    if (shared_->reading) Shared::StartListing(shared_, "", "");
}

ReadAhead::~ReadAhead() {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->stopping = true;
    shared_->DropFront(shared_->queue.size());
    shared_->work.notify_all();
    shared_->room.notify_all();
    shared_->progress.notify_all();
    shared_->bytesFreed.notify_all();
}

void ReadAhead::WaitForStoppedThreads() {
    RunningThreads& running = Running();
    std::unique_lock<std::mutex> hold(running.lock);
    running.ended.wait(hold, [&] { return running.count == 0; });
}

void ReadAhead::ReadByTheWalk(const std::string& dir, const std::string& name,
                              std::chrono::steady_clock::duration took) {
    Shared& s = *shared_;
    // While the readers read, the walk reads only what the listing did not
    // find or a reader could not read: that tells nothing of the cache.
    if (!s.onlyWhenSlow || s.reading || !s.WalkTimed(took)) return;
    std::lock_guard<std::mutex> hold(s.lock);
    s.StartReading();
    Shared::StartListing(shared_, dir, name);
}

std::shared_ptr<const ArchiveScan> ReadAhead::Take(const std::string& dir, const std::string& name,
                                                   const std::function<bool()>& waiting) {
    Shared& s = *shared_;
    if (!s.reading) return nullptr;  // nothing is listed
    std::unique_lock<std::mutex> hold(s.lock);
    s.Release(s.walkHolds);
    s.walkHolds = 0;
    // Waits a slice for any change, letting the caller yield meanwhile;
    // false when the caller ends the wait.
    auto waitSlice = [&] {
        s.progress.wait_for(hold, kWaitSlice);
        hold.unlock();
        const bool going = waiting();
        hold.lock();
        return going;
    };
    for (;;) {
        const auto it = std::find_if(s.queue.begin(), s.queue.end(), [&](const auto& e) {
            return e->name == name && e->dir == dir;
        });
        if (it != s.queue.end()) {
            const std::shared_ptr<Entry> e = *it;
            // Kept listed until it is read, so that a reader still takes it.
            s.DropFront(static_cast<size_t>(it - s.queue.begin()));
            s.walkWaits = e.get();
            bool going = true;
            // Until it is read, or dropped when the readers stop reading.
            while (going && e->queued &&
                   (e->state == Entry::State::Listed || e->state == Entry::State::Reading)) {
                going = waitSlice();
            }
            s.walkWaits = nullptr;
            const bool given = going && e->state == Entry::State::Read && e->scan;
            const size_t bytes = given ? e->bytes : 0;
            // Still the first unless the readers stopped reading meanwhile.
            if (e->queued) s.DropFront(1);
            s.heldBytes += bytes;
            s.walkHolds = bytes;
            return given ? e->scan : nullptr;
        }
        // Not listed (yet). The listing has passed the archive by, or will
        // never come to its directory: the walk found what the listing did
        // not (a file made since, an error that went away).
        if (s.listed || !s.MayStillList(dir)) return nullptr;
        if (s.listerWaits) {
            // The listing waits for room before it has come to this archive:
            // all it holds lies before it, in directories the walk has left.
            s.DropFront(s.queue.size());
        }
        if (!waitSlice()) return nullptr;  // the walk is ahead of the listing
    }
}
