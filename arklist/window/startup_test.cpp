/*
 * Runs the start-up steps, then the main window, its help command and the About box, once for each
 * layout in kLayoutCases. Each case builds a LayoutWorld and compares the paths the program
 * arrives at with those the case names. The steps build on each other: InitGlobals supplies the
 * paths ReadSettings needs, and the window then writes to the same settings file. At the end an
 * installed program's prefix must be unchanged, while a program folder must hold the settings.
 */
#include "arklist/window/startup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>

#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/setting_values.h"
#include "arklist/engine/catalog/test_services_testing.h"
#include "arklist/platform/build_library_testing.h"
#include "arklist/window/about.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/main_menus.h"
#include "arklist/window/window_test_support.h"
#include "win16/program_layout_testing.h"

namespace window {
namespace {

using layout_testing::kLayoutCases;
using layout_testing::LayoutCase;
using layout_testing::LayoutWorld;
using layout_testing::Root;
using platform_testing::ReadFile;

// Holds the Program and the scripted services the window is given. services_ points at the
// fixture's own members, so they stay valid for as long as a window made in the test body.
class ProgramFilesTest : public ::testing::TestWithParam<LayoutCase> {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so a failed library build is
        // reported once with its own text.
        ASSERT_EQ(testkit::BuildLibraryError(), "");
        p_.services = seams_.For(testkit::BuildLibrary());
        services_.scope = &scope_;
        services_.catalogs = &catalogs_;
        services_.starter = &starter_;
    }

    Program p_;
    testkit::TestServices seams_;
    // Bound to a part of seams_, which must therefore stay declared above it.
    platform::ScriptedMessageBoxes& boxes_ = seams_.boxes;
    testing::ScriptedScopeDialogs scope_;
    testing::ScriptedCatalogDialogs catalogs_;
    testing::RecordingStarter starter_;
    WindowServices services_;
};

TEST_P(ProgramFilesTest, StartUpHelpAndAboutUseTheLayoutsFiles) {
    const LayoutCase& c = GetParam();
    LayoutWorld world(c);
    // A red icon, so the About box shows which file it read.
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(world.At(c.icon)), "ICO"));
    // Taken after the red icon is saved, so that the test's own file doesn't count as a change to
    // the prefix.
    const auto installed = world.PrefixSnapshot();

    InitGlobals(p_);
    EXPECT_EQ(p_.values.AppDir, world.ProgramDir());
    EXPECT_EQ(p_.values.IniFile, world.At(c.settingsFile));
    // File names are joined on without a separator, so these checks also require WinDir, ViewerDir
    // and DataDir to end in a slash.
    EXPECT_EQ(p_.values.WinDir + "WIN.INI", world.At(c.winIni));
    EXPECT_EQ(p_.values.ViewerDir + "write.exe", world.At(c.viewer));
    EXPECT_EQ(p_.values.DataDir + "Arklist.wri", world.At(c.helpDocument));
    EXPECT_EQ(p_.values.DataDir + "Arklist.ico", world.At(c.icon));

    // A first start writes its starting directory into the settings file:
    // the program's folder, or installed the user's home.
    const std::string first = world.At({c.installed ? Root::Home : Root::Program, ""});
    ReadSettings(p_);
    // ReadSettings strips the trailing slash from its default directory; adding one to both
    // results lets them be compared with a path that has it.
    EXPECT_EQ(WithTrailingSlash(p_.settings.StartDir), first);
    EXPECT_EQ(WithTrailingSlash(p_.dialogs.DialogDir), first);
    EXPECT_EQ(GetIniString("Arklist", "STARTDIR", "", world.At(c.settingsFile)),
              p_.settings.StartDir);

    Arklist w(p_, services_);
    // The frontend is a local window while p_ belongs to the fixture and outlives it, so the
    // pointer is cleared again before the body ends.
    p_.services.frontend = &w;
    w.WriteSetting("SORT", "3");
    EXPECT_EQ(GetIniString("Arklist", "SORT", "", world.At(c.settingsFile)), "3");

    w.Menus().HelpContents->trigger();
    EXPECT_TRUE(boxes_.asked.empty());
    // Fatal on a mismatch, because the next check indexes the first element.
    ASSERT_EQ(starter_.started.size(), 1u);
    EXPECT_EQ(starter_.started[0],
              (std::vector<std::string>{world.At(c.viewer), world.At(c.helpDocument)}));

    About box(p_);
    // Samples the middle of the 32 by 32 icon; red there means the picture came from the file
    // saved above.
    EXPECT_EQ(box.Picture1->pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));
    int lineY = 0;
    const std::string settingsLine = box.Layout(lineY).back().text;
    EXPECT_NE(settingsLine.find("Arklist.ini"), std::string::npos) << settingsLine;
    p_.services.frontend = nullptr;

    // By now settings have been written twice, by the first start and by WriteSetting, so a write
    // that landed inside the installed prefix would show here.
    if (c.installed) {
        EXPECT_EQ(world.PrefixSnapshot(), installed);
    } else {
        EXPECT_NE(ReadFile(world.At(c.settingsFile)).find("[Arklist]"), std::string::npos);
    }
}

// Each case's name becomes part of its test's name, so the names must be unique and made of
// characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Layouts, ProgramFilesTest, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace window
