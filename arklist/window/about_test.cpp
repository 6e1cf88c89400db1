/*
 * Tests the About box by building it from a Program and a scripted source of system values, then
 * checking either the list of texts it would draw or the pixels it did draw. Layout gives texts,
 * places and fonts without a paint, so the checks of wording need no visible window; the tests of
 * the long path, of repainting and of closing show the box first. Layout positions are twips, 1440
 * to the inch, and have to be converted with the box's logical DPI before they are compared with
 * widget pixels.
 */
#include "arklist/window/about.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <filesystem>
#include <set>

#include "arklist/engine/catalog/program.h"
#include "arklist/window/program_icon.h"

namespace fs = std::filesystem;

namespace window {
namespace {

// Gives the box known system values. The fields may change after the box is built, since the box
// keeps a pointer and asks again; memoryReads tells a fresh read from a remembered value.
class ScriptedSystemInfo : public SystemInfo {
  public:
    uint32_t WinFlags() override { return flags; }
    uint64_t FreeMemory() override {
        ++memoryReads;
        return freeBytes;
    }
    uint32_t flags = 0x20 | 0x400;
    // Shown as 3375 KB: 3456789 / 1024 is 3375.77, and the fraction is dropped.
    uint64_t freeBytes = 3456789;
    int memoryReads = 0;
};

std::vector<std::string> Texts(const std::vector<AboutText>& layout) {
    std::vector<std::string> texts;
    for (const AboutText& t : layout) texts.push_back(t.text);
    return texts;
}

// QImage compares unequal when the pixel formats differ, and a pixmap may hand back another format
// than the image it was made from. One common format leaves only size and pixels to compare.
QImage Argb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

class AboutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No icon file loads from here, so the box falls back on the built-in picture.
        p_.values.DataDir = "/nonexistent/";
        p_.values.IniFile = "/cfg/Arklist.ini";
    }
    Program p_;
    ScriptedSystemInfo info_;
};

TEST_F(AboutTest, DrawsNameVersionNoticeAndTheSystemValuesInOrder) {
    About box(p_, &info_);
    int lineY = 0;
    const std::vector<AboutText> layout = box.Layout(lineY);
    // The indices below follow this order: 4 and 5 are the free memory's label and value, 6 and 7
    // the co-processor's, 8 and 9 the settings'. The path fits one line, hence exactly ten
    // entries.
    EXPECT_EQ(Texts(layout),
              (std::vector<std::string>{"Arklist  1.40", ABOUT_NOTICE, "Arklist Zip Catalog",
                                        "386 Enhanced Mode", "Free Memory:", "3375 KB",
                                        "Math Co-Processor:", "Present",
                                        "Settings:", "/cfg/Arklist.ini"}));
    ASSERT_EQ(layout.size(), 10u);
    // The title and the notice stand right of the picture; the rest is indented.
    EXPECT_EQ(layout[0].x, 930);
    EXPECT_EQ(layout[0].y, 150);
    EXPECT_TRUE(layout[0].bold);
    EXPECT_EQ(layout[0].pointSize, 18);
    EXPECT_EQ(layout[1].x, 930);
    EXPECT_FALSE(layout[1].bold);
    EXPECT_EQ(layout[1].pointSize, 8);
    for (size_t i : {2u, 3u, 4u, 6u}) EXPECT_EQ(layout[i].x, 750) << layout[i].text;
    // Both values in one column, 200 twips right of the longer label.
    EXPECT_EQ(layout[5].x, layout[7].x);
    EXPECT_GT(layout[5].x, 750 + 200);
    EXPECT_EQ(layout[4].y, layout[5].y);
    EXPECT_EQ(layout[6].y, layout[7].y);
    // Each line below the one before; the separator between notice and title.
    EXPECT_GT(layout[1].y, layout[0].y);
    EXPECT_GT(lineY, layout[1].y);
    EXPECT_LT(lineY, layout[2].y);
    EXPECT_GT(layout[3].y, layout[2].y);
    EXPECT_GT(layout[4].y, layout[3].y);
    EXPECT_GT(layout[6].y, layout[4].y);
    // The settings line comes last, its label and path in the two columns of
    // the lines above it, above the OK button.
    EXPECT_EQ(layout[8].x, 750);
    EXPECT_EQ(layout[9].x, layout[7].x);
    EXPECT_EQ(layout[8].y, layout[9].y);
    EXPECT_GT(layout[8].y, layout[6].y);
    // The button's y goes from pixels to twips: at 96 DPI, pixel 200 is 200 * 1440 / 96 = 3000.
    // The last line's top plus one line step has to fit above it.
    EXPECT_LE(layout[8].y + (layout[8].y - layout[6].y), box.cmdOK->y() * 1440 / box.logicalDpiY());
}

