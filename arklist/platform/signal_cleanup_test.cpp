/*
 * Checks on real files that the cleanup deletes what the slots name when it runs, not what they
 * named before. Two tests call RemoveFilesNamedForSignals directly and look at which files
 * survive. The last raises signals in death-test child processes, whose handler deletes the file
 * and ends the child, while the parent inspects the directory both see.
 */
#include "arklist/platform/signal_cleanup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <vector>

#include "arklist/platform/testing_support.h"

namespace platform {
namespace {

using platform_testing::Exists;
using platform_testing::TempDir;
using platform_testing::WriteFile;

TEST(RemovedOnSignal, DeletesWhatTheSlotsNameAtThatMoment) {
    TempDir dir;
    for (const char* name : {"named", "cleared", "renamed", "unnamed"}) WriteFile(dir / name, "x");
    RemovedOnSignal named, cleared, renamed;
    named.Name(dir / "named");
    cleared.Name(dir / "cleared");
    cleared.Clear();
    renamed.Name(dir / "unnamed");
    // Naming again replaces the slot's earlier path, so the file "unnamed" must survive.
    renamed.Name(dir / "renamed");
    EXPECT_EQ(renamed.Named(), dir / "renamed");
    EXPECT_EQ(cleared.Named(), "");
    RemoveFilesNamedForSignals();
    EXPECT_FALSE(Exists(dir / "named"));
    EXPECT_FALSE(Exists(dir / "renamed"));
    EXPECT_TRUE(Exists(dir / "cleared"));
    EXPECT_TRUE(Exists(dir / "unnamed"));
}

TEST(RemovedOnSignal, AGoneSlotNamesNothingAndThereAreFour) {
    TempDir dir;
    WriteFile(dir / "kept", "x");
    {
        // The slot must come free at the end of this block: were it kept, only three would remain
        // for the loop below and file 3 would survive as well.
        RemovedOnSignal gone;
        gone.Name(dir / "kept");
    }
    std::vector<std::unique_ptr<RemovedOnSignal>> slots;
    for (int i = 0; i < 5; ++i) {
        WriteFile(dir / std::to_string(i), "x");
        slots.push_back(std::make_unique<RemovedOnSignal>());
        slots.back()->Name(dir / std::to_string(i));
    }
    EXPECT_EQ(slots[4]->Named(), "");  // no slot was free for the fifth
    RemoveFilesNamedForSignals();
    EXPECT_TRUE(Exists(dir / "kept"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Exists(dir / std::to_string(i)), i == 4) << i;
}

// Ends with _exit, which is async-signal-safe, unlike exit with its atexit handlers and stream
// flushing. The code 128 + signal (143 for SIGTERM, 15) proves that the handler ran, as the child
// otherwise ends with 0.
extern "C" void RemoveAndEnd(int signal) {
    RemoveFilesNamedForSignals();
    ::_exit(128 + signal);
}

TEST(SetTerminationHandler, CatchesTermHupAndInt) {
    TempDir dir;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        WriteFile(dir / "left", "x");
        EXPECT_EXIT(
            {
                RemovedOnSignal slot;
                slot.Name(dir / "left");
                SetTerminationHandler(&RemoveAndEnd);
                std::raise(signal);
                std::_Exit(0);
            },
            testing::ExitedWithCode(128 + signal), "");
        EXPECT_FALSE(Exists(dir / "left"));
    }
    // With the handler still in place the child would exit with 143 instead of being killed.
    EXPECT_EXIT(
        {
            SetTerminationHandler(&RemoveAndEnd);
            ResetTerminationHandlers();
            std::raise(SIGTERM);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace platform
