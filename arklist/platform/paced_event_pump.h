// The event pump of the window program: pending Qt events run as
// QtEventPump runs them, but at most once per interval. A load yields at
// every directory entry and archive record, hundreds of thousands of times a
// second; processing events (and repainting) at each of them would take most
// of the load's time, while a person sees no difference beyond about a
// hundred times a second.
#pragma once

#include <chrono>
#include <optional>

#include "arklist/platform/monotonic_clock.h"
#include "arklist/platform/real_services.h"

namespace platform {

class PacedEventPump : public EventPump {
  public:
    // The least time between two runs of the events. A click on Stop waits
    // at most this long (and the record in hand) before the load sees it.
    static constexpr std::chrono::milliseconds kInterval{10};

    // `clock` must outlive the pump.
    explicit PacedEventPump(MonotonicClock& clock = SystemClock(),
                            std::chrono::milliseconds interval = kInterval);

    // Runs the pending events when `interval` has passed since the end of
    // the last run, or when they never ran; otherwise returns at once. The
    // question is asked of the clock's coarse time, so a run may come up to
    // its resolution (a few milliseconds) after the interval, never before.
    void DoEvents() override;

  private:
    MonotonicClock& clock_;
    const std::chrono::milliseconds interval_;
    std::optional<MonotonicClock::TimePoint> lastRun_;
    QtEventPump pump_;
};

}  // namespace platform
