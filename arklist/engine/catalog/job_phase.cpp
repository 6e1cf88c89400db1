#include "arklist/engine/catalog/job_phase.h"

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
    }
    return "";
}
