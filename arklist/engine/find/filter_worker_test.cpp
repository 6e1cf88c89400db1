/*
 * Drives a FilterWorker over one shared synthetic catalog and checks which tickets its callback
 * receives and with what results. The callbacks run on the worker's thread, so both recorders
 * store what arrives under a mutex and signal a condition variable on which the test's thread
 * waits, for at most 60 seconds. One recorder lets the worker go on at once; the other blocks it
 * inside the first callback, so that a test can queue filters at a known moment. Each test
 * declares its recorder before its worker: the worker is then destroyed first, and its thread has
 * ended before the recorder goes.
 */
#include "arklist/engine/find/filter_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "arklist/engine/find/synthetic_members.h"

namespace {

using namespace std::chrono_literals;

// Built at the first call and kept until the process ends, so it outlives every worker that holds
// a reference to it.
const MemberIndex& Catalog() {
    static const MemberIndex index = synthetic::Catalog(60000, 9);
    return index;
}

MemberFilter Filter(std::string pattern, PatternKind kind = PatternKind::TEXT) {
    MemberFilter f;
    f.pattern = std::move(pattern);
    f.kind = kind;
    return f;
}

// The same filter run on the test's own thread, without a worker: comparing with it checks the
// delivery, not the matching.
std::vector<uint32_t> Expected(const std::string& pattern, PatternKind kind = PatternKind::TEXT) {
    return RunFilter(Catalog(), MemberMatcher(Filter(pattern, kind))).members;
}

// What the worker delivered, in order, waited for from the test's thread.
class Deliveries {
  public:
    // The callback keeps a pointer to this object, which therefore must outlive the worker it is
    // given to.
    FilterWorker::Done Callback() {
        return [this](uint64_t ticket, FilterOutcome outcome) {
            std::lock_guard lock(mutex);
            tickets.push_back(ticket);
            results.push_back(std::move(outcome.members));
            errors.push_back(outcome.error);
            arrived.notify_all();
        };
    }
    // True once the latest delivery is `ticket`; a later delivery on top of it would make the test
    // fail. The time limit turns a lost outcome into a failure instead of a hang.
    bool WaitFor(uint64_t ticket) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, 60s,
                                [&] { return !tickets.empty() && tickets.back() == ticket; });
    }
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<uint64_t> tickets;
    std::vector<std::vector<uint32_t>> results;
    std::vector<PatternError> errors;
};

TEST(FilterWorkerTest, DeliversTheResultOfAFilter) {
    Deliveries d;
    FilterWorker worker(Catalog(), d.Callback(), 2);
    const uint64_t ticket = worker.Submit(Filter("*.jpg", PatternKind::WILDCARDS));
    EXPECT_GT(ticket, 0u);
    ASSERT_TRUE(d.WaitFor(ticket));
    std::lock_guard lock(d.mutex);
    ASSERT_EQ(d.tickets.size(), 1u);
    EXPECT_EQ(d.results[0], Expected("*.jpg", PatternKind::WILDCARDS));
    EXPECT_FALSE(d.results[0].empty());
    EXPECT_EQ(d.errors[0].code, PatternError::NONE);
}

// The open parenthesis is left unclosed, so compiling fails on the worker's thread and the error
// comes back through the same callback.
TEST(FilterWorkerTest, DeliversAPatternThatDoesNotCompileAsItsError) {
    Deliveries d;
    FilterWorker worker(Catalog(), d.Callback());
    const uint64_t ticket = worker.Submit(Filter("(photos", PatternKind::REGEX));
    ASSERT_TRUE(d.WaitFor(ticket));
    std::lock_guard lock(d.mutex);
    EXPECT_EQ(d.errors.back().code, PatternError::BAD_REGEX);
    EXPECT_TRUE(d.results.back().empty());
}

TEST(FilterWorkerTest, TheLastOfManyKeystrokesIsTheLastResult) {
    Deliveries d;
    FilterWorker worker(Catalog(), d.Callback());
    const std::string typed = "photos/summer";
    const uint64_t first = worker.Submit(Filter(typed.substr(0, 1)));
    uint64_t last = first;
    for (size_t n = 2; n <= typed.size(); ++n) last = worker.Submit(Filter(typed.substr(0, n)));
    // Tickets are consecutive while no other worker submits: 13 characters make 13 filters, so the
    // last ticket is the first plus 12.
    EXPECT_EQ(last, first + typed.size() - 1);
    ASSERT_TRUE(d.WaitFor(last));
    std::lock_guard lock(d.mutex);
    // Sorted and without equal neighbours means strictly rising. How many of the earlier filters
    // were delivered depends on timing, so their number is not checked.
    EXPECT_TRUE(std::is_sorted(d.tickets.begin(), d.tickets.end()));
    EXPECT_EQ(std::adjacent_find(d.tickets.begin(), d.tickets.end()), d.tickets.end());
    EXPECT_EQ(d.results.back(), Expected(typed));
}

