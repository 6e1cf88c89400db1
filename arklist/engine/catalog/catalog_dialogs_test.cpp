/*
 * Checks what the two catalog commands hand to the file dialogs and what they make of the answer.
 * The fixture tests replace three library entries with static functions that record their
 * arguments, write a prepared answer into the file buffer and return a prepared result; a test
 * sets the program's state, runs a command and then reads the record. The last test runs the real
 * library instead, with only the user's part scripted, on files in a temporary directory.
 */
#include "arklist/engine/catalog/catalog_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/platform/build_library_testing.h"
#include "arklist/platform/window_handles.h"
#include "bvapi/bvapi_dialogs.h"
#include "win16/commdlg_testing.h"

namespace fs = std::filesystem;

namespace {

// The four dialog exports as a script: what the catalog dialogs handed
// over, and the answer the user gave.
struct FakeDialogs {
    // Static, because the replaced entries are plain functions with no object to keep state in.
    // The values therefore outlive a test: SetUp resets only answer and result, and the recorded
    // ones hold what the last Run left.
    static inline OPENFILENAME record{};
    static inline std::string offered;  // the file buffer on entry
    static inline std::string filter;   // up to the empty text that ends it
    static inline std::string initialDir;
    static inline std::string defExt;
    static inline std::string which;
    static inline std::string answer;  // written into the file buffer
    static inline int16_t result = 1;
    static inline int inits = 0;

    // The caller fills in its own fields after this call, so clearing the record loses none of
    // them, and lStructSize shows later that the same record reached the dialog.
    static int16_t Init(OPENFILENAME* ofn) {
        ++inits;
        std::memset(ofn, 0, sizeof *ofn);
        ofn->lStructSize = sizeof *ofn;
        return 1;
    }
    static int16_t Run(const char* kind, OPENFILENAME* ofn, char* file, char* title, const char* f,
                       const char* dir, const char* ext) {
        which = kind;
        // A copy, since the caller's record is a local that is gone when the test looks at it.
        record = *ofn;
        // Has to be read before the answer is copied over the same buffer below.
        offered = file;
        // The filter is two texts, each with its zero byte: 20 + 1 + 5 + 1 = 27 bytes for the one
        // SetUp installs. A plain assignment would stop after the first 20.
        filter.assign(f, std::strlen(f) + 1 + std::strlen(f + std::strlen(f) + 1) + 1);
        initialDir = dir;
        defExt = ext;
        // Written whatever the result is, so a test that plays a cancel must also choose what the
        // buffer holds afterwards.
        std::strcpy(file, answer.c_str());
        std::strcpy(title, "T");
        return result;
    }
    static int16_t Open(OPENFILENAME* o, char* a, char* b, const char* c, const char* d,
                        const char* e) {
        return Run("open", o, a, b, c, d, e);
    }
    static int16_t Save(OPENFILENAME* o, char* a, char* b, const char* c, const char* d,
                        const char* e) {
        return Run("save", o, a, b, c, d, e);
    }
};

class CatalogDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        t_.api.BVSINITOFN = &FakeDialogs::Init;
        t_.api.BVSGETOPENFILENAME = &FakeDialogs::Open;
        t_.api.BVSGETSAVEFILENAME = &FakeDialogs::Save;
        // The length is given because the text has a zero byte inside, at which the constructor
        // from a C string would end.
        t_.p.values.CatalogFilter = std::string("Zip Catalogs (*.ARK)\0*.ARK\0", 27);
        t_.p.dialogs.DialogDir = "/srv/catalogs";
        FakeDialogs::answer = "/srv/catalogs/MYZIPS.ARK";
        FakeDialogs::result = 1;
    }
    enginetest::TestProgram t_;
};

