#include "arklist/platform/build_library_testing.h"

#include <cstdio>
#include <cstdlib>

namespace testkit {

namespace {

struct Bound {
    BvApi api;
    std::string error;
};

// Bound at the first use and never unloaded: the program binds the library
// once for its whole run as well.
const Bound& TheLibrary() {
    static const Bound bound = [] {
        Bound b;
        LoadBvApi(ARKLIST_BIN_DIR, b.api, b.error);
        return b;
    }();
    return bound;
}

}  // namespace

const BvApi& BuildLibrary() { return TheLibrary().api; }

const std::string& BuildLibraryError() { return TheLibrary().error; }

const BvApi& RequiredBuildLibrary() {
    if (!BuildLibraryError().empty()) {
        std::fprintf(stderr, "%s\n", BuildLibraryError().c_str());
        std::exit(1);
    }
    return BuildLibrary();
}

}  // namespace testkit
