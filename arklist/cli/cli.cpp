#include "arklist/cli/cli.h"

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "arklist/engine/common.h"
#include "arklist/engine/display_text.h"
#include "arklist/engine/program.h"
#include "arklist/engine/store.h"
#include "arklist/platform/binary_file.h"
#include "arklist/platform/program_layout.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/signal_cleanup.h"
#include "arklist/platform/text_decode.h"

namespace cli {

namespace {

volatile std::sig_atomic_t gInterrupts = 0;

// SIGINT, SIGTERM and SIGHUP: the first asks the running walk to stop, a
// second one ends at once, deleting what the signal slots name (the
// temporary catalog, a partial copy being saved).
extern "C" void OnInterrupt(int signal) {
    const std::sig_atomic_t seen = gInterrupts;
    gInterrupts = seen + 1;
    if (seen == 0) return;
    platform::RemoveFilesNamedForSignals();
    ::_exit(128 + signal);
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
    // control sequence. A file error names the file it is about first.
    std::string shown;
    if (program != nullptr && !program->FileErrorDetail.empty()) {
        shown = platform::ShownMessage(program->FileErrorDetail) + ": ";
    }
    shown += platform::ShownMessage(text);
    std::fprintf(stderr, "%s: %s\n", title.empty() ? "ARKLIST" : title.c_str(), shown.c_str());
    return GivingUpAnswer(flags);
}

void ReportNotSaved(const std::string& target, const std::string& temp) {
    std::fprintf(stderr, "arklist-cli: the catalog was not saved to %s; it stays in %s\n",
                 DisplayPath(target).c_str(), DisplayPath(temp).c_str());
}

void ExitingEnding::End(int) {
    Out().Flush();
    std::fflush(stderr);
    if (program != nullptr && program->TempCatalogOpen && !savingTo.empty()) {
        ReportNotSaved(savingTo, program->TempCatalogPath);
        std::fflush(stderr);
    } else if (program != nullptr &&
               (program->TempCatalogOpen || program->TempCatalogFile != nullptr)) {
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
    p_.events = this;
    platform::SetTerminationHandler(OnInterrupt);
}

InterruptPump::~InterruptPump() {
    platform::ResetTerminationHandlers();
    tempCatalog_.Clear();
    p_.events = previous_;
}

void InterruptPump::RememberTempCatalog() {
    const bool writing = p_.TempCatalogOpen || p_.TempCatalogFile != nullptr;
    tempCatalog_.Name(writing ? p_.TempCatalogPath : std::string());
}

void InterruptPump::DoEvents() {
    RememberTempCatalog();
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
    boxes.program = &p;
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
    p.IniFile = platform::CurrentLayout().settingsDir + p.AppName + ".ini";
    std::string error;
    if (!LoadProgramBvApi(api, error)) {
        std::fprintf(stderr, "%s: %s\n", p.AppTitle.c_str(), error.c_str());
        return false;
    }
    p.SortOption = SortOptionOfSetting(GetIniString(p.AppName, "SORT", "1", p.IniFile));
    return true;
}

}  // namespace cli
