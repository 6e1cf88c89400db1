// arklist-cli: the command-line front end on the catalog engine. One Cli
// holds a Program wired to stand-ins that print instead of showing windows:
// message boxes go to standard error as "TITLE: text" and are answered the
// way that gives up (Ignore, else Cancel or No), ending the program flushes
// the output and exits. The command line neither reads nor writes the
// program's settings file: its defaults are its own.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/silent_frontend.h"
#include "arklist/platform/bvapi_binding.h"
#include "arklist/platform/scripted_services.h"
#include "arklist/platform/signal_cleanup.h"

struct MemberTableRead;
struct CatalogMembersResult;

namespace cli {

// Exit statuses.
constexpr int EXIT_READ = 0;      // read to the end record or the end of the file
constexpr int EXIT_REPORTED = 1;  // a message reported a bad record or an error
constexpr int EXIT_USAGE = 2;     // the command line was not understood
// A second Ctrl+C, SIGTERM or SIGHUP ends with 128 + the signal's number
// (130 for Ctrl+C); a reader of the output that went away, by SIGPIPE
// (EndIfReaderGone).

// Prints each box as "TITLE: text"; a question about a file error names
// what it is about first ("TITLE: /path/x.ARK: text", from the program's
// FileErrorDetail).
class PrintingBoxes : public platform::MessageBoxes {
  public:
    int16_t MsgBox(const std::string& text, int16_t flags, const std::string& title) override;
    int shown = 0;
    const Program* program = nullptr;
};

// The answer PrintingBoxes gives a box with `flags`.
int16_t GivingUpAnswer(int16_t flags);

// Ends the process at once, as the program does, after deleting the
// temporary catalog file of `program` that a search or a list was writing:
// what it holds is lost with the process either way. Only while a search
// result is being saved (`savingTo` names the target) the temporary catalog
// is the one copy of a finished search: it is kept then, and
// ReportNotSaved says where.
class ExitingEnding : public platform::Ending {
  public:
    [[noreturn]] void End(int exitCode) override;
    const Program* program = nullptr;
    std::string savingTo;
};

// "arklist-cli: the catalog was not saved to TARGET; it stays in TEMP" on
// standard error.
void ReportNotSaved(const std::string& target, const std::string& temp);

// Ctrl+C (SIGINT), SIGTERM and SIGHUP as the Stop Current Process command:
// the first one sets CancelRequested at the next yield, so the running walk
// or search ends at a record boundary and shows its stop message once; a
// second one deletes the temporary catalog file (and a partial copy being
// saved) and ends the process with 128 + the signal's number. Installed for
// the object's lifetime.
class InterruptPump : public platform::EventPump {
  public:
    explicit InterruptPump(Program& p);
    ~InterruptPump() override;
    InterruptPump(const InterruptPump&) = delete;
    InterruptPump& operator=(const InterruptPump&) = delete;
    void DoEvents() override;
    // A signal is seen within kRealYieldInterval.
    std::chrono::microseconds YieldInterval() const override {
        return platform::kRealYieldInterval;
    }
    // Names the temporary catalog for a second signal to delete as the
    // program's state has it now (nothing once it is saved or discarded).
    // Every yield does it too.
    void RememberTempCatalog();

  private:
    Program& p_;
    platform::EventPump* previous_;
    platform::RemovedOnSignal tempCatalog_;
    bool stopped_ = false;
};

// Standard output through one large buffer; flushed by Flush and on exit.
// Once a write fails (a closed pipe, a full disk) the rest is dropped and
// Failed() is true, so that a command can stop printing and still clean up.
class Output {
  public:
    void Line(const std::string& text) {
        if (failed_) return;
        buffer_ += text;
        buffer_ += '\n';
        if (buffer_.size() >= (1u << 16)) Flush();
    }
    // One line that `fill` appends to the buffer it is given.
    template <class Fill>
    void LineFrom(Fill&& fill) {
        if (failed_) return;
        fill(buffer_);
        buffer_ += '\n';
        if (buffer_.size() >= (1u << 16)) Flush();
    }
    void Flush();
    bool Failed() const { return failed_; }

  private:
    std::string buffer_;
    bool failed_ = false;
};

struct Cli {
    Cli();
    ~Cli();
    Cli(const Cli&) = delete;
    Cli& operator=(const Cli&) = delete;

    // Loads the library of the program's layout and sets the command line's
    // own defaults: sort by element name, code page 437, the default number
    // of reading threads. On failure prints why and returns false.
    bool Start();
    // The status for the end of a command that did not fail otherwise.
    int Status() const { return boxes.shown > 0 ? EXIT_REPORTED : EXIT_READ; }

    PrintingBoxes boxes;
    ExitingEnding ending;
    SilentFrontend frontend;
    platform::ScriptedEventPump events;
    platform::NullPointer pointer;
    BvApi api;
    Program p;
};

// The one Output of the process (ExitingEnding flushes it).
Output& Out();

// When standard output is a pipe (or socket) whose reader has gone, as
// `| head` leaves it, ends the process as such a pipe ends cat or grep:
// killed by SIGPIPE (status 141 in the shell), without a message. Called
// once a write has failed and what the command must clean up is done;
// returns when the reader is still there (a full disk), for the failure to
// be reported.
void EndIfReaderGone();

// After a read of the catalog `file` that did not reach its end, says where
// it broke off, as "arklist-cli: FILE: record cut short at 812; the 3
// members before it were read". A read given up on after a file error adds
// nothing: that error's message named the file already.
void ReportIncompleteRead(const std::string& file, const MemberTableRead& read);

// Hands each of `files` to `write` (an export or a library add, which raises
// platform::RuntimeError for a file it cannot open) and says on standard
// error what it could not: a file that could not be opened, and a read that
// broke off ("FILE: record cut short at 812; the 3 members before it were
// DONE"). EXIT_READ when every file was read whole, else EXIT_REPORTED.
int WriteCatalogFiles(const std::vector<std::string>& files, const char* done,
                      const std::function<CatalogMembersResult(const std::string&)>& write);

// Whether `path`, the file that --db or -o names, may be opened as a
// database or an output file: false, after saying so on standard error
// ("arklist-cli: PATH: a FIFO, not a regular file"), when it is a FIFO, a
// socket or a device, by name or through a link, which an open would wait
// on or write through. A name not taken yet, a regular file and a
// directory (whose open fails and says why) pass.
bool UsableAsFile(const std::string& path);

// `path` made absolute against the current directory; false when there is
// no current directory to make it absolute against.
bool AbsolutePath(const std::string& path, std::string& out);

// Prints "arklist-cli: MESSAGE", the usage of `command` (of every command
// when it names none of the table) and where to read more (that command's
// --help, or the program's) on standard error; returns EXIT_USAGE.
int Usage(const std::string& message, std::string_view command = {});

// The value of --sort: `text` is the number of a sort order (a row of
// kSortOrders) written as the digits of that number, nothing more. False,
// leaving `sort` alone, for any other text.
bool ParseSortOption(const std::string& text, int16_t& sort);
// The sort options as the messages list them: "0, 1, 2, 3 or 4".
std::string SortOptionList();
// The sort options as the usage gives them: "0..4".
std::string SortOptionRange();

}  // namespace cli
