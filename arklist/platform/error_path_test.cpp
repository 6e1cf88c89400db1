/*
 * Drives the error path with scripted answers in place of a user. ScriptedPath hands out one
 * action code per error and records the questions and releases, while Flaky supplies a statement
 * that fails a set number of times. RecordingEnding makes an ending visible as a ProgramEnded
 * exception, so the test program itself goes on.
 */
#include "arklist/platform/error_path.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <vector>

#include "arklist/platform/scripted_services.h"

namespace platform {
namespace {

// An error path whose user answers with scripted action codes.
struct ScriptedPath {
    // Needs at least as many codes as the test raises errors: front() on an empty deque is
    // undefined.
    std::deque<int16_t> codes;
    std::vector<int16_t> asked;
    int released = 0;
    RecordingEnding ending;
    // The callbacks hold `this` and the path holds the address of `ending`, so a ScriptedPath must
    // stay where it was built; a copy would still act on the first object.
    ErrorPath path{[this](const RuntimeError& e) {
                       asked.push_back(e.number());
                       const int16_t c = codes.front();
                       codes.pop_front();
                       return c;
                   },
                   [this] { ++released; }, &ending, 1};
};

// A statement that fails with `number` the first `failures` times.
struct Flaky {
    int failures;
    int16_t number;
    int runs = 0;
    int operator()() {
        ++runs;
        // The run is counted before the check: with failures = 2, runs 1 and 2 throw and run 3
        // returns 42.
        if (runs <= failures) throw RuntimeError(number);
        return 42;
    }
};

TEST(RunUnderErrorPath, RetriesOnCodeZeroUntilTheStatementSucceeds) {
    ScriptedPath s;
    s.codes = {0, 0};
    Flaky flaky{2, err::DISK_FULL};
    // The lambda holds flaky by reference, so every retry counts on the same object.
    EXPECT_EQ(RunUnderErrorPath(s.path, [&] { return flaky(); }), 42);
    EXPECT_EQ(flaky.runs, 3);
    EXPECT_EQ(s.asked, (std::vector<int16_t>{61, 61}));
    EXPECT_EQ(s.released, 0);
}

TEST(RunUnderErrorPath, GivesUpOnCodeOne) {
    ScriptedPath s;
    s.codes = {1};
    Flaky flaky{5, err::FILE_NOT_FOUND};
    try {
        RunUnderErrorPath(s.path, [&] { return flaky(); });
        FAIL() << "no GaveUp";
    } catch (const GaveUp& g) {
        EXPECT_EQ(g.number, 53);
    }
    EXPECT_EQ(flaky.runs, 1);
    EXPECT_EQ(s.released, 0);
    EXPECT_EQ(s.ending.calls, 0);
}

TEST(TryUnderErrorPath, AnswersFalseWhenTheUserGaveUpAndTrueWhenItRan) {
    ScriptedPath s;
    // Both statements draw on this one queue: the 0 retries `once`, which then succeeds, and the 1
    // gives up on `always`.
    s.codes = {0, 1};
    Flaky once{1, err::PERMISSION_DENIED};
    EXPECT_TRUE(TryUnderErrorPath(s.path, [&] { once(); }));
    Flaky always{9, err::PERMISSION_DENIED};
    EXPECT_FALSE(TryUnderErrorPath(s.path, [&] { always(); }));
}

TEST(RunUnderErrorPath, ReleasesAndEndsOnCodeTwo) {
    ScriptedPath s;
    s.codes = {2};
    Flaky flaky{9, err::DEVICE_IO};
    // ProgramEnded is thrown inside the catch handler of RunUnderErrorPath, so it leaves the retry
    // loop instead of being caught there.
    EXPECT_THROW(RunUnderErrorPath(s.path, [&] { return flaky(); }), ProgramEnded);
    EXPECT_EQ(s.released, 1);
    EXPECT_EQ(s.ending.calls, 1);
    EXPECT_EQ(s.ending.lastExitCode, 1);
}

TEST(RunUnderErrorPath, ReleasesAndRaisesTheSameErrorAgainOnCodeThree) {
    // 7 stands for the codes outside 0..2, which must act as 3 does.
    for (int16_t code : {int16_t(3), int16_t(7)}) {
        SCOPED_TRACE(code);
        ScriptedPath s;
        s.codes = {code};
        Flaky flaky{9, err::PRINTER};
        try {
            RunUnderErrorPath(s.path, [&] { return flaky(); });
            ADD_FAILURE() << "no error raised";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 482);
        }
        EXPECT_EQ(s.released, 1);
        EXPECT_EQ(s.ending.calls, 0);
    }
}

TEST(RunUnderErrorPath, LetsOtherExceptionsPassWithoutAsking) {
    // No codes are scripted, since a logic_error must not reach `ask` at all.
    ScriptedPath s;
    EXPECT_THROW(RunUnderErrorPath(s.path, []() -> int { throw std::logic_error("bug"); }),
                 std::logic_error);
    EXPECT_TRUE(s.asked.empty());
}

TEST(ReportUnhandledError, ShowsTheNumberAndDescriptionThenEnds) {
    ScriptedMessageBoxes boxes;
    RecordingEnding ending;
    // End throws here, so the abort after it is not reached.
    EXPECT_THROW(ReportUnhandledError(boxes, ending, RuntimeError(err::PATH_NOT_FOUND)),
                 ProgramEnded);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "Run-time error 76:\nPath not found");
    EXPECT_EQ(boxes.asked[0].flags, mb::ICONSTOP);
    EXPECT_EQ(boxes.asked[0].title, "ARKLIST");
    EXPECT_EQ(ending.calls, 1);
}

}  // namespace
}  // namespace platform
