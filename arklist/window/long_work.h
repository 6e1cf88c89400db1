// Work of the window that takes long and touches no widget (the library's
// add after a save), run on a thread of its own while the window keeps
// painting: no input reaches the window for the first half second, then a
// modal dialog with a busy bar says what runs, and the status line names
// its phase.
#pragma once

#include <QString>
#include <functional>

#include "arklist/engine/catalog/job_phase.h"

class QWidget;

namespace window {

class StatusLine;

// Runs `work` and returns once it is done; an exception it raises is raised
// again here, on the window's thread. `text` is the dialog's, over `owner`.
void RunLongWork(const std::function<void()>& work, QWidget* owner, StatusLine& status,
                 JobPhase phase, const QString& text);

}  // namespace window
