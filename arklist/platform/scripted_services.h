// Stand-ins for the seams of services.h, for tests and the command-line
// front end: message boxes answered from a script, an ending that records
// and throws, an event pump whose yields a test can act on, a pointer that
// only remembers, and a clock that moves only when told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "arklist/platform/monotonic_clock.h"
#include "arklist/platform/services.h"

namespace platform {

struct AskedBox {
    std::string text;
    int16_t flags;
    std::string title;  // as passed; empty when the caller gave none
};

// Answers each box with the next answer of `answers`. When the script has
// run out it answers `fallback` if that is not 0, else as Escape would
// (EscapeAnswer), else with the box's first button. Every box is recorded,
// and `onAsk` sees it before it is answered. A box with more than an OK
// button that comes after the script has run out is also given to
// `onUnscripted`, for a test that scripts every question to fail on it.
class ScriptedMessageBoxes : public MessageBoxes {
  public:
    ScriptedMessageBoxes() = default;
    explicit ScriptedMessageBoxes(std::deque<int16_t> script) : answers(std::move(script)) {}
    int16_t MsgBox(const std::string& text, int16_t flags, const std::string& title) override;

    std::deque<int16_t> answers;
    int16_t fallback = 0;
    std::vector<AskedBox> asked;
    std::function<void(const AskedBox&)> onAsk;
    std::function<void(const AskedBox&)> onUnscripted;
};

// The answer that Escape or the close button gives for a box with `flags`:
// Cancel where the box has it, else No (a Yes/No question), OK in an OK box,
// and 0 (none) in an Abort/Retry/Ignore box, where each button does
// something: ending the program, repeating the step or skipping it.
int16_t EscapeAnswer(int16_t flags);
// The answers of the box's buttons in order ({IDABORT, IDRETRY, IDIGNORE}).
std::vector<int16_t> ButtonAnswers(int16_t flags);

// Records the call and throws ProgramEnded, after closing every open file
// as the real ending does.
class RecordingEnding : public Ending {
  public:
    [[noreturn]] void End(int exitCode) override;
    int calls = 0;
    int lastExitCode = 0;
};

// Counts the yields and calls `onYield` with the count (1 for the first),
// so a test can set a stop flag at the Nth yield.
class ScriptedEventPump : public EventPump {
  public:
    void DoEvents() override;
    std::function<void(size_t yieldNumber)> onYield;
    size_t yields = 0;
};

// Remembers the pointer it was set to.
class NullPointer : public Pointer {
  public:
    void SetMousePointer(int16_t pointer) override { current = pointer; }
    int16_t current = 0;
};

// Stands still at `now` until Advance moves it.
class ManualClock : public MonotonicClock {
  public:
    TimePoint Now() override { return now; }
    void Advance(std::chrono::milliseconds step) { now += step; }
    TimePoint now{};
};

}  // namespace platform
