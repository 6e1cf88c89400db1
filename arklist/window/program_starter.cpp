/*
 * Hands the argument list unchanged to the platform layer's StartProgram call.
 */
#include "arklist/window/program_starter.h"

#include "arklist/platform/application.h"

namespace window {

void DetachedProgramStarter::Start(const std::vector<std::string>& argv) {
    platform::StartProgram(argv);
}

}  // namespace window
