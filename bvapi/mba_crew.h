// Threads for one long sort: a few jobs run on the processors at once while
// the calling thread keeps the caller's watch. Nothing outlives the call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace mba {

// Thrown out of a job once the watch has said stop, and out of the sort's
// comparisons: std::sort has no other way out, and what it leaves behind is
// only the sort's own working memory.
struct StopRequested {};

// A job's share of the crew's work: it counts units of work (comparisons,
// records read or moved) and tells the crew now and then, which is also
// where a stop reaches it.
class Tally {
  public:
    Tally(std::atomic<uint64_t>& done, const std::atomic<bool>& stop) : done_(done), stop_(stop) {}
    ~Tally() { Flush(); }
    Tally(const Tally&) = delete;
    Tally& operator=(const Tally&) = delete;

    void WorkOrThrow(uint64_t units = 1) {
        pending_ += units;
        if (pending_ >= kFlushEvery) {
            Flush();
            if (stop_.load(std::memory_order_relaxed)) throw StopRequested{};
        }
    }

  private:
    // A few tens of microseconds of work: a stop is taken that soon.
    static constexpr uint64_t kFlushEvery = 2048;
    void Flush() {
        done_.fetch_add(pending_, std::memory_order_relaxed);
        pending_ = 0;
    }
    std::atomic<uint64_t>& done_;
    const std::atomic<bool>& stop_;
    uint64_t pending_ = 0;
};

// How many threads a crew has: the processors, at most 16; 1 where they are
// not known. BVAPI_SORT_THREADS=N in the environment sets it (1 to 16): with
// 1 a large sort runs on the calling thread alone, as on one processor.
unsigned CrewSize();

// Runs job(task, tally) for every task 0..tasks-1, as many at once as the
// crew has threads, in no fixed order. Meanwhile the calling thread calls
// `watch` with the work done so far, about every millisecond; when it
// answers true the jobs end at their next report (StopRequested) and
// RunCrew returns false, as soon as they have. An exception a job throws
// otherwise (std::bad_alloc) passes on, once every job has ended. With
// `workDone`, it receives the work the jobs reported in all.
bool RunCrew(uint32_t tasks, const std::function<void(uint32_t, Tally&)>& job,
             const std::function<bool(uint64_t)>& watch, uint64_t* workDone = nullptr);

}  // namespace mba
