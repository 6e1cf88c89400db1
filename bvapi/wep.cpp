// The library's exit entry. The library holds nothing of its own: blocks
// that callers never freed stay theirs, so there is nothing to release.
#include "bvapi/bvapi.h"

extern "C" int16_t WEP(int16_t /*exitCode*/) { return 1; }
