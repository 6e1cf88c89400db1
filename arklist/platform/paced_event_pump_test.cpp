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

TEST_F(PacedEventPumpTest, RunsTheEventsAtMostOncePerInterval) {
    // Each row: the time of a yield (ms from the start) and whether the
    // event posted just before it has run after it.
    const struct {
        int at;
        bool runs;
    } yields[] = {{0, true},   {0, false}, {5, false}, {9, false},  {10, true},
                  {19, false}, {20, true}, {45, true}, {46, false}, {1000, true}};
    int posted = 0;
    int ranUpTo = 0;  // the events posted before the last run
    for (const auto& y : yields) {
        SCOPED_TRACE(y.at);
        clock.now = MonotonicClock::TimePoint(milliseconds(y.at));
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
        ++posted;
        pump.DoEvents();
        // An event that waited runs at the next run, with the newer ones.
        if (y.runs) ranUpTo = posted;
        EXPECT_EQ(counter.received, ranUpTo);
    }
}

// A run that takes a while still leaves the caller a whole interval.
TEST_F(PacedEventPumpTest, CountsTheIntervalFromTheEndOfARun) {
    QObject slow;
    QObject::connect(&slow, &QObject::objectNameChanged, &slow,
                     [&] { clock.Advance(milliseconds(30)); });
    QMetaObject::invokeMethod(
        &slow, [&] { slow.setObjectName("busy"); }, Qt::QueuedConnection);
    pump.DoEvents();  // runs from 0 to 30 ms
    clock.now = MonotonicClock::TimePoint(milliseconds(35));
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    pump.DoEvents();
    EXPECT_EQ(counter.received, 0);
    clock.now = MonotonicClock::TimePoint(milliseconds(40));
    pump.DoEvents();
    EXPECT_EQ(counter.received, 1);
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
