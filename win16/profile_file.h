// The files behind the profile calls: read only when they are regular files
// of a settings file's size, changed under an exclusive lock, replaced whole.
// Paths are bytes; failures are false with errno set. Every call reaches
// the system through the seam of win16/system_calls.h.
#pragma once

#include <cstddef>
#include <string>

namespace win16 {

// The most a profile file may hold: a few lines of settings. A larger file
// is no settings file of ours, and reading it whole would only eat memory.
constexpr size_t kMaxProfileBytes = 1 << 20;

// Reads the whole of `path` into `content`. False (and `content` empty) when
// it cannot be opened, is no regular file (a FIFO would block for ever, a
// device such as /dev/zero never ends: EINVAL, EISDIR for a directory) or
// holds more than kMaxProfileBytes (EFBIG).
bool ReadProfileFile(const std::string& path, std::string& content);

// A profile file held for one change: an exclusive flock on the file, taken
// before it is read and kept until the new file has replaced it, so that two
// writers (two instances, the program and a printer driver) never change the
// same old text and lose each other's keys. A missing file is created empty
// so that there is something to lock; unless Replaced is called, that empty
// file is removed again when the object goes.
class LockedProfile {
  public:
    LockedProfile() = default;
    ~LockedProfile();
    LockedProfile(const LockedProfile&) = delete;
    LockedProfile& operator=(const LockedProfile&) = delete;

    // Opens and locks `path` (a link is followed). False when it cannot be
    // opened or created, or is no regular file.
    bool Open(const std::string& path);
    // The file's text as ReadProfileFile reads it.
    bool Read(std::string& content) const;
    // The new file has taken the old one's name.
    void Replaced() { replaced_ = true; }

  private:
    void RemoveIfStillTheEmptyFile();

    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool replaced_ = false;
};

// The file a write to `path` lands in: the end of a chain of symbolic links,
// so that replacing it keeps the links; `path` itself when it resolves to
// nothing.
std::string WrittenFile(const std::string& path);

// Replaces `target` by a file holding `content`: written beside it, synced,
// given the old file's mode (the umask's for a new one), then renamed over
// it, so that a crash never leaves a truncated file. Nothing of the new file
// stays on failure.
bool ReplaceProfileFile(const std::string& target, const std::string& content);

}  // namespace win16
