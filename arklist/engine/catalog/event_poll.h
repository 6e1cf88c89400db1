// The yields of the long operations (the disk search, the walk of a file):
// a window stays painted and a stop request arrives, without the cost of
// running the event loop at every one of a million records.
#pragma once

#include <chrono>
#include <cstdint>

struct Program;

// When the long operations of a Program last yielded; PollEvents keeps it.
struct YieldClock {
    std::chrono::steady_clock::time_point lastRunEnd{};
    bool ran = false;
    uint32_t calls = 0;
};

// Called at every record boundary. Yields (p.services.events->DoEvents) at
// every call when the pump's YieldInterval is 0, as the scripted pump of the
// tests asks, so that a test can act at the Nth yield; otherwise only when
// that interval has passed since the end of the last run of the events,
// asking the pump's clock for its coarse time at the first of every 16
// calls. The caller tests p.catalog.CancelRequested after every call,
// yielded or not.
void PollEvents(Program& p);

// While the program's thread waits for work of another thread: yields when
// the pump's YieldInterval is above 0 and has passed; never with 0, so that
// waiting adds no yield a test would count.
void PollEventsWhileWaiting(Program& p);
