/*
 * Builds a disk image with shell commands and mounts it through a loop device. The commands go
 * through Run, which leaves the text of a failed one in why_, while mounted_ tells Remount,
 * Reformat and the destructor whether there is a mount to undo.
 */
#include "arklist/platform/mounted_image_testing.h"

#include <sys/stat.h>

#include <cstdlib>

#include "arklist/platform/testing_support.h"

namespace testkit {
namespace {

// A quote inside the text closes the string, adds an escaped quote and opens it again: a'b becomes
// 'a'\''b'.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

bool MountedImage::Run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) == 0) return true;
    why_ = "could not run: " + command;
    return false;
}

MountedImage::MountedImage(Kind kind, const std::string& workDir, const std::string& label,
                           const std::string& contents, const std::string& uuid)
    : kind_(kind), image_(workDir + "/disk.img"), mountPoint_(workDir + "/mnt") {
    // Other tests running meanwhile read the system's mount table: the
    // image is mounted where only this process sees it.
    why_ = platform_testing::PrivateMountsUnavailable();
    if (!why_.empty()) return;
    ::mkdir(mountPoint_.c_str(), 0755);
    // The && stops at the first failure, so why_ names that command; -noappend replaces an
    // existing image instead of adding to it.
    const bool made =
        kind == Kind::Ext4
            ? Run("truncate -s 8M " + Quoted(image_)) &&
                  Run("mkfs.ext4 -q -F -L " + Quoted(label) +
                      (uuid.empty() ? "" : " -U " + Quoted(uuid)) + " " + Quoted(image_))
            : Run("mksquashfs " + Quoted(contents) + " " + Quoted(image_) + " -quiet -noappend");
    mounted_ = made && Remount();
}

bool MountedImage::Remount() {
    if (mounted_) {
        Run("umount " + Quoted(mountPoint_));
        mounted_ = false;
    }
    const std::string options = kind_ == Kind::Ext4 ? "loop" : "loop,ro";
    mounted_ = Run("mount -o " + options + " " + Quoted(image_) + " " + Quoted(mountPoint_));
    return mounted_;
}

bool MountedImage::Reformat(const std::string& label) {
    if (mounted_) Run("umount " + Quoted(mountPoint_));
    mounted_ = false;
    // The image keeps its size, as mkfs.ext4 fills the file that is already there.
    return Run("mkfs.ext4 -q -F -L " + Quoted(label) + " " + Quoted(image_)) && Remount();
}

MountedImage::~MountedImage() {
    // A mount still in use refuses the plain umount; -l detaches it at once and finishes when it
    // is free.
    if (mounted_) Run("umount " + Quoted(mountPoint_)) || Run("umount -l " + Quoted(mountPoint_));
}

}  // namespace testkit
