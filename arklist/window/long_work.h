// Work of the window that takes long and touches no widget (the library's
// add after a save), run on a thread of its own while the window keeps
// painting: no input reaches the window for the first half second, then a
// modal dialog with a busy bar says what runs, and the status line names
// its phase.
#pragma once

#include <QEventLoop>
#include <QString>
#include <functional>

#include "arklist/engine/catalog/job_phase.h"

class QWidget;

namespace window {

class StatusLine;

// Runs the events (those of `flags`) until `done`, asked every 20 ms, is
// true, or `forMs` have passed when it is above 0: the window's wait for
// work on another thread.
void WaitWithEvents(const std::function<bool()>& done,
                    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents, int forMs = 0);

// Runs `work` and returns once it is done; an exception it raises is raised
// again here, on the window's thread. `text` is the dialog's, over `owner`.
void RunLongWork(const std::function<void()>& work, QWidget* owner, StatusLine& status,
                 JobPhase phase, const QString& text);

}  // namespace window
