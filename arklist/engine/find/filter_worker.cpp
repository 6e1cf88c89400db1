/*
 * Runs filters on one background thread, with room for a single waiting filter: Submit replaces
 * whatever waits and makes its ticket current, and a running scan stops once it sees that current_
 * no longer holds its ticket. Loop takes the filter under the mutex but scans without it, so
 * Submit and Cancel need not wait for a scan.
 */
#include "arklist/engine/find/filter_worker.h"

#include <algorithm>

namespace {

// Tickets are drawn from one counter for the whole process: the window that
// replaces its worker may still hold a queued result of the old one, which
// must never carry a ticket the new one gives.
std::atomic<uint64_t> gIssued{0};

}  // namespace

FilterWorker::FilterWorker(const MemberIndex& index, Done done, unsigned threads)
    : index_(index), done_(std::move(done)), threads_(threads), thread_([this] { Loop(); }) {}

unsigned FilterWorker::DefaultThreads() {
    // hardware_concurrency gives 0 when the count is unknown, which the clamp turns into 1.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

FilterWorker::~FilterWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        waiting_.reset();
        // No ticket is 0, since Submit increments before it takes a number; a running scan thus
        // stops at its next block, and join waits no longer than that.
        current_.store(0);
    }
    wake_.notify_one();
    thread_.join();
}

uint64_t FilterWorker::Submit(MemberFilter filter) {
    uint64_t ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = ++gIssued;
        waiting_.emplace(std::move(filter));
        waitingTicket_ = ticket;
        current_.store(ticket);
    }
    wake_.notify_one();
    return ticket;
}

void FilterWorker::Cancel() {
    std::lock_guard lock(mutex_);
    waiting_.reset();
    current_.store(0);
}

void FilterWorker::Loop() {
    while (true) {
        std::optional<MemberFilter> filter;
        uint64_t ticket;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || waiting_; });
            if (quit_) return;
            filter = std::move(waiting_);
            waiting_.reset();
            ticket = waitingTicket_;
        }
        const MemberMatcher matcher(*filter);
        FilterOutcome outcome;
        if (matcher.Ok()) {
            FilterRunOptions options;
            options.threads = threads_;
            options.cancelled = [this, ticket] { return current_.load() != ticket; };
            FilterResult result = RunFilter(index_, matcher, options);
            if (result.cancelled) continue;
            outcome.members = std::move(result.members);
        } else {
            outcome.error = matcher.Error();
        }
        // Catches a run whose ticket was replaced after its last block, and a pattern error, which
        // asks nothing on its way here.
        if (current_.load() == ticket) done_(ticket, std::move(outcome));
    }
}
