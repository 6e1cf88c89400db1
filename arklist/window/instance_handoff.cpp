/*
 * Carries a catalog path from a second start to the running one; sender and listener meet because
 * both use InstanceChannelPath.
 */
#include "arklist/window/instance_handoff.h"

#include "arklist/platform/application.h"
#include "arklist/platform/gui/instance_channel.h"

namespace window {

// Defined here because destroying channel_ needs the complete InstanceChannel, which the header
// only declares.
LocalInstanceHandoff::LocalInstanceHandoff() = default;
LocalInstanceHandoff::~LocalInstanceHandoff() = default;

bool LocalInstanceHandoff::HandToRunningInstance(const std::string& catalog) {
    return platform::HandFileToRunningInstance(platform::InstanceChannelPath(), catalog);
}

void LocalInstanceHandoff::Listen(std::function<void(const std::string& catalog)> onCatalog) {
    channel_ = std::make_unique<platform::InstanceChannel>(std::move(onCatalog));
    channel_->Listen(platform::InstanceChannelPath());
}

}  // namespace window
