#include "arklist/engine/catalog/event_poll.h"

#include "arklist/engine/catalog/program.h"

namespace {

constexpr uint32_t kCallsPerClockRead = 16;

void YieldWhenDue(Program& p, std::chrono::microseconds interval) {
    platform::EventPump& pump = *p.services.events;
    platform::MonotonicClock& clock = pump.Clock();
    YieldClock& yields = p.catalog.Yields;
    // The coarse time is never later than the exact one, so the interval is
    // never cut short.
    if (yields.ran && clock.CoarseNow() - yields.lastRunEnd < interval) return;
    pump.DoEvents();
    // Counted from the end of the run, so that a run that repaints for a
    // while still leaves the load a whole interval of its own.
    yields.lastRunEnd = clock.Now();
    yields.ran = true;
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
