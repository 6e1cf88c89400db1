/*
 * Turns a job phase and its counters into the one line a front end shows beside its progress bar.
 */
#include "arklist/engine/catalog/job_phase.h"

#include "arklist/engine/search/scan_report.h"

const char* JobPhaseName(JobPhase phase) {
    switch (phase) {
        case JobPhase::Searching:
            return "Reading archives";
        case JobPhase::ReadingCatalog:
            return "Reading the catalog";
        case JobPhase::Sorting:
            return "Sorting";
        case JobPhase::Copying:
            return "Re-sorting";
        case JobPhase::FindingDuplicates:
            return "Finding duplicates";
        case JobPhase::Exporting:
            return "Exporting";
        case JobPhase::AddingToLibrary:
            return "Adding to the library";
    }
    // Reached only by a value outside the enumerators, since each case returns; the caller then
    // gets empty text, not a null pointer.
    return "";
}

std::string JobPhaseText(JobPhase phase, uint64_t done, uint64_t total, int percent) {
    std::string text = JobPhaseName(phase);
    // A sort's reports are of its own work, not of elements.
    const bool sorting = phase == JobPhase::Sorting;
    if (sorting && total > 0) text += " " + WithThousands(total) + " elements";
    // A percentage wins over counts, and 0 counts as one. With percent -1, a sort skips "of" and
    // shows `done` alone; zero counts leave just the name.
    if (percent >= 0)
        text += ": " + std::to_string(percent) + "%";
    else if (!sorting && total > 0)
        text += ": " + WithThousands(done) + " of " + WithThousands(total);
    else if (done > 0)
        text += ": " + WithThousands(done);
    return text;
}
