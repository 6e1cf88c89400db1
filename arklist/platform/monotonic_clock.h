// A clock that never goes back, for pacing what the program does often:
// processing events, repainting labels. The program reads the system's
// steady clock; tests give a clock of their own that moves only when told
// (platform::ManualClock of scripted_services.h).
#pragma once

#include <chrono>

namespace platform {

class MonotonicClock {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~MonotonicClock() = default;
    virtual TimePoint Now() = 0;
    // The time to within a few milliseconds, never later than Now, for a
    // question asked at every record: a fraction of the cost of Now.
    virtual TimePoint CoarseNow() { return Now(); }
};

// std::chrono::steady_clock (CLOCK_MONOTONIC), and CLOCK_MONOTONIC_COARSE
// for the coarse time. It holds no state: an owner may keep one of its own.
class SteadyClock : public MonotonicClock {
  public:
    TimePoint Now() override;
    TimePoint CoarseNow() override;
};

// One SteadyClock shared by everyone who needs no clock of their own.
MonotonicClock& SystemClock();

}  // namespace platform
