// arklist-cli extract FILE.ARK PATTERN [--glob | --regex] [-C DIR]
//                     [--overwrite] [--password-file F] [--codepage N]
//
// Takes every member of the catalog FILE.ARK whose full name matches
// PATTERN (as find matches it) out of its archive, the path the catalog
// records, into DIR (the current folder by default) with its full path
// kept below DIR. Each member written is named on standard output; each
// one that is not, with the reason, on standard error: a path that would
// leave DIR (absolute, "..", through a link) or a link that points outside
// it, a file that exists (replaced only with --overwrite), data whose
// CRC-32 does not match (nothing of it is kept), an archive that is
// offline.
//
// Encrypted members (ZipCrypto, WinZip AES) take the passphrase from the
// first line of the file F; it is never read from the command line.
//
// Status 0 when every matching member was extracted, 1 when one was not or
// nothing matched, 2 for a command line that is not understood.
#pragma once

#include <optional>
#include <string>

#include "arklist/cli/command.h"
#include "arklist/platform/code_page.h"

namespace cli {

class ExtractCommand final : public Command {
  public:
    void Define(CLI::App& command) override;
    int Run(Cli& cli) override;

  private:
    std::string catalog_;
    std::string pattern_;
    bool glob_ = false;
    bool regex_ = false;
    bool matchCase_ = false;
    std::string into_ = ".";
    bool overwrite_ = false;
    std::string passwordFile_;
    std::optional<platform::CodePage> codePage_;
};

}  // namespace cli
