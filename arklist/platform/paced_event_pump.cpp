#include "arklist/platform/paced_event_pump.h"

namespace platform {

PacedEventPump::PacedEventPump(MonotonicClock& clock, std::chrono::milliseconds interval)
    : clock_(clock), interval_(interval) {}

void PacedEventPump::DoEvents() {
    // The coarse time is never later than the exact one, so the interval is
    // never cut short.
    if (lastRun_ && clock_.CoarseNow() - *lastRun_ < interval_) return;
    pump_.DoEvents();
    // Counted from the end of the run, so that a run that repaints for a
    // while still leaves the load a whole interval of its own.
    lastRun_ = clock_.Now();
}

}  // namespace platform
