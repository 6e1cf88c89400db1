/*
 * Checks the drive functions against a table given in ARKLIST_DRIVES. The fixture's env_ member is
 * built before SetUp runs, so the reload there already reads the test's table.
 */
#include "arklist/platform/drives.h"

#include <gtest/gtest.h>

#include <cctype>

#include "arklist/platform/testing_support.h"

namespace platform {
namespace {

using platform_testing::ScopedEnv;

// A drive table of its own, from ARKLIST_DRIVES, for as long as the test
// runs.
class DrivesTest : public ::testing::Test {
  protected:
    void SetUp() override { ReloadDrives(); }
    void TearDown() override {
        // The setting must go before the reload: in the other order the test's table would be read
        // once more and stay for whatever runs next.
        env_.reset();
        ReloadDrives();
    }
    std::optional<ScopedEnv> env_{std::in_place, "ARKLIST_DRIVES",
                                  "C=/;D=/home;E=/mnt/usb:removable;F=/srv/data/:fixed;"
                                  "G=/net:remote;H=/media/cd:cdrom;I=/run/ram:ramdisk"};
};

TEST_F(DrivesTest, EachDriveHasItsRootItsListTextAndWhetherItIsFixed) {
    // An entry without a type, as C and D, counts as fixed. A slash at the end of the mount point
    // makes no difference: F=/srv/data/ still gives the list text "f: /srv/data".
    const struct {
        char letter;
        const char* root;
        const char* listText;
        bool fixed;
    } cases[] = {
        {'C', "/", "c: /", true},
        {'D', "/home/", "d: /home", true},
        {'E', "/mnt/usb/", "e: /mnt/usb", false},
        {'F', "/srv/data/", "f: /srv/data", true},
        {'G', "/net/", "g: /net", false},
        {'H', "/media/cd/", "h: /media/cd", false},
        {'I', "/run/ram/", "i: /run/ram", false},
    };
    const std::vector<Drive> drives = Drives();
    ASSERT_EQ(drives.size(), std::size(cases));
    for (size_t i = 0; i < drives.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(drives[i].letter, c.letter);
        EXPECT_EQ(drives[i].root, c.root);
        EXPECT_EQ(drives[i].listText, c.listText);
        EXPECT_EQ(drives[i].fixed, c.fixed);
        const std::optional<Drive> byLetter =
            DriveByLetter(static_cast<char>(std::tolower(static_cast<unsigned char>(c.letter))));
        ASSERT_TRUE(byLetter);
        EXPECT_EQ(byLetter->root, c.root);
    }
}

TEST_F(DrivesTest, ALetterOrPathWithoutADriveNamesNone) {
    EXPECT_FALSE(DriveByLetter('Z'));
    EXPECT_FALSE(DriveByLetter('A'));
    EXPECT_EQ(DriveOfPath("/home/anna/x.zip")->letter, 'D');
    // "/homework" begins with "/home" but not with D's root "/home/", so it belongs to C.
    EXPECT_EQ(DriveOfPath("/homework")->letter, 'C');
}

TEST_F(DrivesTest, ReloadReadsTheTableAgain) {
    // emplace destroys the old ScopedEnv before it builds the new one, so the two settings never
    // overlap.
    env_.emplace("ARKLIST_DRIVES", "C=/;K=/srv");
    EXPECT_FALSE(DriveByLetter('K'));  // the table as read before
    ReloadDrives();
    ASSERT_TRUE(DriveByLetter('K'));
    EXPECT_EQ(Drives().size(), 2u);
}

}  // namespace
}  // namespace platform
