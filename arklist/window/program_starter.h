// Starting another program as the help command does: a separate process,
// its arguments handed over as they are, no shell, no waiting.
#pragma once

#include "arklist/window/window_services.h"

namespace window {

class DetachedProgramStarter : public ProgramStarter {
  public:
    bool Start(const std::string& program, const std::vector<std::string>& args) override;
};

}  // namespace window
