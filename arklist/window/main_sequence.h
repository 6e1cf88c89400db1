// The program's start-up sequence (Main): the single-instance test, the
// program-wide values, the settings, and the main window until it closes.
#pragma once

#include "arklist/window/window_services.h"

struct Program;

namespace window {

// `anotherInstance` is the answer of the platform's single-instance test.
// Needs a QApplication. Never returns: the program ends through
// p.services.ending, after the message
// "Program already running, please use other instance" when another instance
// runs, else when the main window has closed.
void Main(Program& p, WindowServices services, bool anotherInstance);

// What a termination signal (SIGINT, SIGTERM, SIGHUP) does to the running
// program, which Main sets up: what Exit answered Yes does, without asking,
// as nobody may be there to answer (a logout, a kill). The temporary catalog
// of an unsaved search is deleted, the stores are freed, and the program ends
// through p.services.ending with 128 + the signal's number.
void EndAtTerminationSignal(Program& p, int signal);

}  // namespace window
