// Starting another program as the help command does: a separate process,
// its arguments handed over as they are, no shell, no waiting.
#pragma once

#include "arklist/window/window_services.h"

namespace window {

class DetachedProgramStarter : public ProgramStarter {
  public:
    void Start(const std::vector<std::string>& argv) override;
};

}  // namespace window
