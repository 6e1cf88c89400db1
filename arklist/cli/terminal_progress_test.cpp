/*
 * Checks how a progress line is composed and that a reporter told not to draw stays silent. The
 * first test feeds a table of inputs straight to ProgressLine, so no terminal is needed. The
 * second captures stderr around a TerminalProgress and then reads back the text it kept.
 */
#include "arklist/cli/terminal_progress.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(ProgressLine, NamesThePhaseBeforeTheCountThePercentageAndTheText) {
    // In the last row "Exporting" and two spaces take 11 characters; the cut falls at the 14th, so
    // 13 stay and two of the four letters survive.
    const struct {
        const char* phase;
        const char* count;
        int percent;
        const char* text;
        size_t columns;
        const char* line;
    } cases[] = {
        {"Reading archives", "1234", -1, "File: /data/A.ZIP", 80,
         "Reading archives  1234  File: /data/A.ZIP"},
        {"Reading the catalog: 45%", "900", 45, "", 80, "Reading the catalog: 45%  900  45%  "},
        // The sort's text names its phase: said once.
        {"Sorting 200,000 elements", "200000", 7, "Sorting 200,000 elements\u2026", 80,
         "200000  7%  Sorting 200,000 elements\u2026"},
        {"Finding duplicates: 8,192 of 20,000", "20000", -1, "", 80,
         "Finding duplicates: 8,192 of 20,000  20000  "},
        {"Exporting: 4,096", "", -1, "a.ARK", 80, "Exporting: 4,096  a.ARK"},
        {"", "None", -1, "Path: /x", 80, "None  Path: /x"},
        // Cut to the terminal's width in characters.
        {"Exporting", "", -1, "\u00e9\u00e9\u00e9\u00e9", 14, "Exporting  \u00e9\u00e9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressLine(c.phase, c.count, c.percent, c.text, c.columns), c.line);
}

TEST(TerminalProgress, OffATerminalKeepsOnlyTheLastText) {
    testing::internal::CaptureStderr();
    TerminalProgress progress(false);
    progress.SetJobPhase(JobPhase::FindingDuplicates, 0, 10);
    progress.SetProgressText("2 duplicates found in 10 elements");
    progress.SetProgressBar(50);
    // Clear writes its erase sequence only after a line was drawn, so here it adds nothing.
    progress.Clear();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(progress.LastText(), "2 duplicates found in 10 elements");
}

}  // namespace
}  // namespace cli
