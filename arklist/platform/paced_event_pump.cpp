#include "arklist/platform/paced_event_pump.h"

namespace platform {

PacedEventPump::PacedEventPump(MonotonicClock& clock, std::chrono::milliseconds interval)
    : clock_(clock), interval_(interval) {}

void PacedEventPump::DoEvents() {
    if (lastRun_ && clock_.Now() - *lastRun_ < interval_) return;
    pump_.DoEvents();
    // Counted from the end of the run, so that a run that repaints for a
    // while still leaves the load a whole interval of its own.
    lastRun_ = clock_.Now();
}

}  // namespace platform
