// Filters run on a thread of their own, so that typing into the Find
// window's filter field never waits for one: each new filter replaces the
// one that runs (called off at its next block of members) or waits.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "arklist/engine/find/filter_run.h"
#include "arklist/engine/find/member_filter.h"
#include "arklist/engine/find/member_index.h"

// What a filter came to.
struct FilterOutcome {
    std::vector<uint32_t> members;  // the matching members, in index order
    PatternError error;             // why the pattern did not compile; members then empty
};

class FilterWorker {
  public:
    // Called on the worker's thread with the outcome of a filter that ran
    // to its end, or whose pattern did not compile, and the ticket Submit
    // gave it. An outcome can still come for a ticket that a Submit at that
    // very moment replaced: the caller keeps the last ticket it was given
    // and drops any other.
    using Done = std::function<void(uint64_t ticket, FilterOutcome outcome)>;

    // `index` outlives the worker; each filter shares its scan among
    // `threads` threads (filter_run.h): by default as many as the machine
    // runs at once, up to four.
    FilterWorker(const MemberIndex& index, Done done, unsigned threads = DefaultThreads());

    static unsigned DefaultThreads();

    // Calls off the running filter and waits for the thread to end; no Done
    // comes after it returns.
    ~FilterWorker();
    FilterWorker(const FilterWorker&) = delete;
    FilterWorker& operator=(const FilterWorker&) = delete;

    // Starts `filter` in place of any filter that runs or waits, and
    // returns its ticket: one more than the last ticket any worker of the
    // process gave, so that no two filters ever share one. The
    // pattern is compiled on the worker's thread too: the largest regular
    // expressions take a while to compile, or to be found too large.
    uint64_t Submit(MemberFilter filter);

    // Calls off the running and the waiting filter, starting none.
    void Cancel();

  private:
    void Loop();

    const MemberIndex& index_;
    const Done done_;
    const unsigned threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<MemberFilter> waiting_;
    uint64_t waitingTicket_ = 0;
    // The ticket that may still deliver; a run whose ticket is no longer
    // this one stops.
    std::atomic<uint64_t> current_{0};
    bool quit_ = false;
    std::thread thread_;
};
