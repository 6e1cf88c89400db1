// Long work of the window on a thread of its own: the window keeps its
// events, a modal busy dialog shows once the work has run half a second,
// and what the work raises is raised again on the window's thread.
#include "arklist/window/long_work.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "arklist/window/status_line.h"

namespace {

using window::RunLongWork;
using window::StatusLine;

TEST(LongWork, TheWindowKeepsItsEventsAndABusyDialogShowsAfterHalfASecond) {
    QWidget owner;
    StatusLine status(&owner, [] {});
    // The window's timer looks at the dialog as the work runs: not at its
    // first tick, then again once 600 ms have passed, which ends the work.
    QElapsedTimer clock;
    clock.start();
    int ticks = 0;
    bool dialogEarly = true, dialogLate = false;
    std::atomic<bool> seenLate{false};
    QString phase;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto* dialog = owner.findChild<QProgressDialog*>("dlgLongWork");
        if (++ticks == 1) dialogEarly = dialog != nullptr;
        if (!seenLate && clock.elapsed() > 600) {
            dialogLate = dialog != nullptr && dialog->isVisible();
            phase = status.Text();
            seenLate = true;
        }
    });
    tick.start(10);
    RunLongWork(
        [&] {
            for (int i = 0; i < 1000 && !seenLate; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        },
        &owner, status, JobPhase::AddingToLibrary, "Adding");
    EXPECT_TRUE(seenLate);  // the window's timer ran while the work did
    EXPECT_FALSE(dialogEarly);
    EXPECT_TRUE(dialogLate);
    EXPECT_TRUE(phase.startsWith("Adding to the library")) << phase.toStdString();
    EXPECT_FALSE(status.Running());
    EXPECT_EQ(owner.findChild<QProgressDialog*>("dlgLongWork"), nullptr);
}

TEST(LongWork, AnExceptionOfTheWorkIsRaisedAgainOnTheCallersThread) {
    QWidget owner;
    StatusLine status(&owner, [] {});
    EXPECT_THROW(RunLongWork([] { throw std::runtime_error("refused"); }, &owner, status,
                             JobPhase::AddingToLibrary, "Adding"),
                 std::runtime_error);
    EXPECT_FALSE(status.Running());
}

}  // namespace
