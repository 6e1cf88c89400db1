// The progress line: the count and the progress text beside it stay apart
// however wide the count grows.
#include "arklist/window/arklist_window_test_fixture.h"
#include "arklist/window/elided_label.h"
#include "arklist/window/twips.h"

namespace window::testing {
namespace {

class ProgressLineTest : public WindowTest {};

TEST_F(ProgressLineTest, AWideCountPutsTheTextAfterItAndANarrowOneLeavesItAtItsPlace) {
    Arklist& w = Start();
    const int designLeft = w.Progress().lblProgress->x();
    ASSERT_EQ(designLeft, TwipsToPixels(kProgressLeft,
                                        QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
    w.SetProgressVisible(true);
    w.SetProgressText("File: /data/tree/archive.zip");
    const auto* text = static_cast<ElidedLabel*>(w.Progress().lblProgress);
    const int room = text->Room();
    const struct {
        const char* count;
        bool atDesignPlace;
    } cases[] = {
        {"None", true}, {"5", true}, {"123456789", false}, {"29000008", false}, {"None", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        w.SetRecordCountText(c.count);
        EXPECT_GT(w.Progress().lblProgress->x(),
                  w.Progress().lblRecCnt->x() + w.Progress().lblRecCnt->width());
        EXPECT_EQ(w.Progress().lblProgress->x() == designLeft, c.atDesignPlace);
        // The text's right end stays where it was.
        EXPECT_EQ(w.Progress().lblProgress->x() + text->Room(), designLeft + room);
    }
}

}  // namespace
}  // namespace window::testing
