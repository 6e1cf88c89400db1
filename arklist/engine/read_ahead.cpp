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

// One archive the listing found, from its listing to its taking.
struct Entry {
    enum class State { Listed, Reading, Read, Failed };
    std::string dir, name;
    State state = State::Listed;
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
    // Directories the listing will list or has listed, and those whose own
    // entries it has finished (their subdirectories are then in `entered`).
    std::set<std::string> entered;
    std::set<std::string> done;
    bool listed = false;
    bool stopping = false;
    std::vector<std::thread> threads;

    // Waits for room in the window; false when stopping.
    bool Add(const std::string& dir, const std::string& name) {
        std::unique_lock<std::mutex> hold(lock);
        room.wait(hold, [&] { return stopping || queue.size() < window; });
        if (stopping) return false;
        auto e = std::make_shared<Entry>();
        e->dir = dir;
        e->name = name;
        queue.push_back(std::move(e));
        work.notify_one();
        progress.notify_one();
        return true;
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
        std::vector<std::string> subdirectories;
        for (const std::string& name : names) {
            if (name == "." || name == "..") continue;
            int16_t attributes;
            try {
                attributes = platform::GetAttr(path + name);
            } catch (const platform::RuntimeError&) {
                continue;
            }
            if (attributes == platform::ATTR_DIRECTORY) {
                subdirectories.push_back(name);
            } else if ((attributes & platform::ATTR_DIRECTORY) == 0 && IsArchiveName(name)) {
                if (!Add(path, name)) return;
            }
        }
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

    // The first archive listed and not yet being read; nullptr when none.
    std::shared_ptr<Entry> NextToRead() {
        for (const std::shared_ptr<Entry>& e : queue) {
            if (e->state == Entry::State::Listed) return e;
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
            progress.notify_one();
        }
    }
};

ReadAhead::ReadAhead(std::vector<std::string> roots, int readers)
    : shared_(std::make_shared<Shared>()) {
    readers = std::max(readers, 1);
    shared_->window = std::max<size_t>(16, 4 * static_cast<size_t>(readers));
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
            s.queue.erase(s.queue.begin(), it);
            while (e->state == Entry::State::Listed || e->state == Entry::State::Reading) {
                waitSlice();
            }
            s.queue.pop_front();
            s.room.notify_one();
            return e->state == Entry::State::Read ? e->scan : nullptr;
        }
        // Not listed (yet). The listing has passed the archive by, or will
        // never come to its directory: the walk found what the listing did
        // not (a file made since, an error that went away).
        if (s.listed || !s.MayStillList(dir)) return nullptr;
        if (s.queue.size() >= s.window) {
            // The listing waits for room before it has come to this archive:
            // all it holds lies before it, in directories the walk has left.
            s.queue.clear();
            s.room.notify_one();
        }
        waitSlice();  // the walk is ahead of the listing
    }
}
