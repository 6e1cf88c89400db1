// The one way a test, the fuzz target or a benchmark wires a Program: the
// platform's scripted stand-ins, a front end and a pointer that record, and
// a library table, set in one statement.
//
//     testkit::TestServices seams;
//     Program p;
//     p.services = seams.For(testkit::BuildLibrary());
//
// The library is the build's libbvapi.so (testkit::BuildLibrary, every
// export bound by the program's binding) or a test's own table; a window
// under test stands in for the recording front end.
#pragma once

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/recording_frontend_testing.h"
#include "arklist/platform/scripted_services.h"

namespace testkit {

struct TestServices {
    // The services of a Program on these stand-ins and `library`, with
    // `frontend` in place of the recording one when given.
    ProgramServices For(const BvApi& library, Frontend* frontend = nullptr);

    platform::ScriptedMessageBoxes boxes;
    platform::RecordingEnding ending;
    platform::ScriptedEventPump events;
    RecordingPointer pointer;
    RecordingFrontend frontend;
};

// Frees the blocks that the two stores of `p` still hold, ignoring what the
// library answers: the end of a test, whatever the test left.
void FreeStores(Program& p);

}  // namespace testkit
