#include "arklist/engine/event_poll.h"

#include "arklist/engine/program.h"

namespace {

constexpr uint32_t kCallsPerClockRead = 16;

void YieldWhenDue(Program& p, std::chrono::microseconds interval) {
    YieldClock& clock = p.catalog.Yields;
    const auto now = std::chrono::steady_clock::now();
    if (now - clock.last < interval) return;
    clock.last = now;
    p.services.events->DoEvents();
}

}  // namespace

void PollEvents(Program& p) {
    const std::chrono::microseconds interval = p.services.events->YieldInterval();
    if (interval.count() == 0) {
        p.services.events->DoEvents();
        return;
    }
    // A record costs far less than a clock read; one read in 16 records
    // still comes well within the interval.
    if (p.catalog.Yields.calls++ % kCallsPerClockRead != 0) return;
    YieldWhenDue(p, interval);
}

void PollEventsWhileWaiting(Program& p) {
    const std::chrono::microseconds interval = p.services.events->YieldInterval();
    if (interval.count() > 0) YieldWhenDue(p, interval);
}
