/*
 * Mounts small file system images and reads them back through VolumeOfPath and MountedVolumes. The
 * probe handed to each read shuts out udev's links, libblkid or both, so a test decides which
 * source has to answer and then checks it in `source`. An image test makes its TempDir first, then
 * the MountedImage inside it, and passes ARKLIST_REQUIRE_MOUNTED before it looks at the mount. The
 * order of the two objects matters: locals are destroyed in reverse, so the image goes before the
 * directory that holds it. The last tests need no mount and check a missing path, the unescaping
 * of link names and the source names.
 */
#include "arklist/platform/volumes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "arklist/platform/mounted_image_test_support.h"
#include "arklist/platform/testing_support.h"

namespace {

using platform::Volume;
using platform::VolumeProbe;
using platform::VolumeSource;
using platform_testing::TempDir;
using testkit::MountedImage;

// Given to every ext4 image here, so that a test can tell its own disk from whatever else the host
// has mounted.
constexpr const char* kUuid = "3b6e2a5c-1f0d-4e8a-9c71-5d2f0a6b7e11";

// No udev links: what a container or a minimal system has.
VolumeProbe WithoutUdev(const TempDir& dir) {
    VolumeProbe probe;
    // None of the tests creates this directory, so even on a host with real udev links the lookup
    // finds none and falls through to the next source.
    probe.diskLinks = dir.path() + "/no-udev";
    return probe;
}

TEST(VolumesTest, AnExt4DiskIsReadThroughLibblkidWhereUdevHasNoLinks) {
    TempDir dir;
    MountedImage disk(MountedImage::Kind::Ext4, dir.path(), "BACKUP 3", "", kUuid);
    ARKLIST_REQUIRE_MOUNTED(disk);
    // VolumeOfPath takes only a path that exists; one two levels down shows that the volume is
    // found from inside it, not just from its mount point.
    std::filesystem::create_directories(disk.mountPoint() + "/games/old");
    const std::optional<Volume> v =
        platform::VolumeOfPath(disk.mountPoint() + "/games/old", WithoutUdev(dir));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->source, VolumeSource::Blkid);
    EXPECT_EQ(v->label, "BACKUP 3");
    EXPECT_EQ(v->uuid, kUuid);
    EXPECT_EQ(v->fsType, "ext4");
    // The kernel's mount table holds paths with symbolic links resolved, so the expected path is
    // resolved too; a temporary directory behind a link would fail otherwise.
    EXPECT_EQ(v->mountPoint, std::filesystem::canonical(disk.mountPoint()).string());
    // rfind from position 0 can match only at the start, which makes this a prefix test; the loop
    // device's number differs from run to run.
    EXPECT_EQ(v->device.rfind("/dev/loop", 0), 0u) << v->device;
    EXPECT_GT(v->size, 4u << 20);
    EXPECT_GT(v->free, 0u);
    EXPECT_LE(v->free, v->size);
    EXPECT_EQ(v->fsid.size(), 16u);
}

TEST(VolumesTest, UdevLinksGiveTheUuidAndTheLabelFirst) {
    TempDir dir;
    MountedImage disk(MountedImage::Kind::Ext4, dir.path(), "IGNORED", "", kUuid);
    ARKLIST_REQUIRE_MOUNTED(disk);
    // The first read is there for the device name, which the links made below need as their
    // target.
    const std::optional<Volume> device =
        platform::VolumeOfPath(disk.mountPoint(), WithoutUdev(dir));
    ASSERT_TRUE(device);
    // udev's links as it makes them, the label's blank written \x20.
    const std::string links = dir.path() + "/disk";
    std::filesystem::create_directories(links + "/by-uuid");
    std::filesystem::create_directories(links + "/by-label");
    std::filesystem::create_symlink(device->device, links + "/by-uuid/" + kUuid);
    // The doubled backslash puts the four characters \x20 into the link's name, not a blank.
    std::filesystem::create_symlink(device->device, links + "/by-label/MY\\x20DISK");
    VolumeProbe probe;
    probe.diskLinks = links;
    // With libblkid off, the label can come only from the links; the image's own label differs
    // from the link's, so a mix-up would show.
    probe.useBlkid = false;
    const std::optional<Volume> v = platform::VolumeOfPath(disk.mountPoint(), probe);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->source, VolumeSource::Udev);
    EXPECT_EQ(v->uuid, kUuid);
    EXPECT_EQ(v->label, "MY DISK");
}

