// The reader's error path for file work: a statement runs under GuardedIo,
// and a run-time error it raises is put to the user through FileErrorAction:
// retry the statement, give up the file (GaveUp is thrown, for the reader to
// close its file and return), or release the catalog store and end or raise.
#pragma once

#include "arklist/engine/program.h"

// Thrown by GuardedIo when the answer gives up the current file.
struct GaveUp {};

// Until the platform's numbered run-time errors are bound here, errors pass
// through unchanged.
template <class F>
auto GuardedIo(Program&, F&& f) -> decltype(f()) {
    return f();
}