TEST_F(AboutTest, TheSettingsFileInTheHomeFolderIsShownFromATilde) {
    // The second case is a folder whose name merely begins with the home path, as /home/ux does
    // beside /home/u. A plain prefix match would wrongly shorten it.
    const struct {
        std::string iniFile;
        std::string shown;
    } cases[] = {
        {QDir::homePath().toStdString() + "/.config/arklist/Arklist.ini",
         "~/.config/arklist/Arklist.ini"},
        {QDir::homePath().toStdString() + "x/Arklist.ini",
         QDir::homePath().toStdString() + "x/Arklist.ini"},
        {"/opt/Arklist.ini", "/opt/Arklist.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iniFile);
        p_.values.IniFile = c.iniFile;
        About box(p_, &info_);
        int lineY = 0;
        EXPECT_EQ(box.Layout(lineY).back().text, c.shown);
    }
}

// The settings path is never cut: the box widens for it, and a path longer
// than the screen allows goes on over further lines, broken after a "/",
// the box taller and the OK button below the last line.
TEST_F(AboutTest, ALongSettingsPathIsShownWholeOverLinesAndAsTheTooltip) {
    // 41 characters. Five of these, /home, a folder of 150 letters and the file name make a path
    // of 373 characters, with one long stretch that has no slash to break after.
    const std::string longFolder = "/" + std::string(40, 'f');
    const struct {
        const char* what;
        std::string iniFile;
        bool oneLine;
    } cases[] = {
        {"a path of common length", "/tmp/a-rather-long-folder-name/arklist-copy/Arklist.ini",
         true},
        {"a path beyond the screen",
         "/home" + longFolder + longFolder + longFolder + longFolder + longFolder + "/" +
             std::string(150, 'u') + "/Arklist.ini",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p_.values.IniFile = c.iniFile;
        About box(p_, &info_);
        box.show();
        int lineY = 0;
        const std::vector<AboutText> layout = box.Layout(lineY);
        const auto label = std::find_if(layout.begin(), layout.end(), [](const AboutText& t) {
            return t.text == ABOUT_SETTINGS_LABEL;
        });
        ASSERT_NE(label, layout.end());
        std::string joined;
        const double dpi = box.logicalDpiY();
        for (auto t = label + 1; t != layout.end(); ++t) {
            // Joined without a separator, so a character lost, doubled or added at a line break
            // shows up as a difference from the path.
            joined += t->text;
            QFont font = box.font();
            font.setPointSize(t->pointSize);
            // The right edge in pixels: the width in the text's own font size plus its x converted
            // from twips. The margin of 250 twips is 16.7 pixels at 96 DPI, and the 1 added below
            // allows for rounding.
            const double right =
                QFontMetricsF(font, &box).horizontalAdvance(QString::fromStdString(t->text)) +
                t->x * dpi / 1440.0;
            EXPECT_LE(right, box.width() - 250.0 * dpi / 1440.0 + 1) << t->text;
            EXPECT_LT(t->y * dpi / 1440.0 + QFontMetricsF(font, &box).height(), box.cmdOK->y());
        }
        EXPECT_EQ(joined, c.iniFile);
        EXPECT_EQ(layout.end() - label == 2, c.oneLine);
        EXPECT_LE(box.width(), box.screen()->availableGeometry().width());
        EXPECT_LE(box.cmdOK->geometry().bottom(), box.height());
        // Each line but the last ends after a "/" or is full.
        for (auto t = label + 1; t + 1 < layout.end(); ++t) {
            SCOPED_TRACE(t->text);
            // A line with no slash at all is a piece from inside the 150-letter folder.
            EXPECT_TRUE(t->text.back() == '/' || t->text.find('/') == std::string::npos);
        }
        // The last line, as the others, shows the path as the tooltip.
        const AboutText& last = layout.back();
        // A layout y is the top of the text, so 20 pixels right and 4 down lands on the line
        // itself.
        const QPoint onLine(int(last.x * dpi / 1440.0) + 20, int(last.y * dpi / 1440.0) + 4);
        QHelpEvent over(QEvent::ToolTip, onLine, box.mapToGlobal(onLine));
        QApplication::sendEvent(&box, &over);
        EXPECT_EQ(QToolTip::text(), QString::fromStdString(p_.values.IniFile));
        QToolTip::hideText();
        // QToolTip hides after a short delay. Without this wait the old tip could still be visible
        // at the last check and fail it.
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        // Anywhere else the box has no tooltip.
        QHelpEvent elsewhere(QEvent::ToolTip, QPoint(5, 5), box.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&box, &elsewhere);
        EXPECT_FALSE(elsewhere.isAccepted());
        EXPECT_FALSE(QToolTip::isVisible());
    }
}

TEST_F(AboutTest, ModeAndCoprocessorFollowTheFlags) {
    const struct {
        uint32_t flags;
        const char* mode;
        const char* copro;
    } cases[] = {
        {0x0000, "Standard Mode", "None"},
        {0x0020, "386 Enhanced Mode", "None"},
        {0x0400, "Standard Mode", "Present"},
        {0x0C39, "386 Enhanced Mode", "Present"},
    };
    // 0x0C39 has both 0x0400 and 0x0020 set among other bits, so the box has to test single bits;
    // comparing the whole value would miss it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        info_.flags = c.flags;
        About box(p_, &info_);
        int lineY = 0;
        const std::vector<std::string> texts = Texts(box.Layout(lineY));
        EXPECT_EQ(texts.at(3), c.mode);
        EXPECT_EQ(texts.at(7), c.copro);
    }
}

// Dividing by 1024 drops the remainder, so 1023 bytes show as 0 KB. The last case is 2^36 bytes,
// or 2^26 = 67108864 KB; cut to 32 bits, the byte count would be 0.
TEST_F(AboutTest, FreeMemoryIsAWholeNumberOfKilobytesFromA64BitCount) {
    const struct {
        uint64_t bytes;
        const char* shown;
    } cases[] = {
        {3456789, "3375 KB"},
        {1023, "0 KB"},
        {0, "0 KB"},
        {uint64_t{64} << 30, "67108864 KB"},  // 64 GiB: far beyond 32 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        info_.freeBytes = c.bytes;
        About box(p_, &info_);
        int lineY = 0;
        EXPECT_EQ(box.Layout(lineY).at(5).text, c.shown);
    }
}

TEST_F(AboutTest, CaptionOkButtonAndTheBuiltInIconWithoutAFile) {
    About box(p_, &info_);
    EXPECT_EQ(box.windowTitle(), "ARKLIST");
    EXPECT_EQ(box.cmdOK->text(), "&Ok");
    EXPECT_TRUE(box.cmdOK->isDefault());
    const QImage shown = Argb(box.Picture1->pixmap().toImage());
    // By default scaled() picks pixels without blending, so a picture enlarged for the screen can
    // return to the exact 32 by 32 original.
    EXPECT_EQ(Argb(shown.scaled(32, 32)), Argb(ProgramIconImage()));
}

TEST_F(AboutTest, TheIconFileBesideTheProgramIsShownWhenItLoads) {
    const fs::path dir = fs::temp_directory_path() / "arklist_about_icon";
    fs::create_directories(dir);
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString((dir / "Arklist.ico").string()), "ICO"));
    p_.values.DataDir = dir.string() + "/";
    About withFile(p_, &info_);
    EXPECT_EQ(Argb(withFile.Picture1->pixmap().toImage()).pixelColor(16, 16), QColor(Qt::red));

    // A file that is no icon leaves the built-in one.
    fs::resize_file(dir / "Arklist.ico", 10);
    // Ten bytes hold the 6-byte ICO header but only part of the first 16-byte directory entry, so
    // the file exists and cannot be decoded.
    About broken(p_, &info_);
    EXPECT_NE(Argb(broken.Picture1->pixmap().toImage()).pixelColor(16, 16), QColor(Qt::red));
    fs::remove_all(dir);
}

