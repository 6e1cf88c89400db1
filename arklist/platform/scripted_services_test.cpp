#include "arklist/platform/scripted_services.h"

#include <gtest/gtest.h>

#include "arklist/platform/binary_file.h"
#include "arklist/platform/testing_support.h"

namespace platform {
namespace {

TEST(ScriptedMessageBoxes, AnswersFromTheScriptAndRecordsEveryBox) {
    // Two answers for two boxes, taken from the front, so neither the fallback nor the escape rule
    // comes into play.
    ScriptedMessageBoxes boxes({mb::IDRETRY, mb::IDNO});
    EXPECT_EQ(
        boxes.MsgBox("File not found.", mb::ICONEXCLAMATION + mb::ABORTRETRYIGNORE + mb::DEFBUTTON2,
                     "Arklist Error #53"),
        mb::IDRETRY);
    EXPECT_EQ(boxes.MsgBox("Save?\nNow", mb::YESNO, ""), mb::IDNO);
    // Stops the test here if a box is missing, since the lines below index into asked.
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[0].text, "File not found.");
    EXPECT_EQ(boxes.asked[0].flags, mb::ICONEXCLAMATION + mb::ABORTRETRYIGNORE + mb::DEFBUTTON2);
    EXPECT_EQ(boxes.asked[0].title, "Arklist Error #53");
    EXPECT_EQ(boxes.asked[1].text, "Save?\nNow");
    EXPECT_EQ(boxes.asked[1].title, "");
}

TEST(ScriptedMessageBoxes, WithoutScriptAnswersTheFallbackOrAsEscapeWould) {
    // Abort/Retry/Ignore gives IDABORT, its first button, because Escape has no answer there. The
    // last row adds an icon to show that it does not affect the choice.
    const std::pair<int16_t, int16_t> cases[] = {
        {mb::OK, mb::IDOK},
        {mb::OKCANCEL, mb::IDCANCEL},
        {mb::ABORTRETRYIGNORE, mb::IDABORT},
        {mb::YESNOCANCEL, mb::IDCANCEL},
        {mb::YESNO, mb::IDNO},
        {mb::RETRYCANCEL + mb::ICONEXCLAMATION, mb::IDCANCEL},
    };
    for (const auto& [flags, answer] : cases) {
        SCOPED_TRACE(flags);
        // A fresh object for each case, with an empty script and a fallback of 0.
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(boxes.MsgBox("x", flags, ""), answer);
    }
    ScriptedMessageBoxes boxes;
    // A fallback other than 0 goes before the escape rule, which would have led to IDABORT.
    boxes.fallback = mb::IDIGNORE;
    EXPECT_EQ(boxes.MsgBox("x", mb::ABORTRETRYIGNORE, ""), mb::IDIGNORE);
}

TEST(ScriptedMessageBoxes, ShowsEachBoxToTheTestBeforeItIsAnswered) {
    // One answer for two boxes: the callback must see the second as well, though the script has
    // run out by then.
    ScriptedMessageBoxes boxes({mb::IDRETRY});
    std::vector<std::string> seen;
    boxes.onAsk = [&](const AskedBox& box) { seen.push_back(box.text + "|" + box.title); };
    boxes.MsgBox("Disk is full.", mb::ABORTRETRYIGNORE, "Arklist Error #61");
    boxes.MsgBox("Done", mb::OK, "");
    EXPECT_EQ(seen, (std::vector<std::string>{"Disk is full.|Arklist Error #61", "Done|"}));
}

TEST(ScriptedMessageBoxes, NamesTheQuestionsTheScriptDidNotAnswer) {
    ScriptedMessageBoxes boxes({mb::IDYES});
    std::vector<std::string> unscripted;
    boxes.onUnscripted = [&](const AskedBox& box) { unscripted.push_back(box.text); };
    EXPECT_EQ(boxes.MsgBox("Save?", mb::YESNO, ""), mb::IDYES);
    // The script is already empty here, but a box with a single button asks nothing, so it is not
    // reported. "Again?" has two buttons and is, and it still gets the answer of Escape, IDNO.
    EXPECT_EQ(boxes.MsgBox("Note", mb::OK + mb::ICONINFORMATION, ""), mb::IDOK);
    EXPECT_EQ(boxes.MsgBox("Again?", mb::YESNO, ""), mb::IDNO);
    EXPECT_EQ(unscripted, std::vector<std::string>{"Again?"});
}

TEST(EscapeAnswer, IsCancelWhereTheBoxHasItElseNoElseOkInAnOkBoxAndNothingInAbortRetryIgnore) {
    const std::pair<int16_t, int16_t> cases[] = {
        {mb::OK, mb::IDOK},
        {mb::OKCANCEL, mb::IDCANCEL},
        {mb::ABORTRETRYIGNORE, 0},
        {mb::ABORTRETRYIGNORE + mb::ICONEXCLAMATION + mb::DEFBUTTON2, 0},
        {mb::YESNOCANCEL, mb::IDCANCEL},
        {mb::YESNO, mb::IDNO},
        {mb::RETRYCANCEL, mb::IDCANCEL},
        {mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2, mb::IDNO},
        {mb::YESNO + mb::ICONEXCLAMATION, mb::IDNO},
    };
    // Icons and default buttons must not disturb the result: YESNO + ICONQUESTION + DEFBUTTON2 is
    // 4 + 32 + 256 = 292, whose low four bits are again 4.
    for (const auto& [flags, answer] : cases) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(EscapeAnswer(flags), answer);
    }
}

TEST(RecordingEnding, ClosesTheFilesRecordsAndThrows) {
    platform_testing::TempDir dir;
    BinaryFile f;
    // Left open on purpose, so that the ending has a file to close.
    f.Open(dir / "open.ark", OpenMode::ReadWrite);
    RecordingEnding ending;
    try {
        ending.End(3);
        FAIL() << "End returned";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.exitCode, 3);
    }
    EXPECT_EQ(ending.calls, 1);
    EXPECT_EQ(ending.lastExitCode, 3);
    // f is still in scope, so it was closed by End and not by its destructor.
    EXPECT_FALSE(f.IsOpen());
}

TEST(ScriptedEventPump, LetsATestActAtTheNthYield) {
    ScriptedEventPump pump;
    bool stop = false;
    // Assigns on each yield rather than only setting, so stop is false after yields 1 and 2 and
    // true after the third.
    pump.onYield = [&](size_t n) { stop = n == 3; };
    pump.DoEvents();
    pump.DoEvents();
    EXPECT_FALSE(stop);
    pump.DoEvents();
    EXPECT_TRUE(stop);
    EXPECT_EQ(pump.yields, 3u);
}

TEST(NullPointer, RemembersThePointer) {
    NullPointer pointer;
    // HOURGLASS comes first because current starts at 0, the value of DEFAULT_POINTER; setting
    // that first would prove nothing.
    pointer.SetMousePointer(HOURGLASS);
    EXPECT_EQ(pointer.current, HOURGLASS);
    pointer.SetMousePointer(DEFAULT_POINTER);
    EXPECT_EQ(pointer.current, DEFAULT_POINTER);
}

}  // namespace
}  // namespace platform
