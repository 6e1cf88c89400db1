// Seams over the side effects that the engine and the window call by name:
// message boxes, ending the program, yielding to pending events, the mouse
// pointer. Each has a real implementation and a scripted one for tests and
// the command-line front end.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "arklist/platform/monotonic_clock.h"

namespace platform {

// Flags and answers as the program's message boxes use them.
namespace mb {
constexpr int16_t OK = 0, OKCANCEL = 1, ABORTRETRYIGNORE = 2, YESNOCANCEL = 3, YESNO = 4,
                  RETRYCANCEL = 5;
constexpr int16_t ICONSTOP = 16, ICONQUESTION = 32, ICONEXCLAMATION = 48, ICONINFORMATION = 64;
constexpr int16_t DEFBUTTON2 = 256, DEFBUTTON3 = 512;
constexpr int16_t IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6,
                  IDNO = 7;
}  // namespace mb

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // Shows `text` (a line feed starts a new line) with `flags`; an empty
    // title shows the application title. Returns the answer (mb::IDOK ...).
    virtual int16_t MsgBox(const std::string& text, int16_t flags, const std::string& title) = 0;
    // As MsgBox, with the buttons captioned `captions` in their order in
    // place of their usual texts (an "&" marks the access key); the answers
    // stay those of the buttons. Boxes without captions of their own (the
    // scripted ones, the command line's) ask as MsgBox does.
    virtual int16_t MsgBoxCaptioned(const std::string& text, int16_t flags,
                                    const std::string& title,
                                    const std::vector<std::string>& captions) {
        (void)captions;
        return MsgBox(text, flags, title);
    }
};

class Ending {
  public:
    virtual ~Ending() = default;
    // Closes every open file and ends the program at once. Never returns:
    // the real one exits the process; the test one records the call and
    // throws ProgramEnded so no code after the call runs.
    [[noreturn]] virtual void End(int exitCode) = 0;
};

// Thrown by the test implementation of Ending.
struct ProgramEnded {
    int exitCode;
};

// The interval of the real pumps: 200 yields a second keep a window
// painted and a stop request prompt, at a cost a long walk does not feel.
constexpr std::chrono::microseconds kRealYieldInterval{5000};

class EventPump {
  public:
    virtual ~EventPump() = default;
    // Runs pending events once (the form layer's DoEvents).
    virtual void DoEvents() = 0;
    // The least time the long operations let pass between two yields
    // (PollEvents of the engine), counted on Clock from the end of a run.
    // 0, the default, yields at every record boundary, as a test that
    // counts the yields needs.
    virtual std::chrono::microseconds YieldInterval() const { return {}; }
    virtual MonotonicClock& Clock() { return SystemClock(); }
};

// The mouse pointers the program sets.
constexpr int16_t DEFAULT_POINTER = 0;
constexpr int16_t HOURGLASS = 11;

class Pointer {
  public:
    virtual ~Pointer() = default;
    // HOURGLASS or DEFAULT_POINTER.
    virtual void SetMousePointer(int16_t pointer) = 0;
};

}  // namespace platform
