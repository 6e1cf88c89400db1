// SIGINT, SIGTERM and SIGHUP brought to the Qt thread, for the window
// program: a signal handler may do next to nothing, while ending the
// program cleanly (deleting the temporary catalog of an unsaved search)
// needs ordinary code.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

// For as long as it lives, each of the three signals calls `onSignal` with
// its number from the Qt event loop, the next time that runs events (also
// within a yield or a modal box). Once a signal has come, a second one of
// the same kind has its default action again, so that it still ends a
// program whose event loop does not come round. One object at a time; it
// needs a Qt application.
class TerminationSignals {
  public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

  private:
    void Deliver();

    std::function<void(int signal)> onSignal_;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
