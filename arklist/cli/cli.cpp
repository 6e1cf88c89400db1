#include "arklist/cli/cli.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "arklist/engine/common.h"
#include "arklist/engine/store.h"

namespace cli {

namespace {

// The settings' "SORT" text as the window reads it: its leading number,
// rounded; no number gives 0, a number outside 0..4 gives 1.
int16_t SortOptionOf(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return 0;
    const double r = std::nearbyint(v);
    return r < 0 || r > 4 ? SORT_NAME : static_cast<int16_t>(r);
}

}  // namespace

int16_t GivingUpAnswer(int16_t flags) {
    namespace mb = platform::mb;
    switch (flags & 7) {
        case mb::ABORTRETRYIGNORE:
            return mb::IDIGNORE;
        case mb::YESNO:
            return mb::IDNO;
        case mb::OKCANCEL:
        case mb::YESNOCANCEL:
        case mb::RETRYCANCEL:
            return mb::IDCANCEL;
        default:
            return mb::IDOK;
    }
}

int16_t PrintingBoxes::MsgBox(const std::string& text, int16_t flags, const std::string& title) {
    Out().Flush();
    ++shown;
    std::fprintf(stderr, "%s: %s\n", title.empty() ? "ARKLIST" : title.c_str(), text.c_str());
    return GivingUpAnswer(flags);
}

void ExitingEnding::End(int) {
    Out().Flush();
    std::fflush(stderr);
    std::_Exit(EXIT_REPORTED);
}

void Output::Flush() {
    if (buffer_.empty()) return;
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    std::fflush(stdout);
    buffer_.clear();
}

Output& Out() {
    static Output out;
    return out;
}

int Usage(const std::string& message) {
    std::fprintf(stderr,
                 "arklist-cli: %s\n"
                 "usage: arklist-cli list [--sort 0..4] [--info] FILE\n"
                 "       arklist-cli search [--start DIR | --all-drives | --drives LETTERS]"
                 " [--sort 0..4] [-o FILE.ARK]\n"
                 "       arklist-cli dups FILE\n"
                 "       arklist-cli resort --sort N FILE\n",
                 message.c_str());
    return EXIT_USAGE;
}

Cli::Cli() {
    p.frontend = &frontend;
    p.boxes = &boxes;
    p.ending = &ending;
    p.events = &events;
    p.pointer = &pointer;
    p.bvapi = &api;
}

Cli::~Cli() {
    FreeMBA(p);
    FreeTempMBA(p);
    UnloadBvApi(api);
}

bool Cli::Start() {
    p.AppDir = ProgramDir();
    p.IniFile = p.AppDir + p.AppName + ".ini";
    std::string error;
    if (!LoadBvApi(p.AppDir, api, error)) {
        std::fprintf(stderr, "%s: %s\n", p.AppTitle.c_str(), error.c_str());
        return false;
    }
    p.SortOption = SortOptionOf(GetIniString(p.AppName, "SORT", "1", p.IniFile));
    return true;
}

}  // namespace cli
