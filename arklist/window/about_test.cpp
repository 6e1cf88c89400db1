/*
 * Checks the About box mostly through Layout, which lets texts and positions be compared as data
 * without reading pixels. The fixture owns the program values and a scripted system information,
 * which the tests change to steer what a box shows. The tooltip, repaint and closing tests show
 * the box and send it events or grab its image. The last test needs no box: it compares the
 * built-in icon with the icon file.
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
#include <QTest>
#include <QToolTip>
#include <filesystem>
#include <set>

#include "arklist/engine/program.h"
#include "arklist/window/program_icon.h"

namespace fs = std::filesystem;

namespace window {
namespace {

// Gives fixed values in place of the machine's and counts the memory reads. One Layout call makes
// one read, so the count shows whether a repaint has asked again.
class ScriptedSystemInfo : public SystemInfo {
  public:
    uint32_t WinFlags() override { return flags; }
    uint64_t FreeMemory() override {
        ++memoryReads;
        return freeBytes;
    }
    // Both bits that the box looks at are set: enhanced mode and coprocessor.
    uint32_t flags = 0x20 | 0x400;
    uint64_t freeBytes = 3456789;
    int memoryReads = 0;
};

std::vector<std::string> Texts(const std::vector<AboutText>& layout) {
    std::vector<std::string> texts;
    for (const AboutText& t : layout) texts.push_back(t.text);
    return texts;
}

// One common pixel format, so that images from different sources can be compared with ==.
QImage Argb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

class AboutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No icon file can be loaded from here, so a box takes the built-in image unless a test
        // sets another folder.
        p_.values.DataDir = "/nonexistent/";
        p_.values.IniFile = "/cfg/Arklist.ini";
    }
    // A box keeps references to both objects; as fixture members they outlive the boxes made in
    // the test bodies.
    Program p_;
    ScriptedSystemInfo info_;
};

TEST_F(AboutTest, DrawsNameVersionNoticeAndTheSystemValuesInOrder) {
    About box(p_, &info_);
    int lineY = 0;
    const std::vector<AboutText> layout = box.Layout(lineY);
    // The indices used below follow this order: 4 and 6 are labels, 5 and 7 their values, 8 is the
    // settings line.
    EXPECT_EQ(Texts(layout), (std::vector<std::string>{
                                 "Arklist  1.40", ABOUT_NOTICE, "Arklist Zip Catalog",
                                 "386 Enhanced Mode", "Free Memory:", "3375 KB",
                                 "Math Co-Processor:", "Present", "Settings: /cfg/Arklist.ini"}));
    ASSERT_EQ(layout.size(), 9u);
    // The title and the notice stand right of the picture; the rest is indented.
    EXPECT_EQ(layout[0].x, 930);
    EXPECT_EQ(layout[0].y, 150);
    EXPECT_TRUE(layout[0].bold);
    EXPECT_EQ(layout[0].pointSize, 18);
    // 250 indent + 480 picture + 200 gap.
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
    // The settings line comes last, under the separator's start, above the
    // OK button.
    EXPECT_EQ(layout[8].x, 250);
    EXPECT_GT(layout[8].y, layout[6].y);
    EXPECT_LE(layout[8].y + (layout[8].y - layout[6].y), box.cmdOK->y() * 1440 / box.logicalDpiY());
}

// The second case only shares its first letters with the home folder: a folder named like it with
// an "x" added is a sibling and must be shown whole.
TEST_F(AboutTest, TheSettingsFileInTheHomeFolderIsShownFromATilde) {
    const struct {
        std::string iniFile;
        std::string shown;
    } cases[] = {
        {QDir::homePath().toStdString() + "/.config/arklist/Arklist.ini",
         "Settings: ~/.config/arklist/Arklist.ini"},
        {QDir::homePath().toStdString() + "x/Arklist.ini",
         "Settings: " + QDir::homePath().toStdString() + "x/Arklist.ini"},
        {"/opt/Arklist.ini", "Settings: /opt/Arklist.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iniFile);
        p_.values.IniFile = c.iniFile;
        About box(p_, &info_);
        int lineY = 0;
        EXPECT_EQ(box.Layout(lineY).back().text, c.shown);
    }
}

TEST_F(AboutTest, ALongSettingsPathIsCutInTheMiddleAndShownWholeAsTheTooltip) {
    // The 120 letters make the path far wider than the box, which forces the cut.
    p_.values.IniFile = "/home/" + std::string(120, 'u') + "/.config/arklist/Arklist.ini";
    About box(p_, &info_);
    box.show();
    int lineY = 0;
    const AboutText line = box.Layout(lineY).back();
    const QString shown = QString::fromStdString(line.text);
    EXPECT_TRUE(shown.startsWith("Settings: /home/uuu")) << line.text;
    EXPECT_TRUE(shown.endsWith("Arklist.ini")) << line.text;
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << line.text;
    QFont font = box.font();
    font.setPointSize(line.pointSize);
    // Right end of the drawn text in pixels: its start plus its width in the font the box draws it
    // with. It may not pass the right margin of 250 twips.
    const double right =
        QFontMetricsF(font, &box).horizontalAdvance(shown) + line.x * box.logicalDpiY() / 1440.0;
    EXPECT_LE(right, box.width() - 250.0 * box.logicalDpiY() / 1440.0);

    // A point 20 pixels right of the line's start and 4 below its top, which is inside the text.
    const QPoint onLine(int(line.x * box.logicalDpiY() / 1440.0) + 20,
                        int(line.y * box.logicalDpiY() / 1440.0) + 4);
    QHelpEvent over(QEvent::ToolTip, onLine, box.mapToGlobal(onLine));
    QApplication::sendEvent(&box, &over);
    EXPECT_EQ(QToolTip::text(), QString::fromStdString(p_.values.IniFile));
    QToolTip::hideText();
    // The tooltip may close with a delay, and one still open would spoil the last check of this
    // test.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    // Anywhere else the box has no tooltip.
    QHelpEvent elsewhere(QEvent::ToolTip, QPoint(5, 5), box.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&box, &elsewhere);
    // The event must come back ignored, which tells that the box had no tip for this point.
    EXPECT_FALSE(elsewhere.isAccepted());
    EXPECT_FALSE(QToolTip::isVisible());
}

// Each flag is tried alone, then both among other bits: 0x0C39 contains 0x20 and 0x400, and the
// rest must not matter.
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

// The division drops the remainder: 3456789 / 1024 is 3375.77 and shows as 3375, and 1023 bytes
// show as 0. The last case gives 2^36 / 2^10 = 2^26 = 67108864, which a byte count cut to 32 bits
// would lose.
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
    // The caption is AppTitle, in capitals here, not the AppName that the title line and the icon
    // file name use.
    EXPECT_EQ(box.windowTitle(), "ARKLIST");
    EXPECT_EQ(box.cmdOK->text(), "&Ok");
    EXPECT_TRUE(box.cmdOK->isDefault());
    const QImage shown = Argb(box.Picture1->pixmap().toImage());
    // At 96 dpi the 480 twips of the picture are 32 pixels, and scaling to 32 changes nothing.
    EXPECT_EQ(Argb(shown.scaled(32, 32)), Argb(ProgramIconImage()));
}

TEST_F(AboutTest, TheIconFileBesideTheProgramIsShownWhenItLoads) {
    const fs::path dir = fs::temp_directory_path() / "arklist_about_icon";
    fs::create_directories(dir);
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The name must be AppName + ".ico", as the box builds it.
    ASSERT_TRUE(red.save(QString::fromStdString((dir / "Arklist.ico").string()), "ICO"));
    // The slash is added because the box puts none between folder and name.
    p_.values.DataDir = dir.string() + "/";
    About withFile(p_, &info_);
    EXPECT_EQ(Argb(withFile.Picture1->pixmap().toImage()).pixelColor(16, 16), QColor(Qt::red));

    // A file that is no icon leaves the built-in one.
    fs::resize_file(dir / "Arklist.ico", 10);
    About broken(p_, &info_);
    EXPECT_NE(Argb(broken.Picture1->pixmap().toImage()).pixelColor(16, 16), QColor(Qt::red));
    fs::remove_all(dir);
}

TEST_F(AboutTest, EveryRepaintReadsTheSystemAgainAndDrawsTheSame) {
    About box(p_, &info_);
    box.show();
    const QImage first = box.grab().toImage();
    const int reads = info_.memoryReads;
    // At least one, not exactly one, since showing the box may paint it before the grab does.
    EXPECT_GE(reads, 1);
    const QImage second = box.grab().toImage();
    EXPECT_GT(info_.memoryReads, reads);
    EXPECT_EQ(first, second);
    // A change of free memory shows at the next repaint.
    info_.freeBytes = 1024 * 1024;
    // The line now reads 1024 KB where it read 3375 KB, so the images must differ.
    EXPECT_NE(box.grab().toImage(), first);
}

// Enter is sent to the box itself, not to the button, so this also checks that the default button
// answers for the dialog.
TEST_F(AboutTest, OkAndEnterClose) {
    for (const bool enter : {false, true}) {
        About box(p_, &info_);
        box.show();
        if (enter) {
            QTest::keyClick(&box, Qt::Key_Return);
        } else {
            QTest::mouseClick(box.cmdOK, Qt::LeftButton);
        }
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
            // Fully transparent pixels are left out, as their hidden colour values would count
            // towards the sixteen.
            if (qAlpha(argb.pixel(x, y)) != 0) colours.insert(argb.pixel(x, y));
        }
    }
    EXPECT_LE(colours.size(), 16u);
    const QImage file(QString(ARKLIST_BIN_DIR) + "/Arklist.ico");
    ASSERT_FALSE(file.isNull()) << "Arklist.ico beside the program";
    // Compares every pixel, transparency included, so the drawn icon and the file must be changed
    // together.
    EXPECT_EQ(Argb(file), argb);
}

}  // namespace
}  // namespace window
