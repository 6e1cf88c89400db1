#include "win16/drives.h"

#include <gtest/gtest.h>

#include "arklist/platform/testing_support.h"

namespace {

using platform_testing::ScopedEnv;
using win16::Drive;

// A desktop's mountinfo: the root, pseudo filesystems, a home partition, a
// USB stick, a CD, a network share, snaps, tmpfs areas, a blank in a name.
constexpr const char* kMountInfo =
    "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "24 22 0:22 / /sys rw,nosuid shared:2 - sysfs sysfs rw\n"
    "25 22 0:5 / /dev rw,nosuid shared:8 - devtmpfs udev rw\n"
    "26 25 0:23 / /dev/shm rw shared:9 - tmpfs tmpfs rw\n"
    "27 22 0:24 / /run rw shared:5 - tmpfs tmpfs rw\n"
    "28 24 0:25 / /sys/fs/cgroup rw shared:10 - cgroup2 cgroup2 rw\n"
    "40 22 259:3 / /home rw,relatime shared:30 - ext4 /dev/nvme0n1p3 rw\n"
    "41 22 7:1 / /snap/core/1234 ro shared:31 - squashfs /dev/loop1 ro\n"
    "42 22 0:40 / /tmp rw shared:32 - tmpfs tmpfs rw\n"
    "43 27 8:17 / /run/media/anna/USB\\040STICK rw shared:33 - vfat /dev/sdb1 rw\n"
    "44 22 11:0 / /media/cdrom ro shared:34 - iso9660 /dev/sr0 ro\n"
    "45 22 0:50 / /mnt/nas rw shared:35 - nfs4 nas:/export rw\n"
    "46 22 0:51 / /mnt/ssh rw shared:36 - fuse.sshfs anna@host: rw\n"
    "47 27 0:52 / /run/user/1000 rw shared:37 - tmpfs tmpfs rw\n"
    "48 22 259:4 / /home rw,relatime shared:38 - xfs /dev/nvme0n1p4 rw\n"
    "garbage line\n";

using Expected = std::vector<std::tuple<char, std::string, UINT>>;

void ExpectDrives(const std::vector<Drive>& drives, const Expected& expected) {
    ASSERT_EQ(drives.size(), expected.size());
    for (size_t i = 0; i < drives.size(); ++i) {
        SCOPED_TRACE(std::get<1>(expected[i]));
        EXPECT_EQ(drives[i].letter, std::get<0>(expected[i]));
        EXPECT_EQ(drives[i].mountPoint, std::get<1>(expected[i]));
        EXPECT_EQ(drives[i].type, std::get<2>(expected[i]));
    }
}

bool OnlySdbRemovable(const std::string& majorMinor) { return majorMinor == "8:17"; }

TEST(ParseMountInfo, KeepsTheDrivesAndLettersThemInMountPointOrder) {
    const std::vector<Drive> drives = win16::ParseMountInfo(kMountInfo, &OnlySdbRemovable);
    const Expected expected = {
        {'C', "/", DRIVE_FIXED},
        {'D', "/home", DRIVE_FIXED},  // the later mount on /home hides the first
        {'E', "/media/cdrom", DRIVE_CDROM},
        {'F', "/mnt/nas", DRIVE_REMOTE},
        {'G', "/mnt/ssh", DRIVE_REMOTE},
        {'H', "/run/media/anna/USB STICK", DRIVE_REMOVABLE},
        {'I', "/tmp", DRIVE_RAMDISK},
    };
    ExpectDrives(drives, expected);
}

TEST(ParseMountInfo, StopsAtZ) {
    std::string text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    for (int i = 0; i < 30; ++i)
        text += "2 1 8:2 / /data" + std::to_string(100 + i) + " rw - ext4 /dev/x rw\n";
    const std::vector<Drive> drives = win16::ParseMountInfo(text, nullptr);
    ASSERT_EQ(drives.size(), 24u);  // C to Z
    EXPECT_EQ(drives.back().letter, 'Z');
}

TEST(ParseDrivesVariable, ReadsLettersPathsAndTypeWords) {
    const std::vector<Drive> drives = win16::ParseDrivesVariable(
        "D=/mnt/b:removable;C=/srv/a;e=/net/x:remote;F=/cd:cdrom;G=/r/:ramdisk;H=/f:fixed;"
        "A=/floppy;I=/bad:floppy;J=;K");
    const Expected expected = {
        {'C', "/srv/a", DRIVE_FIXED},  {'D', "/mnt/b", DRIVE_REMOVABLE},
        {'E', "/net/x", DRIVE_REMOTE}, {'F', "/cd", DRIVE_CDROM},
        {'G', "/r", DRIVE_RAMDISK},    {'H', "/f", DRIVE_FIXED},
    };
    ExpectDrives(drives, expected);
}

class DrivesVariableTest : public ::testing::Test {
  protected:
    void SetUp() override { win16::ReloadDrives(); }
    void TearDown() override {
        env_.reset();
        win16::ReloadDrives();
    }
    std::unique_ptr<ScopedEnv> env_ = std::make_unique<ScopedEnv>(
        "ARKLIST_DRIVES", "C=/;D=/home;E=/media/usb:removable;F=/mnt/cd:cdrom");
};

TEST_F(DrivesVariableTest, GetDriveTypeAnswersForEveryLetter) {
    const UINT expected[26] = {0, 0, DRIVE_FIXED, DRIVE_FIXED, DRIVE_REMOVABLE, DRIVE_CDROM};
    for (int n = 0; n < 26; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(GetDriveType(n), expected[n]);
    }
    EXPECT_EQ(GetDriveType(-1), DRIVE_NONE);
    EXPECT_EQ(GetDriveType(26), DRIVE_NONE);
}

TEST_F(DrivesVariableTest, FindsTheDriveThatHoldsAPath) {
    const std::pair<const char*, char> cases[] = {
        {"/home/anna/a.zip", 'D'}, {"/home", 'D'}, {"/homework/a.zip", 'C'},
        {"/media/usb/x", 'E'},     {"/", 'C'},     {"/media", 'C'},
    };
    for (const auto& [path, letter] : cases) {
        SCOPED_TRACE(path);
        const auto d = win16::DriveOfPath(path);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->letter, letter);
    }
}

TEST_F(DrivesVariableTest, GivesRootsAndListTexts) {
    const auto c = win16::DriveByLetter('c');
    const auto d = win16::DriveByLetter('D');
    ASSERT_TRUE(c && d);
    EXPECT_EQ(win16::DriveRoot(*c), "/");
    EXPECT_EQ(win16::DriveRoot(*d), "/home/");
    EXPECT_EQ(win16::DriveListText(*c), "c: /");
    EXPECT_EQ(win16::DriveListText(*d), "d: /home");
    EXPECT_FALSE(win16::DriveByLetter('Q').has_value());
}

TEST(Drives, TheRealTableHasTheRootAsC) {
    ScopedEnv none("ARKLIST_DRIVES", std::nullopt);
    win16::ReloadDrives();
    const auto c = win16::DriveByLetter('C');
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->mountPoint, "/");
    EXPECT_FALSE(win16::DriveByLetter('A').has_value());
    for (const Drive& d : win16::Drives()) {
        SCOPED_TRACE(d.mountPoint);
        EXPECT_NE(d.mountPoint.rfind("/proc", 0), 0u);
        EXPECT_NE(d.mountPoint.rfind("/sys", 0), 0u);
    }
}

}  // namespace
