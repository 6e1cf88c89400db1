#include "arklist/platform/paced_event_pump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "arklist/platform/scripted_services.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

// Counts the events it receives.
class EventCounter : public QObject {
  public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) ++received;
        return QObject::event(e);
    }
    int received = 0;
};

// An application, a clock that stands still and a pump of 10 ms on it.
class PacedEventPumpTest : public ::testing::Test {
  protected:
    int argc_ = 1;
    char name_[15] = "platform_tests";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_{argc_, argv_};
    ManualClock clock;
    PacedEventPump pump{clock, milliseconds(10)};
    EventCounter counter;
};

// The pacing is the long operations' (PollEvents of the engine): the pump
// gives them its interval and its clock, so that they yield to the window
// once an interval at their records and while they wait for a reading
// thread, and runs the events whenever it is asked.
TEST_F(PacedEventPumpTest, GivesItsIntervalAndClockAndRunsTheEventsWhenAsked) {
    EXPECT_EQ(pump.YieldInterval(), milliseconds(10));
    EXPECT_EQ(&pump.Clock(), &clock);
    EXPECT_EQ(PacedEventPump().YieldInterval(), PacedEventPump::kInterval);
    for (int i = 1; i <= 3; ++i) {
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
        pump.DoEvents();
        EXPECT_EQ(counter.received, i);
    }
}

// The coarse time is the exact clock's, only behind by a kernel tick (at
// most 10 ms; the bound leaves room for a machine that holds the test up).
TEST(SystemClock, ItsCoarseTimeIsNeverAheadOfTheExactOne) {
    MonotonicClock& clock = SystemClock();
    for (int i = 0; i < 1000; ++i) {
        const MonotonicClock::TimePoint coarse = clock.CoarseNow();
        const MonotonicClock::TimePoint exact = clock.Now();
        ASSERT_LE(coarse, exact);
        ASSERT_LT(exact - coarse, std::chrono::seconds(1));
    }
}

TEST(PacedEventPump, DoesNothingWithoutAnApplication) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    ManualClock clock;
    PacedEventPump pump(clock);
    pump.DoEvents();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

}  // namespace
}  // namespace platform
