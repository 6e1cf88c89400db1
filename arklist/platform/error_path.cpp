/*
 * Turns the action code for a caught error into control flow: a plain return means "run it again",
 * and the other codes leave by an exception or through the Ending.
 */
#include "arklist/platform/error_path.h"

#include <cassert>
#include <cstdlib>

#include "arklist/platform/application.h"

namespace platform {

void ActOnError(const ErrorPath& path, const RuntimeError& error) {
    assert(path.ask);
    const int16_t code = path.ask(error);
    if (code == 0) return;
    if (code == 1) throw GaveUp{error.number()};
    // Codes 0 and 1 have left by now, so a retry or a given-up step keeps the store.
    if (path.release) path.release();
    if (code == 2) {
        assert(path.ending);
        path.ending->End(path.exitCode);
    }
    throw error;
}

void ReportUnhandledError(MessageBoxes& boxes, Ending& ending, const RuntimeError& error) {
    boxes.MsgBox("Run-time error " + std::to_string(error.number()) + ":\n" +
                     ErrorDescription(error.number()),
                 mb::ICONSTOP, APP_TITLE);
    ending.End(1);
    std::abort();  // an Ending never returns; this keeps the promise if one did
}

}  // namespace platform
