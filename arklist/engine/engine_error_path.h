// The engine's error path for the disk search and the catalog files: file
// errors go to FileErrorAction, and codes 2 and 3 release the catalog store
// first (code 2 then ends the program through p.ending).
#pragma once

#include "arklist/platform/error_path.h"

struct Program;

platform::ErrorPath EngineErrorPath(Program& p);
