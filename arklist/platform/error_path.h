// The program's one error path, as a helper that runs a statement under it:
// on a RuntimeError the user is asked (through `ask`, the engine's
// FileErrorAction) and the action code decides:
//   0  run the statement again;
//   1  give up the current step: GaveUp is thrown (or Try... returns false),
//      and the caller decides what that step was;
//   2  release the catalog store and end the program through `ending`;
//   3  release the catalog store and raise the same RuntimeError again.
// A command handler thus stays short:
//   if (!TryUnderErrorPath(path, [&] { file.Open(name, OpenMode::Read); })) return;
//   uint64_t n = RunUnderErrorPath(path, [&] { return file.Length(); });
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "arklist/platform/runtime_error.h"
#include "arklist/platform/services.h"

namespace platform {

// Thrown for action code 1; `number` is the error the user gave up on.
struct GaveUp {
    int16_t number;
};

struct ErrorPath {
    // Asks the user about `error` and returns an action code 0..3.
    // Required.
    std::function<int16_t(const RuntimeError& error)> ask;
    // Runs before codes 2 and 3 (releases the catalog store). May be empty.
    std::function<void()> release;
    // Ends the program for code 2. Required when `ask` can answer 2.
    Ending* ending = nullptr;
    int exitCode = 1;
};

// Acts on one caught error. Returns only when the statement is to be run
// again (code 0); otherwise throws GaveUp, ends through path.ending, or
// rethrows `error`. Any code outside 0..2 is treated as 3.
void ActOnError(const ErrorPath& path, const RuntimeError& error);

// Runs `statement` until it succeeds and returns its result. Throws GaveUp
// on code 1, rethrows the RuntimeError on code 3, ends on code 2. Errors
// other than RuntimeError pass through untouched.
template <class F>
decltype(auto) RunUnderErrorPath(const ErrorPath& path, F&& statement) {
    for (;;) {
        try {
            return std::forward<F>(statement)();
        } catch (const RuntimeError& e) {
            ActOnError(path, e);
        }
    }
}

// As RunUnderErrorPath for a statement without a result: true when it ran,
// false when the user gave up (code 1).
template <class F>
bool TryUnderErrorPath(const ErrorPath& path, F&& statement) {
    try {
        RunUnderErrorPath(path, std::forward<F>(statement));
        return true;
    } catch (const GaveUp&) {
        return false;
    }
}

// The platform's report of a run-time error that no handler took (action
// code 3 ends here): a stop box "Run-time error <n>:" and the description,
// titled with the application title, then the end of the program.
[[noreturn]] void ReportUnhandledError(MessageBoxes& boxes, Ending& ending,
                                       const RuntimeError& error);

}  // namespace platform
