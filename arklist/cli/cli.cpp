/*
 * Holds what the command line's commands share: interrupts, message boxes printed as text,
 * buffered output, usage and sort option texts, and the Cli object that wires these into a
 * Program. An interrupt travels in two steps. The signal handler only counts it, and
 * InterruptPump::DoEvents, reached through the program's event service, later turns the count into
 * a cancel request and a message. Messages go to standard error after the buffered standard output
 * has been flushed.
 */
#include "arklist/cli/cli.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "arklist/cli/command.h"
#include "arklist/cli/command_line.h"
#include "arklist/cli/terminal_progress.h"
#include "arklist/engine/catalog/catalog_file.h"
#include "arklist/engine/catalog/catalog_jobs.h"
#include "arklist/engine/catalog/catalog_members.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/sort_orders.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/find/read_member_table.h"
#include "arklist/engine/shown/display_text.h"
#include "arklist/engine/zip/read_ahead.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/signal_cleanup.h"
#include "arklist/platform/text_decode.h"

namespace cli {

namespace {

// The handler and ordinary code share this count, and volatile sig_atomic_t is the type the
// language allows for that. Each InterruptPump starts it again from 0.
volatile std::sig_atomic_t gInterrupts = 0;

// SIGINT, SIGTERM and SIGHUP: the first asks the running walk to stop, a
// second one ends at once, deleting what the signal slots name (the
// temporary catalog, a partial copy being saved).
extern "C" void OnInterrupt(int signal) {
    const std::sig_atomic_t seen = gInterrupts;
    gInterrupts = seen + 1;
    if (seen == 0) return;
    // The exit below runs no destructors or atexit handlers, which could not run reliably inside a
    // signal handler. Its status follows the shell's convention, for example 130 for SIGINT (128 +
    // 2).
    platform::RemoveFilesNamedForSignals();
    ::_exit(128 + signal);
}

}  // namespace

// Makes the path absolute and tidies it as text only: in /home, "a/../b" becomes "/home/b" even if
// "a" is a symbolic link leading elsewhere. The path need not exist. On failure `out` is left
// unchanged.
bool AbsolutePath(const std::string& path, std::string& out) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return false;
    out = absolute.lexically_normal().string();
    return true;
}

// Nobody is there to press a button, so a box gets the answer that declines: Ignore, No or Cancel,
// and OK where nothing can be declined. Retry is never given, since a caller that repeats a
// failing step on Retry could loop forever. The mask keeps the button set and drops the icon bits.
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
    // Results printed so far go out first, so that on a terminal the message appears after the
    // output that came before it.
    Out().Flush();
    ClearProgressLine();
    ++shown;
    // Names in a message are bytes from the file system or an archive: shown
    // as a box shows them, no byte of a name reaches the terminal as a
    // control sequence. A file error names the file it is about first.
    std::string line;
    if (program != nullptr && !program->catalog.FileErrorDetail.empty()) {
        line = platform::ShownMessage(program->catalog.FileErrorDetail) + ": ";
    }
    line += platform::ShownMessage(text);
    std::fprintf(stderr, "%s: %s\n", title.empty() ? "ARKLIST" : title.c_str(), line.c_str());
    return GivingUpAnswer(flags);
}

void ReportNotSaved(const std::string& target, const std::string& temp) {
    std::fprintf(stderr, "arklist-cli: the catalog was not saved to %s; it stays in %s\n",
                 DisplayPath(target).c_str(), DisplayPath(temp).c_str());
}

// Ends the process with EXIT_REPORTED whatever the argument. An open temporary catalog is kept and
// its path reported when savingTo names a target; without one it is deleted. Both outputs are
// flushed by hand because _Exit does not run the usual cleanup.
void ExitingEnding::End(int) {
    Out().Flush();
    std::fflush(stderr);
    if (program != nullptr && program->catalog.TempCatalogOpen && !savingTo.empty()) {
        ReportNotSaved(savingTo, program->catalog.TempCatalogPath);
        std::fflush(stderr);
    } else if (program != nullptr && program->catalog.TempCatalogOpen) {
        DeleteTempCatalogFile(*program);
    }
    std::_Exit(EXIT_REPORTED);
}

InterruptPump::InterruptPump(Program& p) : p_(p), previous_(p.services.events) {
    // Cleared before the handler is installed; the other way round, an interrupt arriving between
    // the two steps would be forgotten.
    gInterrupts = 0;
    p_.services.events = this;
    platform::SetTerminationHandler(OnInterrupt);
}

InterruptPump::~InterruptPump() {
    // The handlers go first, so that OnInterrupt is no longer installed while the slot it deletes
    // from is being cleared.
    platform::ResetTerminationHandlers();
    tempCatalog_.Clear();
    p_.services.events = previous_;
}

void InterruptPump::RememberTempCatalog() {
    const bool writing = p_.catalog.TempCatalogOpen;
    tempCatalog_.Name(writing ? p_.catalog.TempCatalogPath : std::string());
}

void InterruptPump::DoEvents() {
    // Done on every call, interrupt or not: a second signal can end the process between two calls,
    // and it deletes only what the slot names by then.
    RememberTempCatalog();
    if (gInterrupts == 0 || stopped_) return;
    // One pump asks for the stop once. Later calls still refresh the slot but return at the test
    // above.
    stopped_ = true;
    CancelOf(p_).Request();
    p_.services.boxes->MsgBox(StopRequestText(p_), platform::mb::ICONINFORMATION,
                              p_.values.AppTitle);
}

void Output::Flush() {
    // A failure is lasting: after one, each later Flush returns here and writes nothing more.
    if (buffer_.empty() || failed_) return;
    const size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    // fwrite may merely have copied the bytes into stdio's own buffer, so a full disk or a closed
    // pipe can show only in the fflush.
    if (written != buffer_.size() || std::fflush(stdout) != 0) failed_ = true;
    buffer_.clear();
}

