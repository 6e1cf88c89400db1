// The real implementations of the seams that need no widgets: yielding
// through the Qt event loop, and ending the process at once.
#pragma once

#include "arklist/platform/services.h"

namespace platform {

// Runs pending Qt events once (QCoreApplication::processEvents); without a
// Qt application it does nothing. The long operations yield to it every
// kRealYieldInterval.
class QtEventPump : public EventPump {
  public:
    void DoEvents() override;
    std::chrono::microseconds YieldInterval() const override { return kRealYieldInterval; }
};

// Closes every open file, flushes the standard streams and ends the process
// at once with _exit: no destructor, no event loop, no code after the call
// runs.
class ProcessEnding : public Ending {
  public:
    [[noreturn]] void End(int exitCode) override;
};

}  // namespace platform
