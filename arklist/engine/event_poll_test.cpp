#include "arklist/engine/event_poll.h"

#include <gtest/gtest.h>

#include <thread>

#include "arklist/engine/engine_test_support.h"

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
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    // Within one round of clock reads the next yield comes.
    for (int i = 0; i < 16; ++i) PollEvents(t.p);
    EXPECT_EQ(pump.yields, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    PollEventsWhileWaiting(t.p);
    EXPECT_EQ(pump.yields, 3);
}

}  // namespace
