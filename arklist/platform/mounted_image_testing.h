// A real file system mounted for a test: an ext4 image made by mkfs.ext4
// with a label, or a squashfs image of a directory made by mksquashfs (the
// read-only disc), mounted through a loop device in a mount namespace of the
// process's own (PrivateMountsUnavailable). Mounting needs root; where it
// fails, why() says why and the test decides what that means.
#pragma once

#include <string>

namespace testkit {

class MountedImage {
  public:
    enum class Kind { Ext4, Squashfs };

    // Makes the image in `workDir` (which must exist) and mounts it on
    // workDir/mnt. Ext4: an empty file system of 8 MiB labelled `label`,
    // writable. Squashfs: the files of `contents`, read-only; `label` is
    // unused, as squashfs has none. `uuid`, when given, is the ext4's UUID.
    MountedImage(Kind kind, const std::string& workDir, const std::string& label,
                 const std::string& contents = "", const std::string& uuid = "");
    // Unmounts; the loop device goes with it.
    ~MountedImage();
    MountedImage(const MountedImage&) = delete;
    MountedImage& operator=(const MountedImage&) = delete;

    bool mounted() const { return mounted_; }
    // Why it is not mounted: the command that failed.
    const std::string& why() const { return why_; }
    // The mount point, without a trailing "/".
    const std::string& mountPoint() const { return mountPoint_; }
    const std::string& image() const { return image_; }
    // Unmounts and mounts the image again (a disk plugged in again); true
    // when it is mounted afterwards.
    bool Remount();
    // Unmounts, makes a new ext4 file system with `label` on the image (a
    // new UUID) and mounts it again: the disk reformatted.
    bool Reformat(const std::string& label);

  private:
    bool Run(const std::string& command);

    Kind kind_;
    std::string image_, mountPoint_, why_;
    bool mounted_ = false;
};

}  // namespace testkit
