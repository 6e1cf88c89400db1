// The event pump of the window program: pending Qt events run as
// QtEventPump runs them, and the long operations ask for them at most once
// per interval (PollEvents of the engine, on this pump's clock). A load
// yields at every directory entry and archive record, hundreds of thousands
// of times a second; processing events (and repainting) at each of them
// would take most of the load's time, while a person sees no difference
// beyond about a hundred times a second.
#pragma once

#include <chrono>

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

    // Runs the pending events, at every call.
    void DoEvents() override;
    std::chrono::microseconds YieldInterval() const override { return interval_; }
    MonotonicClock& Clock() override { return clock_; }

  private:
    MonotonicClock& clock_;
    const std::chrono::milliseconds interval_;
    QtEventPump pump_;
};

}  // namespace platform
