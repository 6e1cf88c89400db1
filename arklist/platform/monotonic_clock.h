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
};

// std::chrono::steady_clock, shared by everyone who needs no clock of their own.
MonotonicClock& SystemClock();

}  // namespace platform
