// The file dialog wrappers through the exports as the program binds them,
// with the dialogs answered by a script behind win16's seam.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "bvapi/mba_test_support.h"
#include "win16/commdlg.h"
#include "win16/commdlg_testing.h"

namespace fs = std::filesystem;

namespace {

using win16_testing::ScriptedFileDialogs;

// Gives each test its own dialog script and a record prepared in the order a caller must follow:
// initialise it, then set the plain fields. The tests supply the buffers through the wrapper
// calls.
class FileDialogWrappers : public ::testing::Test {
  protected:
    void SetUp() override {
        win16::SetFileDialogs(&dialogs_);
        std::error_code ec;
        // A test before this one may have left the process in a directory it removed.
        cwd_ = fs::current_path(ec);
        if (ec) cwd_ = fs::temp_directory_path();
        // Moves the process only when the fallback was taken. A later fs::current_path() without
        // an error code would throw if the working directory no longer existed.
        fs::current_path(cwd_);
        // Must run before the assignments below, because it zeroes the whole record; ofn_ has no
        // initialiser of its own.
        Api().BVSINITOFN(&ofn_);
        ofn_.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        ofn_.nMaxFile = sizeof file1_;
        ofn_.nMaxFileTitle = sizeof title1_;
        ofn_.nFilterIndex = 1;
        ofn_.hwndOwner = 3;
    }
    void TearDown() override {
        // The script is a member of the fixture, so it is detached before it is destroyed;
        // otherwise win16 would be left with a dangling pointer.
        win16::SetFileDialogs(nullptr);
        fs::current_path(cwd_);
    }
    static const BvApi& Api() { return mbatest::Api(); }

