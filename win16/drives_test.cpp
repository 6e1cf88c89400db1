/*
 * Checks how the drive table is built and how lookups answer from it. The parser tests hand
 * mountinfo or variable text straight to the parsing functions, so they depend neither on the
 * machine nor on the cached table. The lookup tests go through that table, which the whole process
 * shares, so a changed environment or mount shows up only after ReloadDrives. They set
 * ARKLIST_DRIVES first, reload, and then query by letter, number or path. The last two tests read
 * the machine's real mounts.
 */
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

// The size assertion comes first because it leaves this helper on a mismatch, which keeps the loop
// from indexing past the end of the shorter list.
void ExpectDrives(const std::vector<Drive>& drives, const Expected& expected) {
    ASSERT_EQ(drives.size(), expected.size());
    for (size_t i = 0; i < drives.size(); ++i) {
        SCOPED_TRACE(std::get<1>(expected[i]));
        EXPECT_EQ(drives[i].letter, std::get<0>(expected[i]));
        EXPECT_EQ(drives[i].mountPoint, std::get<1>(expected[i]));
        EXPECT_EQ(drives[i].type, std::get<2>(expected[i]));
    }
}

// Device 8:17 is the USB stick's line in kMountInfo, so that mount alone may come out as
// DRIVE_REMOVABLE.
bool OnlySdbRemovable(const std::string& majorMinor) { return majorMinor == "8:17"; }

// Sixteen mounts and one unreadable line come down to seven drives. The tmpfs on /tmp stays as a
// RAM disk, while those on /run, /dev/shm and /run/user/1000 are dropped, and the escape \040 in
// the stick's name becomes a blank.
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

