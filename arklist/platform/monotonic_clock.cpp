#include "arklist/platform/monotonic_clock.h"

namespace platform {

namespace {

class SteadyClock : public MonotonicClock {
  public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
};

}  // namespace

MonotonicClock& SystemClock() {
    static SteadyClock clock;
    return clock;
}

}  // namespace platform
