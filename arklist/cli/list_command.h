// arklist-cli list [--sort N] [--info] FILE
//
// FILE named like an archive (IsArchiveName: ending in ".zip") is read as the
// disk search reads one archive, into a temporary catalog file deleted at the
// end; any other file is read as a catalog file. One list line per element,
// in store order; with --info the information pane of each element follows
// its line. Ctrl+C, SIGTERM or SIGHUP stops the walk at the next record; what
// was read is listed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "arklist/cli/command.h"
#include "arklist/platform/code_page.h"

namespace cli {

class ListCommand final : public Command {
  public:
    void Define(CLI::App& command) override;
    int Run(Cli& cli) override;

  private:
    bool info_ = false;
    std::optional<platform::CodePage> codePage_;
    int16_t sort_ = -1;  // -1: the command line's default
    std::string file_;
};

}  // namespace cli
