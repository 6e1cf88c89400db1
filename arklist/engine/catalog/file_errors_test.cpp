/*
 * Checks the file-error question, the action code for each answer, and the error path that puts
 * them to use. Each case builds a TestProgram, scripts the user's reply in boxes.answers before
 * the call, and afterwards reads the recorded boxes from boxes.asked. The ProgramErrorPath tests
 * throw a RuntimeError under the real path and look at the catalog's state afterwards.
 */
#include "arklist/engine/catalog/file_errors.h"

#include <gtest/gtest.h>

#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/platform/runtime_error.h"

namespace {

namespace mb = platform::mb;
using enginetest::TestProgram;

// Covers each number that has its own case in FileErrorQuestionFor. Text and flags are written out
// again here, so a changed wording or button set fails.
TEST(FileErrorAction, AsksTheTabledQuestion) {
    const int16_t ari = mb::ICONEXCLAMATION + mb::ABORTRETRYIGNORE + mb::DEFBUTTON2;
    const int16_t rc = mb::ICONEXCLAMATION + mb::RETRYCANCEL;
    struct Case {
        int16_t error;
        const char* text;
        int16_t flags;
    } cases[] = {
        {53, "File not found.", ari},
        {54, "Can't open file for that type of access.", ari},
        {55, "File is already open.", ari},
        {57, "Internal disk error.", rc},
        {61, "Disk is full. Continue?", mb::ICONEXCLAMATION + mb::YESNO},
        {62,
         "File has a nonstandard end-of-file marker. or an attempt was made to read beyond the "
         "end-of-file marker.",
         ari},
        {64, "Filename is illegal.", ari},
        {52, "Filename is illegal.", ari},
        {68, "Device appears unavailable.", rc},
        {70, "Permission to access file denied.", rc},
        {71, "Insert a disk in the drive and close the door.", ari},
        {75, "Path/File access error.", ari},
        {76, "Path doesn't exist.", ari},
        {380, "Invalid property value. Change Font Name, Size, etc.", ari},
        {482, "Printer Error.", ari},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        TestProgram t;
        // Retry serves for the Yes/No box of error 61 too, because the action depends on the
        // answer alone and not on the buttons offered.
        t.boxes.answers = {mb::IDRETRY};
        EXPECT_EQ(FileErrorAction(t.p, c.error), ACTION_RETRY);
        // An ASSERT, since asked[0] below must not be read when no box was shown.
        ASSERT_EQ(t.boxes.asked.size(), 1u);
        EXPECT_EQ(t.boxes.asked[0].text, c.text);
        EXPECT_EQ(t.boxes.asked[0].flags, c.flags);
        EXPECT_EQ(t.boxes.asked[0].title, "Arklist Error #" + std::to_string(c.error));
    }
}

// These numbers have no case of their own, so they reach the default branch: the platform's
// description with Abort, Retry and Ignore. The text is compared with a literal as well as with
// ErrorDescription, so a change in the platform's wording shows up too.
TEST(FileErrorAction, OtherNumbersShowTheStandardDescription) {
    const struct {
        int16_t error;
        const char* text;
    } cases[] = {
        {5, "Invalid procedure call"},
        {58, "File already exists"},
        {67, "Too many files"},
        {1234, "Application-defined or object-defined error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        TestProgram t;
        t.boxes.answers = {mb::IDIGNORE};
        EXPECT_EQ(FileErrorAction(t.p, c.error), ACTION_GIVE_UP);
        ASSERT_EQ(t.boxes.asked.size(), 1u);
        EXPECT_EQ(t.boxes.asked[0].text, c.text);
        EXPECT_EQ(t.boxes.asked[0].text, platform::ErrorDescription(c.error));
        EXPECT_EQ(t.boxes.asked[0].flags,
                  mb::ICONEXCLAMATION + mb::ABORTRETRYIGNORE + mb::DEFBUTTON2);
        EXPECT_EQ(t.boxes.asked[0].title, "Arklist Error #" + std::to_string(c.error));
    }
}

// Error 53 is paired with several answers to show that the answer decides the action. The answers
// 0 and 8 match no case in FileErrorActionFor and so give ACTION_RAISE.
TEST(FileErrorAction, TurnsTheAnswerIntoTheActionCode) {
    struct Case {
        int16_t error;
        int16_t answer;
        int16_t action;
    } cases[] = {
        {61, mb::IDNO, ACTION_END},      {61, mb::IDYES, ACTION_RETRY},
        {57, mb::IDCANCEL, ACTION_END},  {53, mb::IDABORT, ACTION_END},
        {53, mb::IDRETRY, ACTION_RETRY}, {53, mb::IDIGNORE, ACTION_GIVE_UP},
        {70, mb::IDOK, ACTION_RETRY},    {53, 0, ACTION_RAISE},
        {53, 8, ACTION_RAISE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.error) + " answered " + std::to_string(c.answer));
        TestProgram t;
        t.boxes.answers = {c.answer};
        EXPECT_EQ(FileErrorAction(t.p, c.error), c.action);
    }
}

TEST(ProgramErrorPath, ReleasesTheStoreBeforeEnding) {
    TestProgram t;
    // The store has to exist first, or the hBlock check at the end would not show that the path
    // released it.
    CreateMBA(t.p);
    t.boxes.answers = {mb::IDABORT};
    const platform::ErrorPath path = ProgramErrorPath(t.p);
    // Abort maps to ACTION_END, which surfaces here as ProgramEnded instead of the RuntimeError
    // that was thrown.
    EXPECT_THROW(platform::RunUnderErrorPath(path, [] { throw platform::RuntimeError(53); }),
                 platform::ProgramEnded);
    EXPECT_EQ(t.p.catalog.zrMBA.hBlock, 0);
    EXPECT_EQ(t.boxes.asked[0].title, "Arklist Error #53");
}

// The question is the same for every file; what the error is about is there
// for a front end to show while it is asked, and only then.
TEST(ProgramErrorPath, TellsWhatTheErrorIsAboutWhileItAsks) {
    TestProgram t;
    CreateMBA(t.p);
    std::string seen;
    // The detail is copied while the box is up, because it is cleared again before the path
    // returns.
    t.boxes.onAsk = [&](const platform::AskedBox&) { seen = t.p.catalog.FileErrorDetail; };
    // Ignore gives up the step, so TryUnderErrorPath returns false and the test can go on to check
    // that the detail is cleared.
    t.boxes.answers = {mb::IDIGNORE};
    EXPECT_FALSE(platform::TryUnderErrorPath(
        ProgramErrorPath(t.p), [] { throw platform::RuntimeError(53, "/home/anna/x.zip"); }));
    EXPECT_EQ(seen, "/home/anna/x.zip");
    EXPECT_EQ(t.p.catalog.FileErrorDetail, "");
}

}  // namespace
