// A front end without a window: it shows nothing and drops settings
// writes. The command-line front end and the fuzzer run the engine on it.
#pragma once

#include <string>

#include "arklist/engine/catalog/frontend.h"

class SilentFrontend : public Frontend {
  public:
    void SetProgressText(const std::string&) override {}
    void SetProgressVisible(bool) override {}
    void SetRecordCountText(const std::string&) override {}
    void SetStartingDirText(const std::string&) override {}
    void MenusBusy() override {}
    void MenusIdle() override {}
    void FillFirstPage() override {}
    void UpdateCaption() override {}
    void WriteSetting(const std::string&, const std::string&) override {}
};
