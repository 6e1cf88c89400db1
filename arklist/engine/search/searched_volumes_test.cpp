/*
 * Checks the recorded volumes and archive stats in two ways: whole searches through SearchDisks,
 * read back from p.catalog.Volumes, and direct calls on a SearchedVolumes, where a file can be
 * changed between ArchiveMet and ArchiveRead. Expected stats come from the tests' own stat calls
 * on the same files. The two-drive test needs a mounted ext4 image, so that its two roots lie on
 * different devices.
 */
#include "arklist/engine/search/searched_volumes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "arklist/engine/catalog/catalog_jobs.h"
#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/search/search_world_test_support.h"
#include "arklist/platform/mounted_image_test_support.h"

namespace {

using namespace search_test;

class SearchedVolumesTest : public SearchWorldTest {};

// A failed stat is reported against the path but does not stop the test; the result is then 0 from
// the zeroed struct.
int64_t MtimeNs(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

TEST_F(SearchedVolumesTest, ASearchOfTwoDrivesRecordsBothDisksAndEveryArchivesStat) {
    testkit::MountedImage disk(testkit::MountedImage::Kind::Ext4, world.path(), "USB STICK");
    ARKLIST_REQUIRE_MOUNTED(disk);
    const std::string onDisk = disk.mountPoint() + "/games/a.zip";
    fs::create_directories(disk.mountPoint() + "/games");
    WriteFile(onDisk, FixtureBytes("sevenzip.zip"));
    Put("b.zip", FixtureBytes("sevenzip.zip"));
    Put("not-a-zip.txt", "text");
    p.settings.SearchSelectedDrives = true;
    // The two searched paths follow a blank first element, which DriveCount leaves out. The image
    // comes first, so it must become volume 0 and the tree volume 1.
    p.settings.DriveList = {"", disk.mountPoint() + "/", root + "/"};
    p.settings.DriveCount = 2;
    const int64_t before = std::time(nullptr);
    SearchDisks(p, SearchJobOf(p.settings));

    const SearchedVolumes& v = p.catalog.Volumes;
    ASSERT_EQ(v.volumes.size(), 2u);
    EXPECT_EQ(v.volumes[0].label, "USB STICK");
    EXPECT_EQ(v.volumes[0].fsType, "ext4");
    EXPECT_FALSE(v.volumes[0].uuid.empty());
    EXPECT_GE(v.volumes[0].searched, before);
    // Both roots carry the one start time of the search, not the moment each was entered.
    EXPECT_EQ(v.volumes[1].searched, v.volumes[0].searched);
    ASSERT_EQ(v.archives.size(), 2u);
    EXPECT_EQ(v.archives[0].path, onDisk);
    EXPECT_EQ(v.archives[0].volume, 0u);
    EXPECT_EQ(v.archives[1].path, root + "/b.zip");
    EXPECT_EQ(v.archives[1].volume, 1u);
    struct stat st {};
    ASSERT_EQ(::stat(onDisk.c_str(), &st), 0);
    EXPECT_EQ(v.archives[0].inode, st.st_ino);
    EXPECT_EQ(v.archives[0].size, static_cast<uint64_t>(st.st_size));
    EXPECT_EQ(v.archives[0].mtimeNs, MtimeNs(onDisk));
}

TEST_F(SearchedVolumesTest, ANewSearchForgetsTheDisksOfTheLastOne) {
    Put("b.zip", FixtureBytes("sevenzip.zip"));
    SearchDisks(p, SearchJobOf(p.settings));
    ASSERT_EQ(p.catalog.Volumes.archives.size(), 1u);
    fs::remove(root + "/b.zip");
    SearchDisks(p, SearchJobOf(p.settings));
    // The root's volume is listed even though no archive is left below it; a list carried over
    // would still hold b.zip.
    EXPECT_EQ(p.catalog.Volumes.volumes.size(), 1u);
    EXPECT_TRUE(p.catalog.Volumes.archives.empty());
}

TEST_F(SearchedVolumesTest, AnArchiveChangedWhileItIsReadHasNoStat) {
    Put("a.zip", FixtureBytes("sevenzip.zip"));
    Put("b.zip", FixtureBytes("sevenzip.zip"));
    SearchedVolumes v;
    v.EnterRoot(root + "/", 1);
    v.ArchiveMet(root + "/", "a.zip");
    // Five more bytes change the size, so the stats differ even if the modification time does not.
    WriteFile(root + "/a.zip", FixtureBytes("sevenzip.zip") + "grown");
    v.ArchiveRead(root + "/", "a.zip");
    v.ArchiveMet(root + "/", "b.zip");
    v.ArchiveRead(root + "/", "b.zip");
    // The pending stat was used up by the reads before, so this call has nothing to match.
    v.ArchiveRead(root + "/", "a.zip");  // never met
    ASSERT_EQ(v.archives.size(), 1u);
    EXPECT_EQ(v.archives[0].path, root + "/b.zip");
}

}  // namespace
