#include "arklist/engine/read_ahead.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "arklist/engine/common.h"
#include "arklist/engine/file_source.h"
#include "arklist/platform/directory.h"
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
constexpr size_t kMaxHeldBytes = size_t{64} << 20;
constexpr size_t kListedAtOnce = 8;

// One archive the listing found, from its listing to its taking.
struct Entry {
    enum class State { Listed, Reading, Read, Failed };
    std::string dir, name;
    State state = State::Listed;
    bool queued = true;  // still in the queue: its scan's bytes count as held
    std::shared_ptr<const ArchiveScan> scan;
};

}  // namespace

// What the threads and the walk share; every member under `lock`.
struct ReadAhead::Shared {
    std::mutex lock;
    // Each waiter has its own signal, so that a change wakes only who may
    // go on: a reader when an archive is listed, the listing when the walk
    // made room, the walk when an archive is listed or read or a directory
    // is done. A stop wakes all.
    std::condition_variable work, room, progress;
    // Archives listed and not yet taken, in the walk's order.
    std::deque<std::shared_ptr<Entry>> queue;
    size_t window = 0;
    // The bytes of the scans read and not yet taken.
    size_t heldBytes = 0;
    // The listing waits for the walk to take half the window.
    bool listerWaits = false;
    // The archive the walk waits to be read; nullptr while it waits for
    // none (or for the listing).
    const Entry* walkWaits = nullptr;
    // Directories the listing will list or has listed, and those whose own
    // entries it has finished (their subdirectories are then in `entered`).
    std::set<std::string> entered;
    std::set<std::string> done;
    bool listed = false;
    bool stopping = false;
    std::vector<std::thread> threads;

    // Adds the archives `names` of `dir`, waiting for room in the window
    // as needed; false when stopping. A full window waits until the walk
    // has taken half of it, so that the listing and the walk wake each
    // other once in many archives, not at every one.
    bool Add(const std::string& dir, const std::vector<std::string>& names) {
        std::unique_lock<std::mutex> hold(lock);
        for (const std::string& name : names) {
            if (queue.size() >= window) {
                listerWaits = true;
                room.wait(hold, [&] { return stopping || queue.size() <= window / 2; });
                listerWaits = false;
            }
            if (stopping) return false;
            auto e = std::make_shared<Entry>();
            e->dir = dir;
            e->name = name;
            queue.push_back(std::move(e));
            work.notify_one();
        }
        if (walkWaits == nullptr) progress.notify_one();  // the walk may wait for the listing
        return true;
    }

    // Takes the first n archives out of the queue.
    void DropFront(size_t n) {
        const bool readersHeld = heldBytes >= kMaxHeldBytes;
        for (size_t i = 0; i < n; ++i) {
            Entry& e = *queue.front();
            if (e.state == Entry::State::Read) heldBytes -= e.scan->records.size();
            e.queued = false;
            queue.pop_front();
        }
        if (readersHeld && heldBytes < kMaxHeldBytes) work.notify_all();
        if (listerWaits && queue.size() <= window / 2) room.notify_one();
    }

    bool AddListed(const std::string& dir, std::vector<std::string>& archives) {
        const bool going = archives.empty() || Add(dir, archives);
        archives.clear();
        return going;
    }

    bool Stopping() {
        std::lock_guard<std::mutex> hold(lock);
        return stopping;
    }