// Tickets delivered; the first delivery holds the worker's thread until
// Release, so that what is submitted meanwhile waits.
class HeldDeliveries {
  public:
    FilterWorker::Done Callback() {
        return [this](uint64_t ticket, FilterOutcome) {
            std::unique_lock lock(mutex_);
            tickets_.push_back(ticket);
            cv_.notify_all();
            // The wait gives up the mutex, which lets the test read the tickets and submit more.
            // Release has to come before the worker is destroyed, as its destructor waits for this
            // thread.
            cv_.wait(lock, [&] { return released_; });
        };
    }
    bool WaitForFirst() {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, 60s, [&] { return !tickets_.empty(); });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }
    // The tickets delivered once `ticket` has been.
    std::vector<uint64_t> TicketsUpTo(uint64_t ticket) {
        std::unique_lock lock(mutex_);
        // After a timeout the list is returned as it stands, and the caller's comparison fails.
        cv_.wait_for(lock, 60s, [&] { return !tickets_.empty() && tickets_.back() == ticket; });
        return tickets_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    std::vector<uint64_t> tickets_;
};

TEST(FilterWorkerTest, AFilterReplacedWhileItWaitsNeverRuns) {
    HeldDeliveries d;
    FilterWorker worker(Catalog(), d.Callback());
    const uint64_t first = worker.Submit(Filter("a"));
    ASSERT_TRUE(d.WaitForFirst());
    // The worker is still held in the callback of "a", so "b" can only wait, and "c" then takes
    // its place.
    worker.Submit(Filter("b"));
    const uint64_t third = worker.Submit(Filter("c"));
    d.Release();
    EXPECT_EQ(d.TicketsUpTo(third), (std::vector<uint64_t>{first, third}));
}

TEST(FilterWorkerTest, CancelDropsTheWaitingFilter) {
    HeldDeliveries d;
    FilterWorker worker(Catalog(), d.Callback());
    const uint64_t first = worker.Submit(Filter("a"));
    ASSERT_TRUE(d.WaitForFirst());
    worker.Submit(Filter("b"));
    worker.Cancel();
    // Cancel takes no ticket and gives none back: "a" has first, "b" first + 1, and "c" first + 2.
    EXPECT_EQ(worker.Submit(Filter("c")), first + 2);
    worker.Cancel();
    d.Release();
    // A filter submitted after a cancel runs.
    const uint64_t last = worker.Submit(Filter("d"));
    EXPECT_EQ(last, first + 3);
    EXPECT_EQ(d.TicketsUpTo(last), (std::vector<uint64_t>{first, last}));
}

// The Find window replaces its worker with each new catalog, and a result
// of the old one may still be queued for the window: were the new worker's
// first ticket one the old one gave, the window would take that result,
// made over the old catalog's members, for the new catalog's.
TEST(FilterWorkerTest, ANewWorkerNeverGivesATicketAnEarlierOneGave) {
    Deliveries d;
    uint64_t oldLast = 0;
    {
        // The inner block ends the old worker before the new one exists, so the count of tickets
        // has to live outside a single worker.
        FilterWorker old(Catalog(), d.Callback());
        old.Submit(Filter("a"));
        oldLast = old.Submit(Filter("b"));
        ASSERT_TRUE(d.WaitFor(oldLast));
    }
    FilterWorker fresh(Catalog(), d.Callback());
    const uint64_t first = fresh.Submit(Filter("a"));
    EXPECT_GT(first, oldLast);
    ASSERT_TRUE(d.WaitFor(first));
}

TEST(FilterWorkerTest, GoingAwayWhileAFilterRunsEndsIt) {
    Deliveries d;
    {
        FilterWorker worker(Catalog(), d.Callback());
        // The block ends right after this, so the destructor may meet the filter before, during or
        // after its scan.
        worker.Submit(Filter("o.*o.*o", PatternKind::REGEX));
    }
    // The filter was called off, or it had finished and delivered once.
    std::lock_guard lock(d.mutex);
    ASSERT_LE(d.tickets.size(), 1u);
    if (!d.results.empty()) {
        EXPECT_EQ(d.results[0], Expected("o.*o.*o", PatternKind::REGEX));
    }
}

}  // namespace
