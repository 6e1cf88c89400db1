/*
 * Runs an export job to its end behind a cancellable progress dialog, polling the job's counter
 * for both the dialog and the status line.
 */
#include "arklist/window/export_progress.h"

#include <QProgressDialog>
#include <algorithm>
#include <limits>

#include "arklist/catalog_export/export_job.h"
#include "arklist/window/long_work.h"
#include "arklist/window/status_line.h"

namespace window {

void RunExportJob(ExportJob& job, QWidget* owner, uint64_t total, StatusLine& status) {
    // The dialog's range is an int: a larger count is shown to scale.
    const uint64_t scale = std::max<uint64_t>(1, total / std::numeric_limits<int>::max() + 1);
    // With a total of 5,000,000,000 the scale is 2 + 1 = 3 and the range ends at 1,666,666,666; a
    // small total has scale 1.
    QProgressDialog dialog(QObject::tr("Exporting the catalog\u2026"), QObject::tr("Cancel"), 0,
                           static_cast<int>(total / scale), owner);
    dialog.setObjectName("dlgExportProgress");
    dialog.setWindowTitle(QObject::tr("Export"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(500);
    // Without these two settings the dialog would reset and hide at its maximum, though the job
    // may not be done yet.
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setValue(0);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&job] { job.Cancel(); });

    status.Begin(false);
    status.SetPhase(JobPhase::Exporting, 0, total);
    job.Start();
    WaitWithEvents([&] {
        const uint64_t members = job.Members();
        status.SetDone(members);
        if (total > 0) dialog.setValue(static_cast<int>(std::min(members, total) / scale));
        return job.Done();
    });
    status.End();
    job.Wait();
}

}  // namespace window