// Each case: a mountinfo text and the mount points that are drives. A mount
// showing a directory that a drive already shows (same device, its root at
// or beneath that drive's root) is no drive of its own.
TEST(ParseMountInfo, LeavesOutBindMountsOfDirectoriesAlreadyListed) {
    // In each mountinfo line the third field is the device, the fourth the directory of that
    // device being shown and the fifth the mount point. The cases vary the third and fourth, since
    // these decide whether two mounts show the same files.
    struct Case {
        const char* what;
        const char* mountInfo;
        std::vector<std::string> drives;
    } cases[] = {
        {"a bind mount of a directory of the root filesystem",
         "1 0 259:2 / / rw - ext4 /dev/nvme0n1p2 rw\n"
         "2 1 259:2 /home/anna/data /mnt/data rw - ext4 /dev/nvme0n1p2 rw\n",
         {"/"}},
        {"a bind mount of a directory of another drive",
         "1 0 259:2 / / rw - ext4 /dev/a rw\n"
         "2 1 259:3 / /home rw - ext4 /dev/b rw\n"
         "3 1 259:3 /anna /srv/anna rw - ext4 /dev/b rw\n",
         {"/", "/home"}},
        {"a bind mount listed before the drive it shows",
         "1 0 259:2 / / rw - ext4 /dev/a rw\n"
         "3 1 259:3 /anna /srv/anna rw - ext4 /dev/b rw\n"
         "2 1 259:3 / /zz rw - ext4 /dev/b rw\n",
         {"/", "/zz"}},
        {"the root filesystem bound elsewhere as a whole",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 8:1 / /mnt/rootview rw - ext4 /dev/sda1 rw\n",
         {"/"}},
        {"one device mounted twice: the first mount stays",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 8:17 / /mnt/b rw - vfat /dev/sdb1 rw\n"
         "3 1 8:17 / /mnt/a rw - vfat /dev/sdb1 rw\n",
         {"/", "/mnt/b"}},
        {"btrfs subvolumes of one device are drives of their own",
         "1 0 0:30 /@ / rw - btrfs /dev/sda2 rw\n"
         "2 1 0:30 /@home /home rw - btrfs /dev/sda2 rw\n",
         {"/", "/home"}},
        {"a name that merely begins like a listed root",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 8:2 /anna /mnt/anna rw - ext4 /dev/sda2 rw\n"
         "3 1 8:2 /anna2 /mnt/anna2 rw - ext4 /dev/sda2 rw\n"
         "4 1 8:2 /anna/x /mnt/x rw - ext4 /dev/sda2 rw\n",
         {"/", "/mnt/anna", "/mnt/anna2"}},
        {"a root filesystem that is itself a subdirectory of its device",
         "1 0 8:1 /containers/c1 / rw - ext4 /dev/sda1 rw\n"
         "2 1 8:1 / /mnt/host rw - ext4 /dev/sda1 rw\n"
         "3 1 8:1 /containers/c1/data /data rw - ext4 /dev/sda1 rw\n",
         {"/", "/mnt/host"}},
        {"a container volume whose device has no drive",
         "1 0 0:50 / / rw - overlay overlay rw\n"
         "2 1 8:1 /var/lib/docker/volumes/v/_data /data rw - ext4 /dev/sda1 rw\n",
         {"/", "/data"}},
        {"a bind mount of a tmpfs directory",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 0:40 / /tmp rw - tmpfs tmpfs rw\n"
         "3 1 0:40 /work /mnt/work rw - tmpfs tmpfs rw\n",
         {"/", "/tmp"}},
        {"a bind mount of a system area, which is no drive",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 0:24 / /run rw - tmpfs tmpfs rw\n"
         "3 1 0:24 /share /mnt/share rw - tmpfs tmpfs rw\n",
         {"/", "/mnt/share"}},
        {"escaped blanks in roots",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 8:2 / /mnt/My\\040Disk rw - ext4 /dev/sda2 rw\n"
         "3 1 8:2 /My\\040Files /mnt/files rw - ext4 /dev/sda2 rw\n",
         {"/", "/mnt/My Disk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> mountPoints;
        // No removable callback is passed, as only the mount points and their order are compared,
        // not the types.
        for (const Drive& d : win16::ParseMountInfo(c.mountInfo, nullptr))
            mountPoints.push_back(d.mountPoint);
        EXPECT_EQ(mountPoints, c.drives);
    }
}

TEST(ParseMountInfo, StopsAtZ) {
    std::string text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    // Each mount gets its own device, 8:2 to 8:31, so none is dropped as a second view of another.
    // Counting from 100 keeps the names equally long, so text order matches number order.
    for (int i = 0; i < 30; ++i)
        text += "2 1 8:" + std::to_string(2 + i) + " / /data" + std::to_string(100 + i) +
                " rw - ext4 /dev/x rw\n";
    const std::vector<Drive> drives = win16::ParseMountInfo(text, nullptr);
    // The root and 30 more mounts make 31 candidates for 24 letters; the last seven get none.
    ASSERT_EQ(drives.size(), 24u);  // C to Z
    EXPECT_EQ(drives.back().letter, 'Z');
}

TEST(ParseDrivesVariable, ReadsLettersPathsAndTypeWords) {
    // The text gives D before C, a lower-case e and a trailing slash in /r/, all of which the
    // result has put right. The last four entries must vanish: letter A, an unknown type word, an
    // empty path and an entry without "=".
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

// Runs each test against a fixed four-drive table. The variable is set while the fixture is
// constructed, before SetUp, so the reload there already reads it.
class DrivesVariableTest : public ::testing::Test {
  protected:
    void SetUp() override { win16::ReloadDrives(); }
    void TearDown() override {
        // The override must end before the reload; the other way round, the table of this fixture
        // would stay cached for the tests that follow.
        env_.reset();
        win16::ReloadDrives();
    }
    // Held by pointer so that TearDown can end the override itself instead of waiting for the
    // fixture's destruction.
    std::unique_ptr<ScopedEnv> env_ = std::make_unique<ScopedEnv>(
        "ARKLIST_DRIVES", "C=/;D=/home;E=/media/usb:removable;F=/mnt/cd:cdrom");
};

TEST_F(DrivesVariableTest, GetDriveTypeAnswersForEveryLetter) {
    // Index 0 is A, so C sits at index 2. The elements not listed are zero, which equals
    // DRIVE_NONE.
    const UINT expected[26] = {0, 0, DRIVE_FIXED, DRIVE_FIXED, DRIVE_REMOVABLE, DRIVE_CDROM};
    for (int n = 0; n < 26; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(GetDriveType(n), expected[n]);
    }
    // Numbers just outside 0 to 25 must answer like a letter without a drive.
    EXPECT_EQ(GetDriveType(-1), DRIVE_NONE);
    EXPECT_EQ(GetDriveType(26), DRIVE_NONE);
}

TEST_F(DrivesVariableTest, FindsTheDriveThatHoldsAPath) {
    // "/homework" begins with the characters of "/home" but is another component, so it belongs to
    // C. "/media" lies above the mount point /media/usb and falls to C as well.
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
    // One letter is looked up in lower case and one in upper case, since both must work. For the
    // root the mount point already ends in a slash, and DriveRoot must not add a second.
    const auto c = win16::DriveByLetter('c');
    const auto d = win16::DriveByLetter('D');
    ASSERT_TRUE(c && d);
    EXPECT_EQ(win16::DriveRoot(*c), "/");
    EXPECT_EQ(win16::DriveRoot(*d), "/home/");
    EXPECT_EQ(win16::DriveListText(*c), "c: /");
    EXPECT_EQ(win16::DriveListText(*d), "d: /home");
    EXPECT_FALSE(win16::DriveByLetter('Q').has_value());
}

// The table comes from whatever machine runs the test, so only facts that hold on any of them are
// checked.
TEST(Drives, TheRealTableHasTheRootAsC) {
    ScopedEnv none("ARKLIST_DRIVES", std::nullopt);
    win16::ReloadDrives();
    const auto c = win16::DriveByLetter('C');
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->mountPoint, "/");
    EXPECT_FALSE(win16::DriveByLetter('A').has_value());
    for (const Drive& d : win16::Drives()) {
        SCOPED_TRACE(d.mountPoint);
        // With start position 0, rfind can match only at the very beginning, so a result of 0
        // means the mount point starts with that prefix.
        EXPECT_NE(d.mountPoint.rfind("/proc", 0), 0u);
        EXPECT_NE(d.mountPoint.rfind("/sys", 0), 0u);
    }
}

TEST(Drives, ABindMountOfADirectoryOfADriveIsNoDriveOfItsOwn) {
    if (!platform_testing::PrivateMountsUnavailable().empty())
        GTEST_SKIP() << platform_testing::PrivateMountsUnavailable();
    ScopedEnv none("ARKLIST_DRIVES", std::nullopt);
    platform_testing::TempDir dir;
    for (const char* area : {"/run/", "/dev/", "/proc/", "/sys/"})
        if (dir.path().rfind(area, 0) == 0)
            GTEST_SKIP() << "the temporary directory lies in " << area << ", on no drive";
    ::mkdir((dir / "shown").c_str(), 0755);
    ::mkdir((dir / "bound").c_str(), 0755);
    win16::ReloadDrives();
    // The count before mounting is the baseline; the bind mount must leave it unchanged.
    const size_t before = win16::Drives().size();
    {
        // The inner block ends the mount before the final reload, so the table left for later
        // tests no longer reflects it.
        const platform_testing::ScopedMount mount(dir / "shown", dir / "bound");
        ASSERT_EQ(mount.error(), "");
        win16::ReloadDrives();
        for (const Drive& d : win16::Drives()) EXPECT_NE(d.mountPoint, dir / "bound");
        EXPECT_EQ(win16::Drives().size(), before);
    }
    win16::ReloadDrives();
}

}  // namespace
