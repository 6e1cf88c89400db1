// The one error path of the window's file work: the error number goes to
// FileErrorAction, and the answer decides what happens next.
#pragma once

#include <cstdint>

struct Program;

namespace window {

// Asks about run-time error `errorNumber`. True: retry the failing step.
// False: give up the current step. Action codes 2 and 3 release the catalog
// store and end the program (3 raises the error again first, so the
// platform's report ends it), so they do not return.
bool RetryAfterFileError(Program& p, int16_t errorNumber);

}  // namespace window
