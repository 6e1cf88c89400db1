/*
 * Packs callbacks on one Program into an error path; they capture it by reference, so it must
 * outlive the path.
 */
#include "arklist/engine/engine_error_path.h"

#include "arklist/engine/common.h"
#include "arklist/engine/program.h"
#include "arklist/engine/store.h"

platform::ErrorPath EngineErrorPath(Program& p) {
    platform::ErrorPath path;
    path.ask = [&p](int16_t number) { return FileErrorAction(p, number); };
    path.release = [&p] { FreeMBA(p); };
    path.ending = p.ending;
    return path;
}
