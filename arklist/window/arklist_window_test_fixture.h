// The fixture of the main window's tests: a program folder and a search
// scope in a temporary directory, the window on the kit's scripted seams and
// the build's library, and helpers that fill the catalog and drive the list.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/setting_values.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/catalog/test_services_testing.h"
#include "arklist/platform/build_library_testing.h"
#include "arklist/platform/bvapi_binding.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/scripted_services.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/catalog_list.h"
#include "arklist/window/element_pane.h"
#include "arklist/window/main_menus.h"
#include "arklist/window/main_sequence.h"
#include "arklist/window/progress_lines.h"
#include "arklist/window/startup.h"
#include "arklist/window/tab_list_box.h"
#include "arklist/window/window_test_support.h"

namespace window::testing {

namespace fs = std::filesystem;
namespace mb = platform::mb;

inline ElementRecord Element(const std::string& name, const std::string& zip, int32_t length = 1000,
                             uint16_t date = 0x1E21) {
    ElementRecord e{};
    std::memset(e.elementName, ' ', sizeof e.elementName);
    std::memset(e.zipName, ' ', sizeof e.zipName);
    std::memcpy(e.elementName, name.data(), std::min(name.size(), sizeof e.elementName));
    std::memcpy(e.zipName, zip.data(), std::min(zip.size(), sizeof e.zipName));
    e.fileDate = date;
    e.fileLength = length;
    return e;
}

inline std::string IniValue(const fs::path& ini, const std::string& key) {
    return GetIniString("Arklist", key, "<missing>", ini.string());
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/arklist-window-XXXXXX";
        root_ = mkdtemp(pattern);
        app_ = root_ / "app";
        fs::create_directories(app_ / "windows");
        fs::create_directories(root_ / "zips");
        // An earlier test may have removed the directory it left current.
        std::error_code noCurrentDir;
        savedDir_ = fs::current_path(noCurrentDir);
        if (noCurrentDir) savedDir_ = fs::temp_directory_path();
        // The searches' temporary catalog files stay inside the test's folder.
        if (const char* tmp = std::getenv("TMPDIR")) savedTmp_ = tmp;
        fs::create_directories(root_ / "tmp");
        setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        // A Delete that moves an archive to the Trash moves it into the
        // test's folder, never into the user's Trash.
        if (const char* data = std::getenv("XDG_DATA_HOME")) savedDataHome_ = data;
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);

        p_.values.AppDir = app_.string() + "/";
        p_.values.WinDir = (app_ / "windows").string() + "/";
        p_.values.IniFile = (app_ / "Arklist.ini").string();
        p_.values.DataDir = p_.values.AppDir;
        p_.values.ViewerDir = p_.values.WinDir;
        p_.values.DefaultStartDir = p_.values.AppDir;
        p_.values.CatalogFilter = std::string("Zip Catalogs (*.ARK)\0*.ARK\0", 27);
        ASSERT_EQ(testkit::BuildLibraryError(), "");
        p_.services = seams_.For(testkit::BuildLibrary());
        services_.scope = &scope_;
        services_.catalogs = &catalogs_;
        services_.starter = &starter_;
        services_.codePages = &codePages_;
        // The labels' pacing reads this clock, which stands still unless a
        // test moves it: what a window test sees never depends on its speed.
        services_.clock = &clock_;
    }

    void TearDown() override {
        window_.reset();
        testkit::FreeStores(p_);
        fs::current_path(savedDir_);
        if (savedTmp_) {
            setenv("TMPDIR", savedTmp_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        if (savedDataHome_) {
            setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        fs::remove_all(root_);
    }

    // Writes the settings file's lines before the start.
    void Settings(const std::string& lines) {
        WriteFile(app_ / "Arklist.ini", "[Arklist]\n" + lines);
    }

    // The search scope of the tests: the folder zips/ only.
    void SearchZipsOnly() {
        Settings("STARTDIR=" + (root_ / "zips").string() + "\nALLDRIVES=False\nSORT=1\n");
    }

    Arklist& Start() {
        ReadSettings(p_);
        window_ = std::make_unique<Arklist>(p_, services_);
        p_.services.frontend = window_.get();
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        return *window_;
    }

    // The window after a search of zips/ with the two archives of MakeArchives.
    Arklist& StartWithSearch() {
        MakeArchives();
        SearchZipsOnly();
        Arklist& w = Start();
        w.StartDiskSearch();
        return w;
    }

    // A catalog of `names` (element names, archive X.ZIP) straight in the store.
    void FillStore(const std::vector<std::string>& names) {
        CreateMBA(p_);
        for (const std::string& n : names) CatalogInsert(p_, Element(n, "X.ZIP"));
        window_->FillFirstPage();
    }

    void FillNumbered(int count) {
        CreateMBA(p_);
        for (int i = 0; i < count; ++i) {
            char name[13];
            std::snprintf(name, sizeof name, "E%07d", i);
            CatalogInsert(p_, Element(name, "X.ZIP"));
        }
        window_->FillFirstPage();
    }

    // The zips/ folder with two archives, five members in all.
    void MakeArchives() {
        WriteFile(root_ / "zips" / "TOOLS.ZIP",
                  testkit::ZipBuilder(
                      {Member("README.TXT", std::string(12345, 'r'), 0x6000),
                       Member("docs/MANUAL.DOC", std::string(3000, 'm'), 0, "the manual", 8, 1250)})
                      .Build());
        WriteFile(root_ / "zips" / "GAMES.ZIP",
                  testkit::ZipBuilder({Member("CHESS.EXE", std::string(999, 'c')),
                                       Member("MINES.EXE", std::string(5000, 'x')),
                                       Member("README.TXT", std::string(10, 'z'))})
                      .Build());
    }

    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(window_->List().lstZipNames, static_cast<Qt::Key>(key), mods);
    }

    int Value() const { return window_->List().lstZipNamesvs->value(); }
    int Selected() const { return window_->List().lstZipNames->currentRow(); }
    QString Line(int row) const { return window_->List().lstZipNames->item(row)->text(); }
    QString Caption() const { return window_->windowTitle(); }

    fs::path root_, app_, savedDir_;
    std::optional<std::string> savedTmp_, savedDataHome_;
    Program p_;
    testkit::TestServices seams_;  // the window stands in for its front end
    platform::ScriptedMessageBoxes& boxes_ = seams_.boxes;
    platform::RecordingEnding& ending_ = seams_.ending;
    platform::ScriptedEventPump& events_ = seams_.events;
    testkit::RecordingPointer& pointer_ = seams_.pointer;
    platform::ManualClock clock_;
    ScriptedScopeDialogs scope_;
    ScriptedCatalogDialogs catalogs_;
    RecordingStarter starter_;
    ScriptedCodePageChooser codePages_;
    WindowServices services_;
    std::unique_ptr<Arklist> window_;
};

}  // namespace window::testing