TEST_F(CatalogDialogsTest, OpenAsksForAnExistingCatalogInTheDialogDirectory) {
    // A leftover name, there to show that the open command does not pass it on.
    t_.p.dialogs.DialogFileName = "ignored.ARK";
    EXPECT_EQ(ChooseCatalogToOpen(t_.p), 1);
    EXPECT_EQ(FakeDialogs::which, "open");
    const OPENFILENAME& r = FakeDialogs::record;
    EXPECT_EQ(r.lStructSize, sizeof(OPENFILENAME));
    EXPECT_EQ(r.Flags, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
    // The same flags as numbers, 0x1804 together, so that a wrong value in the constants
    // themselves is noticed too.
    EXPECT_EQ(r.Flags, 0x1000u + 0x800u + 0x0004u);
    EXPECT_EQ(r.nFilterIndex, 1u);
    EXPECT_EQ(r.nMaxFile, CATALOG_DIALOG_BUFFER);
    EXPECT_EQ(r.nMaxFileTitle, CATALOG_DIALOG_BUFFER);
    EXPECT_EQ(r.hwndOwner, platform::ActiveWindow());
    EXPECT_EQ(FakeDialogs::offered, "");  // the open dialog offers no name
    EXPECT_EQ(FakeDialogs::filter, std::string("Zip Catalogs (*.ARK)\0*.ARK\0", 27));
    EXPECT_EQ(FakeDialogs::initialDir, "/srv/catalogs");
    EXPECT_EQ(FakeDialogs::defExt, "ARK");
    EXPECT_EQ(t_.p.dialogs.DialogFileName, "/srv/catalogs/MYZIPS.ARK");
}

TEST_F(CatalogDialogsTest, SaveOffersTheNameAndAsksBeforeReplacing) {
    t_.p.dialogs.DialogFileName = "OLD.ARK";
    EXPECT_EQ(ChooseCatalogToSave(t_.p), 1);
    EXPECT_EQ(FakeDialogs::which, "save");
    EXPECT_EQ(FakeDialogs::offered, "OLD.ARK");
    EXPECT_EQ(FakeDialogs::record.Flags,
              OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
    EXPECT_EQ(FakeDialogs::record.Flags, 0x0004u + 0x0002u + 0x0800u);
    EXPECT_EQ(FakeDialogs::record.nMaxFile, CATALOG_DIALOG_BUFFER);
    EXPECT_EQ(FakeDialogs::defExt, "ARK");
    EXPECT_EQ(t_.p.dialogs.DialogFileName, "/srv/catalogs/MYZIPS.ARK");
}

TEST_F(CatalogDialogsTest, ACancelReturnsZeroWithTheBufferAsTheName) {
    t_.p.dialogs.DialogFileName = "OLD.ARK";
    FakeDialogs::result = 0;
    FakeDialogs::answer = "OLD.ARK";  // a cancelled dialog leaves the buffer as it was
    EXPECT_EQ(ChooseCatalogToSave(t_.p), 0);
    EXPECT_EQ(t_.p.dialogs.DialogFileName, "OLD.ARK");
    // The open command starts from an empty buffer, so cancelling it replaces the earlier
    // "OLD.ARK" with an empty name.
    FakeDialogs::answer = "";
    EXPECT_EQ(ChooseCatalogToOpen(t_.p), 0);
    EXPECT_EQ(t_.p.dialogs.DialogFileName, "");
}

TEST_F(CatalogDialogsTest, AnOfferedNameLongerThanTheBufferIsCutNotOverrun) {
    // 4146 characters for a buffer of 4096: 4095 are offered and the last byte stays zero, which
    // is what lets the fake read the buffer as a C string.
    t_.p.dialogs.DialogFileName = std::string(CATALOG_DIALOG_BUFFER + 50, 'N');
    FakeDialogs::result = 0;
    FakeDialogs::answer = "";
    ChooseCatalogToSave(t_.p);
    EXPECT_EQ(FakeDialogs::offered.size(), CATALOG_DIALOG_BUFFER - 1);
}

// The whole way down: the real library and win16's dialog, its Qt part
// replaced by a script that confirms typed names.
TEST(CatalogDialogsLibraryTest, TheChosenCatalogComesBackThroughTheBoundLibrary) {
    ASSERT_EQ(testkit::BuildLibraryError(), "");
    const fs::path dir = fs::temp_directory_path() / "arklist_catalog_dialogs";
    fs::create_directories(dir);
    std::ofstream(dir / "saved.ark") << "PK";
    std::error_code ec;
    // A test before this one may have left the process in a directory it removed.
    fs::path cwd = fs::current_path(ec);
    // The directory is kept because the dialog moves the process into the one it chose from, as
    // checked below.
    if (ec) cwd = fs::temp_directory_path();

    enginetest::TestProgram t;
    t.p.services.bvapi = &testkit::BuildLibrary();
    t.p.values.CatalogFilter = std::string("Zip Catalogs (*.ARK)\0*.ARK\0", 27);
    t.p.dialogs.DialogDir = dir.string();
    win16_testing::ScriptedFileDialogs dialogs;
    win16::SetFileDialogs(&dialogs);

    // "saved" becomes saved.ARK, which is not there: the dialog says so and stays open.
    dialogs.entries = {(dir / "saved").string(), (dir / "saved.ark").string()};
    EXPECT_NE(ChooseCatalogToOpen(t.p), 0);
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_NE(dialogs.warnings[0].find("File not found."), std::string::npos);
    // The second entry is the lower-case name that exists, so its own extension is kept and no
    // .ARK is added.
    EXPECT_EQ(t.p.dialogs.DialogFileName, (dir / "saved.ark").string());
    EXPECT_EQ(dialogs.requests.at(0).directory, dir.string());
    EXPECT_EQ(dialogs.requests.at(0).filters.at(0).description, "Zip Catalogs (*.ARK)");
    EXPECT_EQ(fs::current_path(), dir);

    // No NEW.ARK exists yet, so there is nothing to ask about replacing, and the typed name comes
    // back with the extension added.
    dialogs.entries = {(dir / "NEW").string()};
    t.p.dialogs.DialogFileName = "NEW";
    EXPECT_NE(ChooseCatalogToSave(t.p), 0);
    EXPECT_EQ(dialogs.requests.back().fileName, "NEW");
    EXPECT_EQ(t.p.dialogs.DialogFileName, (dir / "NEW.ARK").string());

    win16::SetFileDialogs(nullptr);
    // Leave the directory before it is removed, or the process would be left standing in a deleted
    // one.
    fs::current_path(cwd);
    fs::remove_all(dir);
}

}  // namespace