Output& Out() {
    static Output out;
    return out;
}

// Ends the process as SIGPIPE would when standard output is a pipe or socket whose reader has
// gone. In other cases, such as a file or a terminal, it returns and the caller carries on.
void EndIfReaderGone() {
    struct stat st {};
    if (::fstat(STDOUT_FILENO, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) return;
    // A pipe with no reader polls as an error for its writer; whatever
    // errno the failed write left, this asks the pipe itself.
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    if (::poll(&out, 1, 0) != 1 || (out.revents & (POLLERR | POLLHUP)) == 0) return;
    std::fflush(stderr);
    // The signal may be ignored or blocked at this point. With the default action restored and the
    // signal unblocked, raise ends the process by SIGPIPE itself, which is what a parent shell
    // sees; the _exit after it serves only if raise returns.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    std::raise(SIGPIPE);
    ::_exit(128 + SIGPIPE);
}

void ReportIncompleteRead(const std::string& file, const MemberTableRead& read) {
    if (read.complete || read.gaveUp) return;
    std::fprintf(stderr, "arklist-cli: %s: %s at %llu; the %zu members before it were read\n",
                 platform::ShownMessage(file).c_str(), ScanDefectText(read.defect),
                 static_cast<unsigned long long>(read.defectPosition), read.table.Size());
}

bool UsableAsFile(const std::string& path) {
    struct stat st {};
    // A path that stat cannot examine, a missing one included, passes as usable. Only an existing
    // FIFO, socket or device is turned away; opening a FIFO, for one, could block until its other
    // end is opened.
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return true;
    const char* is = S_ISFIFO(st.st_mode)   ? "a FIFO"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : "a device";
    std::fprintf(stderr, "arklist-cli: %s: %s, not a regular file\n",
                 platform::ShownMessage(path).c_str(), is);
    return false;
}

int Usage(const std::string& message, std::string_view command) {
    bool named = false;
    for (const CommandSpec& row : Commands()) named = named || command == row.name;
    const std::string more = named ? "more: arklist-cli " + std::string(command) + " --help"
                                   : "more: arklist-cli --help, arklist-cli COMMAND --help";
    std::fprintf(stderr, "arklist-cli: %s\n%s%s\n", platform::ShownMessage(message).c_str(),
                 UsageText(command).c_str(), more.c_str());
    return EXIT_USAGE;
}

// Compares text with text, so only the plain decimal form matches: a leading zero, a sign or a
// space is refused where a number parser might accept it. `sort` is written only on success.
bool ParseSortOption(const std::string& text, int16_t& sort) {
    for (const SortOrder& order : kSortOrders) {
        if (text != std::to_string(order.option)) continue;
        sort = order.option;
        return true;
    }
    return false;
}

std::string SortOptionList() {
    std::string list;
    for (const SortOrder& order : kSortOrders) {
        // Finds the last entry by its value, which relies on the options running from 0 to
        // SORT_ORDER_COUNT - 1 in order. With three orders the list would read "0, 1 or 2".
        if (!list.empty()) list += order.option + 1 == SORT_ORDER_COUNT ? " or " : ", ";
        list += std::to_string(order.option);
    }
    return list;
}

std::string SortOptionRange() {
    return std::to_string(kSortOrders.front().option) + ".." +
           std::to_string(kSortOrders.back().option);
}

Cli::Cli() {
    // The program reaches its services by pointer, and `ending` and `boxes` point back to it, so
    // these objects must stay at their addresses for as long as the program runs.
    p.services = {.frontend = &frontend,
                  .boxes = &boxes,
                  .ending = &ending,
                  .events = &events,
                  .pointer = &pointer,
                  .bvapi = &api};
    ending.program = &p;
    boxes.program = &p;
}

Cli::~Cli() {
    FreeStores(p);
    UnloadBvApi(api);
}

bool Cli::Start() {
    p.values.AppDir = ProgramDir();
    std::string error;
    if (!LoadProgramBvApi(api, error)) {
        std::fprintf(stderr, "%s: %s\n", p.values.AppTitle.c_str(), error.c_str());
        return false;
    }
    // A script gets the same text and order whatever was last chosen in the
    // window: the settings file is not read, and only the options change
    // these defaults.
    p.settings.SortOption = SORT_NAME;
    p.settings.CodePage = platform::CodePage();
    p.settings.ReadAheadThreads = DefaultReadAhead();
    return true;
}

int WriteCatalogFiles(const std::vector<std::string>& files, const char* done,
                      const std::function<CatalogMembersResult(const std::string&)>& write) {
    // Stands when every file is read to its end. Once one file fails, the status becomes
    // EXIT_REPORTED and no later success resets it.
    int status = EXIT_READ;
    for (const std::string& file : files) {
        try {
            const CatalogMembersResult read = write(file);
            // A damaged catalog is no exception here: the members before the defect have been
            // handled, so the message gives their number and the loop goes on.
            if (read.end == ScanStep::Kind::Bad) {
                std::fprintf(stderr,
                             "arklist-cli: %s: %s at %llu; the %llu members before it were %s\n",
                             file.c_str(), ScanDefectText(read.defect),
                             static_cast<unsigned long long>(read.defectPosition),
                             static_cast<unsigned long long>(read.members), done);
                status = EXIT_REPORTED;
            }
        } catch (const platform::RuntimeError& e) {
            // A run-time error costs only the file it came from, and the next one is still tried.
            // Exceptions of unrelated types leave the loop and reach the caller.
            std::fprintf(stderr, "arklist-cli: %s: %s\n", file.c_str(), e.what());
            status = EXIT_REPORTED;
        }
    }
    return status;
}

}  // namespace cli
