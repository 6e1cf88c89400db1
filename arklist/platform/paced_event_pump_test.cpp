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

    // Posts an event and yields to `paced`: the event runs now when the
    // yield runs the events, else at the next yield that does, with the
    // newer ones.
    void ExpectYield(PacedEventPump& paced, bool runs) {
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
        ++posted_;
        paced.DoEvents();
        if (runs) ranUpTo_ = posted_;
        EXPECT_EQ(counter.received, ranUpTo_);
    }

  private:
    int posted_ = 0;
    int ranUpTo_ = 0;  // the events posted before the last run
};

TEST_F(PacedEventPumpTest, RunsTheEventsAtMostOncePerInterval) {
    // Each row: the time of a yield (ms from the start) and whether the
    // event posted just before it has run after it.
    const struct {
        int at;
        bool runs;
    } yields[] = {{0, true},   {0, false}, {5, false}, {9, false},  {10, true},
                  {19, false}, {20, true}, {45, true}, {46, false}, {1000, true}};
    for (const auto& y : yields) {
        SCOPED_TRACE(y.at);
        clock.now = MonotonicClock::TimePoint(milliseconds(y.at));
        ExpectYield(pump, y.runs);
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

// A clock whose coarse time is set apart from its exact time.
class TwoTimesClock : public MonotonicClock {
  public:
    TimePoint Now() override { return exact; }
    TimePoint CoarseNow() override { return coarse; }
    void Set(int exactMs, int coarseMs) {
        exact = TimePoint(milliseconds(exactMs));
        coarse = TimePoint(milliseconds(coarseMs));
    }
    TimePoint exact{}, coarse{};
};

// The question at every yield is asked of the coarse time, which lags: the
// run waits for it, and so never comes before the interval is over.
TEST_F(PacedEventPumpTest, AsksTheCoarseTimeAtEveryYield) {
    TwoTimesClock two;
    PacedEventPump paced(two, milliseconds(10));
    const struct {
        int exact, coarse;
        bool runs;
    } yields[] = {{0, 0, true},   {12, 8, false},  {13, 8, false},
                  {14, 12, true}, {20, 16, false}, {27, 24, true}};
    for (const auto& y : yields) {
        SCOPED_TRACE(y.exact);
        two.Set(y.exact, y.coarse);
        ExpectYield(paced, y.runs);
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
