// The program's start-up sequence (Main): the single-instance test, the
// program-wide values, the settings, and the main window until it closes.
#pragma once

#include <string>

#include "arklist/window/window_services.h"

struct Program;

namespace window {

// `anotherInstance` is the answer of the platform's single-instance test;
// `catalog` the absolute path of a catalog file to open, or empty. Needs a
// QApplication. Never returns: the program ends through p.services.ending.
// When another instance runs, `catalog` is handed to it
// (services.instances) and the program ends; without a catalog, or when the
// other instance does not take it, after the message
// "Program already running, please use other instance", which says too
// that the instance does not answer, and names its lock, when it did not. Otherwise the main
// window shows, listens for catalogs of later starts, opens `catalog` once
// the event loop runs, and the program ends when the window has closed.
void Main(Program& p, WindowServices services, bool anotherInstance,
          const std::string& catalog = "");

// What a termination signal (SIGINT, SIGTERM, SIGHUP) does to the running
// program, which Main sets up: what Exit answered Yes does, without asking,
// as nobody may be there to answer (a logout, a kill). The temporary catalog
// of an unsaved search is deleted, the stores are freed, and the program ends
// through p.services.ending with 128 + the signal's number.
void EndAtTerminationSignal(Program& p, int signal);

}  // namespace window
