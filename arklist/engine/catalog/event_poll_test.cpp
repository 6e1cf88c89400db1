#include "arklist/engine/catalog/event_poll.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/platform/scripted_services.h"

namespace {

// A pump that asks for a yield interval, counting its yields.
class TimedPump : public platform::EventPump {
  public:
    explicit TimedPump(std::chrono::microseconds interval) : interval_(interval) {}
    void DoEvents() override { ++yields; }
    std::chrono::microseconds YieldInterval() const override { return interval_; }
    int yields = 0;

  private:
    std::chrono::microseconds interval_;
};

TEST(PollEvents, YieldsAtEveryCallForAPumpWithoutInterval) {
    enginetest::TestProgram t;
    for (int i = 0; i < 100; ++i) PollEvents(t.p);
    EXPECT_EQ(t.events.yields, 100u);
    // Waiting adds no yield that a test would count.
    for (int i = 0; i < 100; ++i) PollEventsWhileWaiting(t.p);
    EXPECT_EQ(t.events.yields, 100u);
}

TEST(PollEvents, YieldsByTimeForAPumpWithAnInterval) {
    enginetest::TestProgram t;
    TimedPump pump(std::chrono::hours(1));
    t.p.services.events = &pump;
    for (int i = 0; i < 100000; ++i) PollEvents(t.p);
    EXPECT_EQ(pump.yields, 1);  // the first call, and no other within the hour
    for (int i = 0; i < 1000; ++i) PollEventsWhileWaiting(t.p);
    EXPECT_EQ(pump.yields, 1);
}

TEST(PollEvents, YieldsAgainOnceTheIntervalHasPassed) {
    enginetest::TestProgram t;
    TimedPump pump(std::chrono::milliseconds(1));
    t.p.services.events = &pump;
    PollEvents(t.p);
    ASSERT_EQ(pump.yields, 1);
    // The system clock's coarse time lags by up to a kernel tick (10 ms at
    // the most): the sleeps outlast the interval by more.
    std::this_thread::sleep_for(std::chrono::milliseconds(12));
    // Within one round of clock reads the next yield comes.
    for (int i = 0; i < 16; ++i) PollEvents(t.p);
    EXPECT_EQ(pump.yields, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(12));
    PollEventsWhileWaiting(t.p);
    EXPECT_EQ(pump.yields, 3);
}

using std::chrono::milliseconds;

// A pump of `interval` on a clock of the test's, counting its runs.
class ClockedPump : public platform::EventPump {
  public:
    ClockedPump(platform::MonotonicClock& clock, milliseconds interval)
        : clock_(clock), interval_(interval) {}
    void DoEvents() override {
        ++runs;
        if (onRun) onRun();
    }
    std::chrono::microseconds YieldInterval() const override { return interval_; }
    platform::MonotonicClock& Clock() override { return clock_; }
    int runs = 0;
    std::function<void()> onRun;

  private:
    platform::MonotonicClock& clock_;
    milliseconds interval_;
};

// A clock whose coarse time is set apart from its exact time.
class TwoTimesClock : public platform::MonotonicClock {
  public:
    TimePoint Now() override { return exact; }
    TimePoint CoarseNow() override { return coarse; }
    void Set(int exactMs, int coarseMs) {
        exact = TimePoint(milliseconds(exactMs));
        coarse = TimePoint(milliseconds(coarseMs));
    }
    TimePoint exact{}, coarse{};
};

class PacedPollTest : public ::testing::Test {
  protected:
    // One round of clock reads: the records of a load between two of them.
    void Records() {
        for (int i = 0; i < 16; ++i) PollEvents(t.p);
    }
    // Polls a round at the clock's time and expects the events to have run
    // in it, or not.
    void ExpectRecords(ClockedPump& paced, bool runs) {
        const int before = paced.runs;
        Records();
        EXPECT_EQ(paced.runs, before + (runs ? 1 : 0));
    }

    enginetest::TestProgram t;
    platform::ManualClock clock;
    ClockedPump pump{clock, milliseconds(10)};
};

TEST_F(PacedPollTest, RunsTheEventsAtMostOncePerInterval) {
    t.p.services.events = &pump;
    // Each row: the time of a round of records (ms from the start) and
    // whether the events ran in it.
    const struct {
        int at;
        bool runs;
    } rounds[] = {{0, true},   {0, false}, {5, false}, {9, false},  {10, true},
                  {19, false}, {20, true}, {45, true}, {46, false}, {1000, true}};
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.at);
        clock.now = platform::MonotonicClock::TimePoint(milliseconds(r.at));
        ExpectRecords(pump, r.runs);
    }
}

// A run that takes a while still leaves the load a whole interval.
TEST_F(PacedPollTest, CountsTheIntervalFromTheEndOfARun) {
    t.p.services.events = &pump;
    pump.onRun = [&] {
        if (pump.runs == 1) clock.Advance(milliseconds(30));
    };
    ExpectRecords(pump, true);  // runs from 0 to 30 ms
    clock.now = platform::MonotonicClock::TimePoint(milliseconds(35));
    ExpectRecords(pump, false);
    clock.now = platform::MonotonicClock::TimePoint(milliseconds(40));
    ExpectRecords(pump, true);
}

// The question is asked of the coarse time, which lags: the run waits for
// it, and so never comes before the interval is over.
TEST_F(PacedPollTest, AsksTheCoarseTime) {
    TwoTimesClock two;
    ClockedPump paced(two, milliseconds(10));
    t.p.services.events = &paced;
    const struct {
        int exact, coarse;
        bool runs;
    } rounds[] = {{0, 0, true},   {12, 8, false},  {13, 8, false},
                  {14, 12, true}, {20, 16, false}, {27, 24, true}};
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.exact);
        two.Set(r.exact, r.coarse);
        ExpectRecords(paced, r.runs);
    }
    t.p.services.events = &pump;
}

// While the program's thread waits for a reading thread, the events still
// run once an interval, on the same clock as the records' yields.
TEST_F(PacedPollTest, WaitingRunsTheEventsOncePerIntervalToo) {
    t.p.services.events = &pump;
    ExpectRecords(pump, true);
    clock.now = platform::MonotonicClock::TimePoint(milliseconds(5));
    PollEventsWhileWaiting(t.p);
    EXPECT_EQ(pump.runs, 1);
    clock.now = platform::MonotonicClock::TimePoint(milliseconds(10));
    PollEventsWhileWaiting(t.p);
    EXPECT_EQ(pump.runs, 2);
    PollEventsWhileWaiting(t.p);
    EXPECT_EQ(pump.runs, 2);
}

}  // namespace
