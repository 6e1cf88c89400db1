/*
 * Prepares what a disk search needs from the program's state: a stop handle bound to the catalog's
 * own flag, and a job filled with the settings' scope and reading options.
 */
#include "arklist/engine/catalog/catalog_jobs.h"

#include <cassert>

#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"

JobCancel CancelOf(Program& p) { return JobCancel(p.catalog.CancelRequested); }

SearchJob SearchJobOf(const Settings& settings) {
    SearchJob job;
    if (settings.SearchAllDrives || settings.SearchSelectedDrives) {
        assert(settings.DriveCount < 1 ||
               static_cast<size_t>(settings.DriveCount) < settings.DriveList.size());
        // Entry 0 is skipped: a DriveCount of 2 takes entries 1 and 2, so the list must hold
        // three.
        for (int16_t i = 1; i <= settings.DriveCount; ++i)
            job.roots.push_back(settings.DriveList[i]);
    } else {
        job.roots.push_back(WithTrailingSlash(settings.StartDir));
    }
    job.startDir = settings.StartDir;
    job.hidden = settings.SearchHidden;
    job.quiet = settings.QuietSearch;
    job.readAheadThreads = settings.ReadAheadThreads;
    job.readAheadOnlyWhenSlow = settings.ReadAheadOnlyWhenSlow;
    job.archiveStats = settings.AddToLibrary;
    return job;
}
