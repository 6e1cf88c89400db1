// libbvapi.so of the build's program folder, for tests, the fuzz target
// and the benchmarks: bound once per process through the program's own
// binding (LoadBvApi), so that every export of the binding's table is set,
// as in the program, and a new export needs no line here.
#pragma once

#include <string>

#include "arklist/platform/bvapi_binding.h"

namespace testkit {

// The bound library. When it could not be bound (the library not built, an
// export missing) every pointer is nullptr and BuildLibraryError says why.
const BvApi& BuildLibrary();
// Empty when BuildLibrary is bound.
const std::string& BuildLibraryError();
// BuildLibrary for a program that cannot go on without it (the fuzz target,
// a benchmark): when the library could not be bound it prints why on
// standard error and ends the process with status 1.
const BvApi& RequiredBuildLibrary();

}  // namespace testkit
