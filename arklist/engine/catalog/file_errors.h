// The one file-error question and the program's error path for file work:
// what the user is asked about a run-time error, and what the answer does.
#pragma once

#include <cstdint>
#include <string>

#include "arklist/platform/error_path.h"

struct Program;

// Action codes of FileErrorAction.
constexpr int16_t ACTION_RETRY = 0;    // retry the statement that failed
constexpr int16_t ACTION_GIVE_UP = 1;  // give up the current step (the caller says what that is)
constexpr int16_t ACTION_END = 2;      // release the catalog store and end the program
constexpr int16_t ACTION_RAISE = 3;    // release the catalog store and raise the error again

// Asks the user about run-time error `errorNumber` through p.services.boxes
// (title p.values.AppName + " Error #" + number) and returns one of the
// ACTION_ codes.
int16_t FileErrorAction(Program& p, int16_t errorNumber);
// The question FileErrorAction shows for `errorNumber`: text and box flags.
struct FileErrorQuestion {
    std::string text;
    int16_t flags;
};
FileErrorQuestion FileErrorQuestionFor(int16_t errorNumber);
// The action code for a message box answer.
int16_t FileErrorActionFor(int16_t answer);
// The program's one error path for file work: FileErrorAction asks (with
// p.catalog.FileErrorDetail set to the error's detail meanwhile), the catalog
// store is released before codes 2 and 3, p.services.ending ends. Run a
// statement under it with platform::RunUnderErrorPath / TryUnderErrorPath.
platform::ErrorPath ProgramErrorPath(Program& p);
// `errors` except that run-time error `number` asks nothing: it gives up the
// step at once (code 1) and sets `met`, so the caller can pass that step by.
platform::ErrorPath PassingError(const platform::ErrorPath& errors, int16_t number, bool& met);
