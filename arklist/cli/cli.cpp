#include "arklist/cli/cli.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "arklist/engine/common.h"
#include "arklist/engine/program.h"
#include "arklist/engine/store.h"
#include "arklist/platform/binary_file.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/text_decode.h"
#include "win16/program_layout.h"

namespace cli {

namespace {

volatile std::sig_atomic_t gInterrupts = 0;
// The temporary catalog file for the second Ctrl+C to delete: a signal
// handler may only touch plain memory and make async-signal-safe calls.
char gTempCatalog[4096];

extern "C" void OnInterrupt(int) {
    const std::sig_atomic_t seen = gInterrupts;
    gInterrupts = seen + 1;
    if (seen == 0) return;
    if (gTempCatalog[0] != '\0') ::unlink(gTempCatalog);
    ::_exit(128 + SIGINT);
}

void RememberTempCatalog(const Program& p) {
    const bool writing = p.TempCatalogOpen || p.TempCatalogFile != nullptr;
    const std::string& path = writing ? p.TempCatalogPath : std::string();
    if (path.size() >= sizeof gTempCatalog || path == gTempCatalog) return;
    // Cleared first and set last, so that the handler never sees half a name.
    gTempCatalog[0] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (path.empty()) return;
    std::memcpy(gTempCatalog + 1, path.c_str() + 1, path.size());
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gTempCatalog[0] = path[0];
}

}  // namespace

bool AbsolutePath(const std::string& path, std::string& out) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return false;
    out = absolute.lexically_normal().string();
    return true;
}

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
    // Names in a message are bytes from the file system or an archive: shown
    // as a box shows them, no byte of a name reaches the terminal as a
    // control sequence.
    const std::string shown = platform::ShownMessage(text);
    std::fprintf(stderr, "%s: %s\n", title.empty() ? "ARKLIST" : title.c_str(), shown.c_str());
    return GivingUpAnswer(flags);
}

void ExitingEnding::End(int) {
    Out().Flush();
    std::fflush(stderr);
    if (program != nullptr && (program->TempCatalogOpen || program->TempCatalogFile != nullptr)) {
        try {
            platform::DeleteFile(program->TempCatalogPath);
        } catch (const platform::RuntimeError&) {
            // Gone already: nothing is left behind.
        }
    }
    std::_Exit(EXIT_REPORTED);
}

InterruptPump::InterruptPump(Program& p) : p_(p), previous_(p.events) {
    gInterrupts = 0;
    gTempCatalog[0] = '\0';
    p_.events = this;
    std::signal(SIGINT, OnInterrupt);
}

InterruptPump::~InterruptPump() {
    std::signal(SIGINT, SIG_DFL);
    gTempCatalog[0] = '\0';
    p_.events = previous_;
}

void InterruptPump::DoEvents() {
    RememberTempCatalog(p_);
    if (gInterrupts == 0 || stopped_) return;
    stopped_ = true;
    p_.CancelRequested = true;
    p_.boxes->MsgBox("Current process has been canceled by User request",
                     platform::mb::ICONINFORMATION, p_.AppTitle);
}

void Output::Flush() {
    if (buffer_.empty() || failed_) return;
    const size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    if (written != buffer_.size() || std::fflush(stdout) != 0) failed_ = true;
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
                 platform::ShownMessage(message).c_str());
    return EXIT_USAGE;
}

Cli::Cli() {
    p.frontend = &frontend;
    p.boxes = &boxes;
    p.ending = &ending;
    ending.program = &p;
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
    // The settings file of the program's layout, only read: the command
    // line creates no settings folder either.
    p.IniFile = win16::CurrentLayout().settingsDir + p.AppName + ".ini";
    std::string error;
    if (!LoadProgramBvApi(api, error)) {
        std::fprintf(stderr, "%s: %s\n", p.AppTitle.c_str(), error.c_str());
        return false;
    }
    p.SortOption = SortOptionOfSetting(GetIniString(p.AppName, "SORT", "1", p.IniFile));
    return true;
}

}  // namespace cli
