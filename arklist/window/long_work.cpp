/*
 * Keeps the window painting while work runs on another thread. RunLongWork starts the worker, then
 * waits in an event loop that polls a flag, at first without user input and after half a second
 * behind a modal dialog. The worker is joined and the status line ended before an exception is
 * passed on.
 */
#include "arklist/window/long_work.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

#include "arklist/window/status_line.h"

namespace window {

void WaitWithEvents(const std::function<bool()>& done, QEventLoop::ProcessEventsFlags flags,
                    int forMs) {
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    // The loop is the timer's context, so a shot still pending when the wait ends is dropped with
    // it.
    if (forMs > 0) QTimer::singleShot(forMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec(flags);
}

void RunLongWork(const std::function<void()>& work, QWidget* owner, StatusLine& status,
                 JobPhase phase, const QString& text) {
    std::atomic<bool> done{false};
    std::exception_ptr raised;
    status.Begin(false);
    status.SetPhase(phase, 0, 0);
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // An exception that left the thread's function would end the program.
            raised = std::current_exception();
        }
        done = true;
    });
    // Most adds end within the half second: no dialog flashes up for them.
    WaitWithEvents([&] { return done.load(); }, QEventLoop::ExcludeUserInputEvents, 500);
    if (!done) {
        QProgressDialog dialog(text, QString(), 0, 0, owner);
        dialog.setObjectName("dlgLongWork");
        dialog.setCancelButton(nullptr);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setMinimumDuration(0);
        dialog.show();
        WaitWithEvents([&] { return done.load(); });
    }
    worker.join();
    status.End();
    if (raised) std::rethrow_exception(raised);
}

}  // namespace window
