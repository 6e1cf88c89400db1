// The window's wait for an export on its own thread: a progress dialog with
// Cancel over the Export dialog while the events keep running, so that the
// window stays painted and the export can be stopped.
#pragma once

#include <cstdint>

class ExportJob;
class QWidget;

namespace window {

class StatusLine;

// Starts `job` and returns once it is done. The dialog over `owner` shows
// after half a second, with the members written of `total` (0: not known,
// a busy bar); its Cancel asks the job to stop. `status` shows the phase
// meanwhile.
void RunExportJob(ExportJob& job, QWidget* owner, uint64_t total, StatusLine& status);

}  // namespace window
