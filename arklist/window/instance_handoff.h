// The handing of a catalog file from a second start to the running
// instance, over the platform's instance channel (platform/gui).
#pragma once

#include <memory>

#include "arklist/window/window_services.h"

namespace platform {
class InstanceChannel;
}

namespace window {

class LocalInstanceHandoff : public InstanceHandoff {
  public:
    LocalInstanceHandoff();
    ~LocalInstanceHandoff() override;
    // Through the channel of this program (platform::InstanceChannelPath);
    // NoAnswer at once where there is none.
    HandOver HandToRunningInstance(const std::string& catalog) override;
    // platform::RunningInstanceLockPath.
    std::string RunningInstanceLock() override;
    // Listens on that channel for the rest of the run; where it cannot,
    // nothing is handed over and the program runs on as before.
    void Listen(std::function<void(const std::string& catalog)> onCatalog) override;

  private:
    std::unique_ptr<platform::InstanceChannel> channel_;
};

}  // namespace window
