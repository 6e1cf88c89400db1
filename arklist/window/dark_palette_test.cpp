// The window and the dialogs on a dark desktop: every control takes its
// colours from the application's palette, none keeps a fixed grey or
// black. ARKLIST_SCREENSHOTS keeps the pictures (palette_testing.h).
#include "arklist/platform/gui/palette_testing.h"
#include "arklist/window/about.h"
#include "arklist/window/arklist_window_test_fixture.h"
#include "arklist/window/dir_dialog.h"
#include "arklist/window/drv_dialog.h"

namespace {

using namespace window;
using namespace window::testing;
using namespace palette_testing;

class DarkPaletteTest : public WindowTest {
  protected:
    DarkDesktop dark_;
    const QPalette palette_ = DarkPalette();
};

TEST_F(DarkPaletteTest, TheMainWindowTakesItsColoursFromThePalette) {
    Arklist& w = StartWithSearch();
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    ExpectColoursOf(palette_, &w, w.centralWidget());
    const QImage design = Picture(&w, "dark-design-size");
    // Dark throughout: no grey of a light desktop, no black that no role gave.
    EXPECT_LT(MeanLightness(design), 90);
    EXPECT_EQ(CountPixels(design, Qt::black), 0);
    EXPECT_GT(CountPixels(design, palette_.color(QPalette::Dark)), 0);

    w.resize(w.size() + QSize(260, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.List().lstZipNames->width() > 500; }));
    const QImage larger = Picture(&w, "dark-resized");
    EXPECT_LT(MeanLightness(larger), 90);
    EXPECT_EQ(CountPixels(larger, Qt::black), 0);
}

TEST_F(DarkPaletteTest, TheDialogsTakeTheirFaceAndTextFromThePalette) {
    const QColor face = palette_.color(QPalette::Window);
    About about(p_);
    about.show();
    ExpectColoursOf(palette_, &about);
    const QImage aboutPicture = Picture(&about, "dark-about");
    EXPECT_EQ(FaceColour(aboutPicture), face);
    // The texts and the line are drawn in the palette's text colour, and
    // nothing but the icon's picture is black.
    EXPECT_GT(CountPixels(aboutPicture, palette_.color(QPalette::WindowText)), 0);
    EXPECT_EQ(CountPixels(aboutPicture, Qt::black, about.Picture1->geometry()), 0);

    // The selection dialogs, as their activation fills them.
    DirectoryInfo directories(p_);
    DriveSel drives(p_);
    const std::pair<QDialog*, std::function<void()>> selections[] = {
        {&directories, [&] { directories.Activate(); }}, {&drives, [&] { drives.Activate(); }}};
    for (const auto& [dialog, activate] : selections) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->show();
        activate();
        ExpectColoursOf(palette_, dialog);
        const QImage picture = Picture(dialog, "dark-" + dialog->objectName().toStdString());
        EXPECT_EQ(FaceColour(picture), face);
        EXPECT_LT(MeanLightness(picture), 90);
    }
}

// On the palette of a classic desktop the dialogs keep a light face.
TEST_F(WindowTest, OnALightPaletteTheDialogsStayLight) {
    About about(p_);
    about.show();
    const QImage picture = Picture(&about, "light-about");
    const QPalette light = QApplication::palette(&about);
    EXPECT_EQ(about.palette().color(QPalette::Window), light.color(QPalette::Window));
    EXPECT_EQ(FaceColour(picture), light.color(QPalette::Window));
    EXPECT_GT(MeanLightness(picture), 150);
    EXPECT_GT(CountPixels(picture, light.color(QPalette::WindowText)), 0);
}

}  // namespace
