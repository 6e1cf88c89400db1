// The count and progress labels while a load runs: repainted at most about
// 30 times a second, on the fixture's clock, and showing the load's last
// texts at its end.
#include <QPaintEvent>

#include "arklist/window/arklist_window_test_fixture.h"
#include "arklist/window/paced_texts.h"

namespace {

using namespace window;
using namespace window::testing;
using std::chrono::milliseconds;

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints[watched];
        return false;
    }
    std::map<QObject*, int> paints;
};

// Three frames of a load, a record every 30 microseconds with the events
// processed after each. In each frame the labels change and repaint once.
TEST_F(WindowTest, DuringALoadTheCountAndProgressRepaintAtMostThirtyTimesASecond) {
    Arklist& w = Start();
    PaintCounter counter;
    w.Progress().lblRecCnt->installEventFilter(&counter);
    w.Progress().lblProgress->installEventFilter(&counter);
    w.MenusBusy();
    w.SetProgressVisible(true);
    int countChanges = 0, progressChanges = 0;
    QString count = w.Progress().lblRecCnt->text(), progress = w.Progress().lblProgress->text();
    const auto look = [&] {
        if (w.Progress().lblRecCnt->text() != count)
            ++countChanges, count = w.Progress().lblRecCnt->text();
        if (w.Progress().lblProgress->text() != progress)
            ++progressChanges, progress = w.Progress().lblProgress->text();
    };
    int record = 0;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        for (int i = 0; i < 1000; ++i) {
            ++record;
            if (record % 10 == 1) w.SetProgressText("File: /z/A" + std::to_string(record) + ".ZIP");
            w.SetRecordCountText(std::to_string(record));
            QCoreApplication::processEvents();
            look();
        }
        // The frame is over on the window's clock; its timer shows the
        // latest texts once it runs out.
        clock_.Advance(PacedTexts::kInterval);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            look();
            return count == QString::number(record);
        }));
    }
    // Shown: the first texts at once, then once at the end of each frame.
    EXPECT_EQ(progressChanges, 1 + 3);
    EXPECT_EQ(countChanges, 3);  // its first text came a moment after the progress text
    EXPECT_GT(counter.paints[w.Progress().lblRecCnt], 0);
    EXPECT_LE(counter.paints[w.Progress().lblRecCnt], 3 + 2);
    EXPECT_LE(counter.paints[w.Progress().lblProgress], 4 + 2);

    w.SetRecordCountText("3001");
    w.SetProgressText("File: /z/LAST.ZIP");
    EXPECT_EQ(w.Progress().lblRecCnt->text(), "3000");
    w.MenusIdle();
    EXPECT_EQ(w.Progress().lblRecCnt->text(), "3001");
    EXPECT_EQ(w.Progress().lblProgress->text(), "File: /z/LAST.ZIP");
}

TEST_F(WindowTest, OutsideALoadEveryTextShowsAtOnce) {
    Arklist& w = Start();
    for (const char* text : {"None", "12", "13"}) {
        w.SetRecordCountText(text);
        EXPECT_EQ(w.Progress().lblRecCnt->text(), text);
        w.SetProgressText(std::string("File: ") + text);
        EXPECT_EQ(w.Progress().lblProgress->text(), QString("File: ") + text);
    }
}

// A search whose texts are known: one archive in a subdirectory. The clock
// stands still, so after the first text every later one waits for the end.
TEST_F(WindowTest, ASearchEndsWithItsLastCountAndProgressText) {
    fs::create_directories(root_ / "zips" / "sub");
    WriteFile(root_ / "zips" / "sub" / "ONE.ZIP",
              testkit::ZipBuilder({{.name = "A.TXT", .data = "a"},
                                   {.name = "B.TXT", .data = "b"},
                                   {.name = "C.TXT", .data = "c"}})
                  .Build());
    SearchZipsOnly();
    Arklist& w = Start();
    QString countAtLastYield;
    events_.onYield = [&](size_t) { countAtLastYield = w.Progress().lblRecCnt->text(); };
    w.StartDiskSearch();
    EXPECT_EQ(countAtLastYield, "None");
    EXPECT_EQ(w.Progress().lblRecCnt->text(), "3");
    EXPECT_EQ(w.Progress().lblProgress->text().toStdString(),
              "File: " + (root_ / "zips" / "sub" / "ONE.ZIP").string());
    EXPECT_FALSE(w.Progress().lblProgress->isVisible());
    EXPECT_EQ(w.List().lstZipNames->count(), 3);
}

}  // namespace
