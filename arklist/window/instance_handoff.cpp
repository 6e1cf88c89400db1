/*
 * Adapts the platform's instance channel to the InstanceHandoff interface: sending and listening
 * both use the path from InstanceChannelPath, so a second start reaches the instance that listens.
 */
#include "arklist/window/instance_handoff.h"

#include "arklist/platform/application.h"
#include "arklist/platform/gui/instance_channel.h"

namespace window {

// Constructor and destructor are defined here, where InstanceChannel is complete, as the
// unique_ptr member needs.
LocalInstanceHandoff::LocalInstanceHandoff() = default;
LocalInstanceHandoff::~LocalInstanceHandoff() = default;

HandOver LocalInstanceHandoff::HandToRunningInstance(const std::string& catalog) {
    switch (platform::HandFileToRunningInstance(platform::InstanceChannelPath(), catalog)) {
        case platform::Handed::Taken:
            return HandOver::Taken;
        case platform::Handed::Refused:
            return HandOver::Refused;
        case platform::Handed::NoAnswer:
            break;
    }
    return HandOver::NoAnswer;
}

std::string LocalInstanceHandoff::RunningInstanceLock() {
    return platform::RunningInstanceLockPath();
}

// The channel is kept as a member so that it outlives this call.
void LocalInstanceHandoff::Listen(std::function<void(const std::string& catalog)> onCatalog) {
    channel_ = std::make_unique<platform::InstanceChannel>(std::move(onCatalog));
    channel_->Listen(platform::InstanceChannelPath());
}

}  // namespace window
