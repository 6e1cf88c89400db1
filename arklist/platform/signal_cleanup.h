// What a termination signal (SIGINT, SIGTERM, SIGHUP) must not leave behind.
// Normal code names the files that an abrupt end would orphan (the command
// line's temporary catalog, a partial copy being written) in a few fixed
// slots; a signal handler that ends the process calls
// RemoveFilesNamedForSignals, which deletes what the slots name at that
// moment and is async-signal-safe.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// One slot, naming one file (or none) for as long as it lives. There are
// four slots in all; an object made when none is free names nothing.
class RemovedOnSignal {
  public:
    RemovedOnSignal();
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

    // Names `path` (empty: nothing). A path of 4096 bytes or more is not
    // named.
    void Name(const std::string& path);
    void Clear() { Name({}); }
    // What the slot names now; empty when nothing.
    const std::string& Named() const { return named_; }

  private:
    size_t slot_;
    std::string named_;
};

// Deletes every file that a slot names. Async-signal-safe.
void RemoveFilesNamedForSignals();

// Makes `handler` the action of SIGINT, SIGTERM and SIGHUP (system calls it
// interrupts are restarted).
void SetTerminationHandler(void (*handler)(int signal));
// Gives the three signals their default action again.
void ResetTerminationHandlers();

}  // namespace platform