    ScriptedFileDialogs dialogs_;
    fs::path cwd_;
    OPENFILENAME ofn_;
    char file1_[128] = "";
    char title1_[128] = "";
    char file2_[128] = "";
    char title2_[128] = "";
};

TEST_F(FileDialogWrappers, InitClearsEveryFieldButTheStructureSize) {
    OPENFILENAME used;
    // A non-zero fill makes a field that initialisation misses show up in the comparison.
    std::memset(&used, 0xAB, sizeof used);
    EXPECT_EQ(Api().BVSINITOFN(&used), 1);
    OPENFILENAME expected;
    std::memset(&expected, 0, sizeof expected);
    expected.lStructSize = sizeof(OPENFILENAME);
    // Compares raw bytes, padding included, which works because both records were filled by memset
    // over their full size.
    EXPECT_EQ(std::memcmp(&used, &expected, sizeof used), 0);
    EXPECT_EQ(used.lStructSize, sizeof(OPENFILENAME));
}

TEST_F(FileDialogWrappers, OpenPutsTheFiveBuffersIntoTheRecordAndKeepsTheRest) {
    const std::string dir = fs::temp_directory_path().string();
    // Description and pattern are each ended by a zero byte. The literal's own terminator adds the
    // second zero that closes the list.
    const char filter[] = "Zip Catalogs (*.ARK)\0*.ARK\0";
    ofn_.lpstrFile = title2_;  // whatever the fields held is overwritten
    dialogs_.entries = {dir + "/cat.ARK"};
    EXPECT_NE(Api().BVSGETOPENFILENAME(&ofn_, file1_, title1_, filter, dir.c_str(), "ARK"), 0);

    // On char pointers EXPECT_EQ compares addresses, so these checks prove that the caller's own
    // buffers are in the record, not copies of them.
    EXPECT_EQ(ofn_.lpstrFile, file1_);
    EXPECT_EQ(ofn_.lpstrFileTitle, title1_);
    EXPECT_EQ(ofn_.lpstrFilter, filter);
    EXPECT_STREQ(ofn_.lpstrInitialDir, dir.c_str());
    EXPECT_STREQ(ofn_.lpstrDefExt, "ARK");
    EXPECT_EQ(ofn_.hwndOwner, 3);
    EXPECT_EQ(ofn_.nMaxFile, sizeof file1_);
    EXPECT_EQ(ofn_.lStructSize, sizeof(OPENFILENAME));
    EXPECT_EQ(std::string(file1_), dir + "/cat.ARK");
    EXPECT_STREQ(title1_, "cat.ARK");
    ASSERT_EQ(dialogs_.requests.size(), 1u);
    EXPECT_FALSE(dialogs_.requests[0].save);
    EXPECT_EQ(dialogs_.requests[0].directory, dir);
    EXPECT_EQ(dialogs_.requests[0].defaultExtension, "ARK");
    EXPECT_EQ(dialogs_.requests[0].filters.at(0).patterns.at(0), "*.ARK");
}

TEST_F(FileDialogWrappers, ASecondCallReplacesAllFiveAddresses) {
    const std::string dir1 = fs::temp_directory_path().string();
    const std::string dir2 = fs::current_path().string();
    const char filter1[] = "Zip Catalogs (*.ARK)\0*.ARK\0";
    const char filter2[] = "Text (*.TXT)\0*.TXT\0";
    dialogs_.entries = {dir1 + "/one.ARK"};
    ASSERT_NE(Api().BVSGETSAVEFILENAME(&ofn_, file1_, title1_, filter1, dir1.c_str(), "ARK"), 0);
    // Text already in the file buffer is the name the dialog starts with, checked below through
    // the request's fileName.
    std::strcpy(file2_, "offered");
    // The entry has no extension, so the default one is added: "/two" with "TXT" comes back as
    // "/two.TXT".
    dialogs_.entries = {dir2 + "/two"};
    ASSERT_NE(Api().BVSGETSAVEFILENAME(&ofn_, file2_, title2_, filter2, dir2.c_str(), "TXT"), 0);

    EXPECT_EQ(ofn_.lpstrFile, file2_);
    EXPECT_EQ(ofn_.lpstrFileTitle, title2_);
    EXPECT_EQ(ofn_.lpstrFilter, filter2);
    EXPECT_STREQ(ofn_.lpstrInitialDir, dir2.c_str());
    EXPECT_STREQ(ofn_.lpstrDefExt, "TXT");
    EXPECT_EQ(std::string(file1_), dir1 + "/one.ARK");  // the first call's buffer is left alone
    EXPECT_EQ(std::string(file2_), dir2 + "/two.TXT");
    ASSERT_EQ(dialogs_.requests.size(), 2u);
    EXPECT_TRUE(dialogs_.requests[1].save);
    EXPECT_EQ(dialogs_.requests[1].fileName, "offered");
    EXPECT_EQ(dialogs_.requests[1].filters.at(0).description, "Text (*.TXT)");
}

TEST_F(FileDialogWrappers, ResultsAndTheExtendedErrorPassThroughUnchanged) {
    const char filter[] = "Zip Catalogs (*.ARK)\0*.ARK\0";
    // No entry has been scripted yet, so the dialog ends as a cancel.
    EXPECT_EQ(Api().BVSGETOPENFILENAME(&ofn_, file1_, title1_, filter, "/", "ARK"), 0);
    EXPECT_EQ(Api().BVSCOMMDLGEXTENDEDERROR(), 0u);  // a plain cancel

    ofn_.lStructSize = 72;  // the 16-bit size is not this platform's record
    // With an entry ready to be confirmed, the 0 result must come from the wrong structure size
    // and not from a cancel.
    dialogs_.entries = {"/tmp/x.ARK"};
    EXPECT_EQ(Api().BVSGETSAVEFILENAME(&ofn_, file1_, title1_, filter, "/", "ARK"), 0);
    EXPECT_EQ(Api().BVSCOMMDLGEXTENDEDERROR(), CDERR_STRUCTSIZE);
    EXPECT_EQ(Api().BVSCOMMDLGEXTENDEDERROR(), CommDlgExtendedError());
}

}  // namespace
