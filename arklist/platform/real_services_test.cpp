/*
 * Checks the event pump with and without a Qt application, and the process ending in a child
 * process whose exit code and error output are examined.
 */
#include "arklist/platform/real_services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

TEST(QtEventPump, RunsPendingEventsOnce) {
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    bool ran = false;
    // A zero timer fires only when events are processed, so ran stays false until DoEvents.
    QTimer::singleShot(0, &app, [&] { ran = true; });
    QtEventPump pump;
    pump.DoEvents();
    EXPECT_TRUE(ran);
}

TEST(QtEventPump, DoesNothingWithoutAnApplication) {
    // The pump's no-application branch is reached only if no earlier application object is still
    // alive.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    QtEventPump().DoEvents();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

void EndAfterBufferedOutput() {
    std::atexit([] { std::fputs("exit handlers ran", stderr); });
    std::fputs("buffered before the end", stdout);  // stdout goes to stderr below
    ProcessEnding().End(7);
}

TEST(ProcessEndingDeathTest, EndsAtOnceWithTheCodeAfterFlushing) {
    // EXPECT_EXIT matches standard error only, hence the dup2. Full buffering holds the text in
    // memory, so it appears only if End flushes before _exit.
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            std::setvbuf(stdout, nullptr, _IOFBF, 4096);
            EndAfterBufferedOutput();
        },
        ::testing::ExitedWithCode(7),
        ::testing::AllOf(::testing::HasSubstr("buffered before the end"),
                         ::testing::Not(::testing::HasSubstr("exit handlers ran"))));
}

}  // namespace
}  // namespace platform
