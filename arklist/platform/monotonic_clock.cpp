#include "arklist/platform/monotonic_clock.h"

#include <time.h>

namespace platform {

SteadyClock::TimePoint SteadyClock::Now() { return std::chrono::steady_clock::now(); }

// The kernel's last tick (1 to 10 ms old) of the clock steady_clock reads,
// copied out of shared memory without reading the hardware clock: a few
// nanoseconds against a few tens.
SteadyClock::TimePoint SteadyClock::CoarseNow() {
    timespec now{};
    if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return Now();
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(
        std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
}

MonotonicClock& SystemClock() {
    static SteadyClock clock;
    return clock;
}

}  // namespace platform
