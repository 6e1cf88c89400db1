/*
 * Raises real signals while a TerminationSignals object lives, or just after it is gone, and
 * checks where they end up. Delivery is tested in this process by running Qt events; the cases in
 * which a signal must kill run in death-test children, where exit code 3 would mean that the
 * callback ran and 4 that the signal did not kill.
 */
#include "arklist/platform/termination_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdlib>

namespace platform {
namespace {

// Runs the Qt events until `done` or for at most five seconds.
template <class F>
void RunEventsUntil(F done) {
    for (int i = 0; i < 500 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
}

// TerminationSignals needs an application object for its socket notifier. An existing one is
// reused, since Qt allows only one; argc and argv are static because QCoreApplication keeps
// referring to them.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "termination_signals_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                : new QCoreApplication(argc, argv);
    return *app;
}

TEST(TerminationSignals, BringEachSignalToTheEventLoop) {
    App();
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        int got = 0;
        const TerminationSignals caught([&](int s) { got = s; });
        std::raise(signal);
        EXPECT_EQ(got, 0);  // not within the handler
        RunEventsUntil([&] { return got != 0; });
        EXPECT_EQ(got, signal);
    }
}

// The handler restores the default action on the first SIGTERM, and no events run between the two,
// so the second kills the child before the callback can be called.
TEST(TerminationSignals, ASecondSignalBeforeTheEventLoopRunsEndsAsByDefault) {
    EXPECT_EXIT(
        {
            App();
            const TerminationSignals caught([](int) { std::_Exit(3); });
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            std::_Exit(4);
        },
        testing::KilledBySignal(SIGTERM), "");
}

TEST(TerminationSignals, GoneTheyLeaveTheSignalsTheirDefaults) {
    EXPECT_EXIT(
        {
            App();
            {
                const TerminationSignals caught([](int) { std::_Exit(3); });
            }
            std::raise(SIGHUP);
            std::_Exit(4);
        },
        testing::KilledBySignal(SIGHUP), "");
}

}  // namespace
}  // namespace platform