TEST_F(AboutTest, EveryRepaintReadsTheSystemAgainAndDrawsTheSame) {
    About box(p_, &info_);
    box.show();
    const QImage first = box.grab().toImage();
    // Noted here and not taken to be 1, since showing the box may already have painted it.
    const int reads = info_.memoryReads;
    EXPECT_GE(reads, 1);
    const QImage second = box.grab().toImage();
    EXPECT_GT(info_.memoryReads, reads);
    EXPECT_EQ(first, second);
    // A change of free memory shows at the next repaint.
    info_.freeBytes = 1024 * 1024;
    // 1048576 bytes show as 1024 KB in place of 3375 KB, so the picture has to differ.
    EXPECT_NE(box.grab().toImage(), first);
}

TEST_F(AboutTest, OkAndEnterClose) {
    for (const bool enter : {false, true}) {
        About box(p_, &info_);
        box.show();
        if (enter) {
            QTest::keyClick(&box, Qt::Key_Return);
        } else {
            QTest::mouseClick(box.cmdOK, Qt::LeftButton);
        }
        // A dialog's result starts as Rejected, so merely hiding the box would not pass.
        EXPECT_EQ(box.result(), QDialog::Accepted) << (enter ? "Enter" : "OK");
        EXPECT_FALSE(box.isVisible());
    }
}

TEST(ProgramIconTest, IsThirtyTwoSquareInSixteenColoursAndTheSameAsArklistIco) {
    const QImage icon = ProgramIconImage();
    EXPECT_EQ(icon.size(), QSize(32, 32));
    std::set<QRgb> colours;
    const QImage argb = Argb(icon);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (qAlpha(argb.pixel(x, y)) != 0) colours.insert(argb.pixel(x, y));
        }
    }
    EXPECT_LE(colours.size(), 16u);
    // The same icon exists in the program and as a file beside it; this comparison keeps the two
    // from drifting apart.
    const QImage file(QString(ARKLIST_BIN_DIR) + "/Arklist.ico");
    ASSERT_FALSE(file.isNull()) << "Arklist.ico beside the program";
    EXPECT_EQ(Argb(file), argb);
}

}  // namespace
}  // namespace window