TEST(VolumesTest, ASquashfsDiscHasNoUuidAndIsKnownByItsFsid) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/tree/sub");
    platform_testing::WriteFile(dir.path() + "/tree/sub/a.zip", "PK");
    MountedImage disc(MountedImage::Kind::Squashfs, dir.path(), "", dir.path() + "/tree");
    ARKLIST_REQUIRE_MOUNTED(disc);
    const std::optional<Volume> v =
        platform::VolumeOfPath(disc.mountPoint() + "/sub/a.zip", WithoutUdev(dir));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->source, VolumeSource::Fsid);
    EXPECT_EQ(v->uuid, "");
    EXPECT_EQ(v->fsType, "squashfs");
    EXPECT_EQ(v->fsid.size(), 16u);
    // A squashfs image is read-only and has no free blocks.
    EXPECT_EQ(v->free, 0u);
}

TEST(VolumesTest, WithoutUdevAndLibblkidTheFsidIsWhatIsLeft) {
    TempDir dir;
    MountedImage disk(MountedImage::Kind::Ext4, dir.path(), "LBL", "", kUuid);
    ARKLIST_REQUIRE_MOUNTED(disk);
    VolumeProbe probe = WithoutUdev(dir);
    probe.useBlkid = false;
    const std::optional<Volume> v = platform::VolumeOfPath(disk.mountPoint(), probe);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->source, VolumeSource::Fsid);
    EXPECT_EQ(v->uuid, "");
    EXPECT_EQ(v->label, "");
    EXPECT_FALSE(v->fsid.empty());
}

TEST(VolumesTest, AReformattedDiskKeepsItsLabelAndGetsANewUuid) {
    TempDir dir;
    MountedImage disk(MountedImage::Kind::Ext4, dir.path(), "SAME", "", kUuid);
    ARKLIST_REQUIRE_MOUNTED(disk);
    ASSERT_TRUE(disk.Reformat("SAME")) << disk.why();
    const std::optional<Volume> v = platform::VolumeOfPath(disk.mountPoint(), WithoutUdev(dir));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->label, "SAME");
    EXPECT_FALSE(v->uuid.empty());
    EXPECT_NE(v->uuid, kUuid);
}

TEST(VolumesTest, TheMountedVolumesNameTheDiskByItsUuidWhereverItIsMounted) {
    TempDir dir;
    MountedImage disk(MountedImage::Kind::Ext4, dir.path(), "ONLINE", "", kUuid);
    ARKLIST_REQUIRE_MOUNTED(disk);
    // Reads the mount table anew at each call, so the call after Remount sees the new mount and
    // not a remembered one.
    const auto find = [&]() -> std::optional<Volume> {
        for (const Volume& v : platform::MountedVolumes(WithoutUdev(dir)))
            if (v.uuid == kUuid) return v;
        return std::nullopt;
    };
    ASSERT_TRUE(find());
    EXPECT_EQ(find()->mountPoint, std::filesystem::canonical(disk.mountPoint()).string());
    ASSERT_TRUE(disk.Remount());
    EXPECT_TRUE(find());
}

TEST(VolumesTest, APathThatIsNotThereHasNoVolume) {
    EXPECT_FALSE(platform::VolumeOfPath("/nonexistent/arklist/volume"));
}

TEST(VolumesTest, UdevLinkNamesAreUnescaped) {
    // The last case is an escape cut short: one hex digit is not enough, so its text stays as it
    // is. A "/" cannot stand in a file name, which is why a link has to write it as \x2f.
    const std::pair<const char*, const char*> cases[] = {
        {"PLAIN", "PLAIN"}, {"MY\\x20DISK", "MY DISK"}, {"a\\x2fb", "a/b"}, {"end\\x2", "end\\x2"}};
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(platform::UdevLinkText(name), text);
    }
}

TEST(VolumesTest, SourceNamesGoBothWays) {
    for (VolumeSource s : {VolumeSource::Udev, VolumeSource::Blkid, VolumeSource::Fsid})
        EXPECT_EQ(platform::VolumeSourceNamed(platform::VolumeSourceName(s)), s);
    EXPECT_FALSE(platform::VolumeSourceNamed("lvm"));
}

}  // namespace
