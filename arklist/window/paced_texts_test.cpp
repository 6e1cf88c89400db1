#include "arklist/window/paced_texts.h"

#include <gtest/gtest.h>

#include <QTest>

#include "arklist/platform/scripted_services.h"

namespace window {
namespace {

using std::chrono::milliseconds;

// Two labels that record what they were shown, on a clock that stands still.
class PacedTextsTest : public ::testing::Test {
  protected:
    PacedTextsTest() : texts_(clock_) {
        count_ = texts_.AddLabel([this](const std::string& t) { shownCount_.push_back(t); });
        progress_ = texts_.AddLabel([this](const std::string& t) { shownProgress_.push_back(t); });
    }
    using Shown = std::vector<std::string>;

    platform::ManualClock clock_;
    PacedTexts texts_;
    int count_ = 0, progress_ = 0;
    Shown shownCount_, shownProgress_;
};

TEST_F(PacedTextsTest, EveryTextShowsAtOnceWhenNotPaced) {
    for (const char* t : {"None", "1", "2", "3"}) texts_.Set(count_, t);
    texts_.Set(progress_, "File: /z/A.ZIP");
    EXPECT_EQ(shownCount_, (Shown{"None", "1", "2", "3"}));
    EXPECT_EQ(shownProgress_, (Shown{"File: /z/A.ZIP"}));
    EXPECT_FALSE(texts_.Waiting());
}

// One row per step while paced: the time (ms), a text set then (nullptr:
// the timer's step, as when it runs out), and what the count label has
// shown after the step.
TEST_F(PacedTextsTest, WhilePacedTextsShowOncePerIntervalTheLatestOfEach) {
    texts_.SetPaced(true);
    const struct {
        int at;
        const char* text;
        Shown shown;
    } steps[] = {
        {0, "1", {"1"}},                   // the first shows at once
        {1, "2", {"1"}},                   // waits
        {20, "3", {"1"}},                  // replaces the waiting one
        {32, nullptr, {"1"}},              // the interval is not over yet
        {33, "4", {"1"}},                  // the timer shows it
        {34, nullptr, {"1", "4"}},         // as it runs out
        {40, "5", {"1", "4"}},             //
        {60, nullptr, {"1", "4"}},         //
        {67, nullptr, {"1", "4", "5"}},    //
        {200, "6", {"1", "4", "5", "6"}},  // after a pause: at once
        {201, nullptr, {"1", "4", "5", "6"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        clock_.now = platform::MonotonicClock::TimePoint(milliseconds(s.at));
        if (s.text != nullptr) {
            texts_.Set(count_, s.text);
        } else {
            texts_.ShowDue();
        }
        EXPECT_EQ(shownCount_, s.shown);
    }
}

TEST_F(PacedTextsTest, WaitingTextsOfAllLabelsShowTogether) {
    texts_.SetPaced(true);
    texts_.Set(count_, "1");
    texts_.Set(progress_, "File: /z/A.ZIP");
    texts_.Set(count_, "2");
    EXPECT_EQ(shownCount_, (Shown{"1"}));
    EXPECT_TRUE(shownProgress_.empty());
    clock_.Advance(milliseconds(40));
    texts_.Set(count_, "3");
    texts_.ShowDue();
    EXPECT_EQ(shownCount_, (Shown{"1", "3"}));
    EXPECT_EQ(shownProgress_, (Shown{"File: /z/A.ZIP"}));
}

TEST_F(PacedTextsTest, AWaitingTextShowsWhenItsTimeComesWithoutANewOne) {
    texts_.SetPaced(true);
    texts_.Set(count_, "1");
    texts_.Set(count_, "2");
    texts_.ShowDue();
    EXPECT_EQ(shownCount_, (Shown{"1"}));
    clock_.Advance(PacedTexts::kInterval);
    texts_.ShowDue();
    EXPECT_EQ(shownCount_, (Shown{"1", "2"}));
    EXPECT_FALSE(texts_.Waiting());
}

TEST_F(PacedTextsTest, TheTimerShowsAWaitingTextOnceTheClockSaysSo) {
    texts_.SetPaced(true);
    texts_.Set(count_, "1");
    texts_.Set(count_, "2");
    // The clock stands still: the timer runs out, finds the interval not
    // over and waits again.
    QTest::qWait(80);
    EXPECT_EQ(shownCount_, (Shown{"1"}));
    clock_.Advance(milliseconds(33));
    QTest::qWait(80);
    EXPECT_EQ(shownCount_, (Shown{"1", "2"}));
}

TEST_F(PacedTextsTest, TurningPacingOffShowsTheWaitingTextsAtOnce) {
    texts_.SetPaced(true);
    texts_.Set(count_, "1");
    texts_.Set(count_, "2");
    texts_.Set(progress_, "Path: /z/sub");
    texts_.SetPaced(false);
    EXPECT_EQ(shownCount_, (Shown{"1", "2"}));
    EXPECT_EQ(shownProgress_, (Shown{"Path: /z/sub"}));
    EXPECT_FALSE(texts_.Paced());
    texts_.Set(count_, "3");
    EXPECT_EQ(shownCount_, (Shown{"1", "2", "3"}));
}

}  // namespace
}  // namespace window
