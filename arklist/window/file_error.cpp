/*
 * Turns the answer of FileErrorAction into retry, give up or the end of the program.
 */
#include "arklist/window/file_error.h"

#include "arklist/engine/common.h"
#include "arklist/engine/program.h"
#include "arklist/engine/store.h"

namespace window {

bool RetryAfterFileError(Program& p, int16_t errorNumber) {
    const int16_t action = FileErrorAction(p, errorNumber);
    if (action == ACTION_RETRY) return true;
    if (action == ACTION_GIVE_UP) return false;
    // Has to come before End, which does not return.
    FreeMBA(p);
    p.ending->End(action);
    return false;  // not reached: End does not return
}

}  // namespace window
