/*
 * Threads draw task numbers from one shared counter, while the calling thread sleeps on a
 * condition variable and wakes to pass the summed work to the watch. A stop and a job's exception
 * travel through the same atomic flag, read before each new task and at tally flushes. The mutex
 * guards the running count and the first failure.
 */
#include "bvapi/mba_crew.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace mba {

unsigned CrewSize() {
    if (const char* set = std::getenv("BVAPI_SORT_THREADS")) {
        const long n = std::strtol(set, nullptr, 10);
        // Zero, negative or non-numeric text falls through to the processor count; 40 becomes 16.
        if (n >= 1) return static_cast<unsigned>(std::min(n, 16L));
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : std::min(n, 16u);
}

bool RunCrew(uint32_t tasks, const std::function<void(uint32_t, Tally&)>& job,
             const std::function<bool(uint64_t)>& watch, uint64_t* workDone) {
    std::atomic<uint64_t> done{0};
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> next{0};
    std::mutex m;
    std::condition_variable ended;
    unsigned running = 0;
    std::exception_ptr failure;

    const auto work = [&] {
        try {
            // Lives inside the try so that its last flush comes before `running` falls, which
            // makes the final total complete.
            Tally tally(done, stop);
            for (uint32_t t; !stop.load(std::memory_order_relaxed) &&
                             (t = next.fetch_add(1, std::memory_order_relaxed)) < tasks;)
                job(t, tally);
        } catch (const StopRequested&) {
        } catch (...) {
            std::lock_guard<std::mutex> lock(m);
            if (!failure) failure = std::current_exception();
            stop.store(true);
        }
        std::lock_guard<std::mutex> lock(m);
        --running;
        ended.notify_all();
    };

    const unsigned threads = std::max(1u, std::min<unsigned>(CrewSize(), tasks));
    std::vector<std::thread> crew;
    crew.reserve(threads);
    bool stopped = false;
    {
        // Held while threads start, so none can lower `running` before it has been counted.
        std::unique_lock<std::mutex> lock(m);
        for (unsigned i = 0; i < threads; ++i) {
            try {
                crew.emplace_back(work);
                ++running;
            } catch (const std::system_error&) {
                break;  // fewer threads; the calling thread works if none started
            }
        }
        if (crew.empty()) {
            lock.unlock();
            ++running;
            work();
            lock.lock();
        }
        while (running > 0) {
            ended.wait_for(lock, std::chrono::milliseconds(1));
            if (running == 0 || stopped) continue;
            // Released during the watch, so that finishing threads are not held up by it.
            lock.unlock();
            stopped = watch(done.load(std::memory_order_relaxed));
            if (stopped) stop.store(true);
            lock.lock();
        }
    }
    // Joined before any rethrow, since the threads use this function's locals.
    for (std::thread& t : crew) t.join();
    if (workDone != nullptr) *workDone = done.load();
    if (failure) std::rethrow_exception(failure);
    return !stopped;
}

}  // namespace mba
