// The count and progress labels while a load runs: repainted at most about
// 30 times a second, on the fixture's clock, and showing the load's last
// texts at its end.
#include <QPaintEvent>

#include "arklist/window/arklist_window_test_fixture.h"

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

TEST_F(WindowTest, DuringALoadTheCountAndProgressRepaintAtMostThirtyTimesASecond) {
    Arklist& w = Start();
    PaintCounter counter;
    w.lblRecCnt->installEventFilter(&counter);
    w.lblProgress->installEventFilter(&counter);
    w.MenusBusy();
    w.SetProgressVisible(true);
    // One second of a load: a record a millisecond, a new archive every ten,
    // the events processed after each record.
    int countChanges = 0, progressChanges = 0;
    QString count = w.lblRecCnt->text(), progress = w.lblProgress->text();
    for (int i = 1; i <= 1000; ++i) {
        if (i % 10 == 1) w.SetProgressText("File: /z/A" + std::to_string(i) + ".ZIP");
        w.SetRecordCountText(std::to_string(i));
        QCoreApplication::processEvents();
        if (w.lblRecCnt->text() != count) ++countChanges, count = w.lblRecCnt->text();
        if (w.lblProgress->text() != progress) ++progressChanges, progress = w.lblProgress->text();
        clock_.Advance(milliseconds(1));
    }
    // Shown at 33, 66, ..., 990 ms, and the first text at 0 ms: 31 times in
    // the second (the count's first text waits for the progress text's).
    EXPECT_EQ(countChanges, 30);
    EXPECT_EQ(progressChanges, 31);
    EXPECT_NE(w.lblRecCnt->text(), "1000");
    EXPECT_GT(counter.paints[w.lblRecCnt], 0);
    EXPECT_LE(counter.paints[w.lblRecCnt], 31 + 2);
    EXPECT_LE(counter.paints[w.lblProgress], 31 + 2);

    w.MenusIdle();
    EXPECT_EQ(w.lblRecCnt->text(), "1000");
    EXPECT_EQ(w.lblProgress->text(), "File: /z/A991.ZIP");
}

TEST_F(WindowTest, OutsideALoadEveryTextShowsAtOnce) {
    Arklist& w = Start();
    for (const char* text : {"None", "12", "13"}) {
        w.SetRecordCountText(text);
        EXPECT_EQ(w.lblRecCnt->text(), text);
        w.SetProgressText(std::string("File: ") + text);
        EXPECT_EQ(w.lblProgress->text(), QString("File: ") + text);
    }
}

// A search whose texts are known: one archive in a subdirectory. The clock
// stands still, so after the first text every later one waits for the end.
TEST_F(WindowTest, ASearchEndsWithItsLastCountAndProgressText) {
    fs::create_directories(root_ / "zips" / "sub");
    WriteFile(root_ / "zips" / "sub" / "ONE.ZIP",
              BuildZip({Member("A.TXT", "a"), Member("B.TXT", "b"), Member("C.TXT", "c")}));
    SearchZipsOnly();
    Arklist& w = Start();
    QString countAtLastYield;
    events_.onYield = [&](size_t) { countAtLastYield = w.lblRecCnt->text(); };
    w.StartDiskSearch();
    EXPECT_EQ(countAtLastYield, "None");
    EXPECT_EQ(w.lblRecCnt->text(), "3");
    EXPECT_EQ(w.lblProgress->text().toStdString(),
              "File: " + (root_ / "zips" / "sub" / "ONE.ZIP").string());
    EXPECT_FALSE(w.lblProgress->isVisible());
    EXPECT_EQ(w.lstZipNames->count(), 3);
}

}  // namespace