    // The walk of SearchDirectory, without its labels, yields and questions:
    // whatever cannot be listed or told apart is passed by.
    void List(const std::string& path) {
        std::vector<std::string> names;
        try {
            names = platform::ListDirectory(path, platform::ATTR_DIRECTORY);
        } catch (const platform::RuntimeError&) {
            Finished(path, {});
            return;
        }
        std::vector<std::string> subdirectories, archives;
        for (const std::string& name : names) {
            if (name == "." || name == "..") continue;
            int16_t attributes;
            try {
                attributes = platform::GetDirectoryAttr(path + name);
            } catch (const platform::RuntimeError&) {
                continue;
            }
            if (attributes == platform::ATTR_DIRECTORY) {
                subdirectories.push_back(name);
            } else if ((attributes & platform::ATTR_DIRECTORY) == 0 && IsArchiveName(name)) {
                // A few at a time: one lock for several, and still early
                // enough for the readers in a directory of thousands.
                archives.push_back(name);
                if (archives.size() == kListedAtOnce && !AddListed(path, archives)) return;
            }
        }
        if (!AddListed(path, archives)) return;
        Finished(path, subdirectories);
        for (const std::string& sub : subdirectories) {
            if (Stopping()) return;
            List(path + sub + "/");
        }
    }

    void Finished(const std::string& path, const std::vector<std::string>& subdirectories) {
        std::lock_guard<std::mutex> hold(lock);
        for (const std::string& sub : subdirectories) entered.insert(path + sub + "/");
        done.insert(path);
        progress.notify_one();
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

    void Lister(const std::vector<std::string>& roots) {
        for (const std::string& root : roots) {
            if (Stopping()) break;
            List(root);
        }
        std::lock_guard<std::mutex> hold(lock);
        listed = true;
        progress.notify_one();
    }

    // The first archive listed and not yet being read; nullptr when none,
    // or when the scans read and not yet taken hold kMaxHeldBytes (a few
    // huge archives) and it is not the one the walk waits for.
    std::shared_ptr<Entry> NextToRead() {
        for (const std::shared_ptr<Entry>& e : queue) {
            if (e->state != Entry::State::Listed) continue;
            if (heldBytes >= kMaxHeldBytes && e != queue.front()) return nullptr;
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
            std::shared_ptr<const ArchiveScan> scan;
            try {
                FileSource source(e->dir + e->name);
                scan = std::make_shared<const ArchiveScan>(ScanArchive(source));
            } catch (...) {
                // The walk reads the archive itself, and its error path asks
                // the user what to do, as it would have without reading ahead.
            }
            std::lock_guard<std::mutex> hold(lock);
            e->scan = std::move(scan);
            e->state = e->scan ? Entry::State::Read : Entry::State::Failed;
            if (e->scan && e->queued) heldBytes += e->scan->records.size();
            if (walkWaits == e.get()) progress.notify_one();
        }
    }
};

ReadAhead::ReadAhead(std::vector<std::string> roots, int readers)
    : shared_(std::make_shared<Shared>()) {
    readers = std::max(readers, 1);
    shared_->window = std::max<size_t>(32, 8 * static_cast<size_t>(readers));
    // Before any thread runs, so that the walk's first Take knows the roots
    // are still to be listed.
    shared_->entered.insert(roots.begin(), roots.end());
    Shared* s = shared_.get();
    s->threads.emplace_back([s, roots = std::move(roots)] { s->Lister(roots); });
    for (int i = 0; i < readers; ++i) s->threads.emplace_back([s] { s->Reader(); });
}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->stopping = true;
        shared_->work.notify_all();
        shared_->room.notify_all();
        shared_->progress.notify_all();
    }
    for (std::thread& t : shared_->threads) t.join();
}

std::shared_ptr<const ArchiveScan> ReadAhead::Take(const std::string& dir, const std::string& name,
                                                   const std::function<void()>& whileWaiting) {
    Shared& s = *shared_;
    std::unique_lock<std::mutex> hold(s.lock);
    // Waits a slice for any change, letting the caller yield meanwhile.
    auto waitSlice = [&] {
        s.progress.wait_for(hold, kWaitSlice);
        hold.unlock();
        whileWaiting();
        hold.lock();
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
            while (e->state == Entry::State::Listed || e->state == Entry::State::Reading) {
                waitSlice();
            }
            s.walkWaits = nullptr;
            s.DropFront(1);
            return e->state == Entry::State::Read ? e->scan : nullptr;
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
        waitSlice();  // the walk is ahead of the listing
    }
}
