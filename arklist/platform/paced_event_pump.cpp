/*
 * Runs events through the Qt pump at each call; interval and clock are only kept for callers.
 */
#include "arklist/platform/paced_event_pump.h"

namespace platform {

PacedEventPump::PacedEventPump(MonotonicClock& clock, std::chrono::milliseconds interval)
    : clock_(clock), interval_(interval) {}

void PacedEventPump::DoEvents() { pump_.DoEvents(); }

}  // namespace platform
