// System calls that fail on request, for tests of what a caller makes of an
// errno: installed through the seam (platform::ScopedSystemCalls), they fail
// the calls their rules name and pass every other call to the real system.
// They work the same when the tests run as root, for whom no permission is
// ever refused.
//
//     testkit::FailingCalls calls({testkit::Call::Open, EACCES, "/b.zip"});
//     platform::ScopedSystemCalls installed(calls);
//
// A rule fails one call with one errno, on the paths that contain its text
// (every path when the text is empty) and a number of times, then lets the
// call work again. Calls on a file descriptor (read, write, flush, close,
// change of mode) match by the path that Open opened the descriptor with
// while these calls were installed; with an empty text they fail on every
// descriptor.
//
// Several threads may make calls at once (a search's reading threads): each
// call is counted and takes a rule's time once, as if the calls had come one
// after another, and a descriptor closed on one thread and opened again on
// another matches the path of its new opening.
#pragma once

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "arklist/platform/system_calls.h"

namespace testkit {

enum class Call {
    Open,
    PRead,
    PWrite,
    FSync,
    Close,
    FChmod,
    Stat,
    Access,
    MkStemp,
    Rename,
    OpenDir,
    Mkdir
};

struct FailRule {
    static constexpr int kAlways = -1;

    Call call;
    int error;               // the errno the call fails with
    std::string pathPart{};  // a rename matches its target; empty: every path
    int times = kAlways;     // failures before the call works again
    int accessModes = 0;     // Access only: the asked modes (R_OK, W_OK, X_OK)
                             // that fail; every mode when 0
};

// The two ways a permission is refused, as rows of a test: for want of a
// right (EACCES) or by policy, as for an immutable file (EPERM).
struct Refusal {
    const char* name;
    int error;
};
inline const Refusal kRefusals[] = {{"EACCES", EACCES}, {"EPERM", EPERM}};

class FailingCalls : public platform::SystemCalls {
  public:
    FailingCalls() = default;
    explicit FailingCalls(FailRule rule) { Fail(std::move(rule)); }
    FailingCalls& Fail(FailRule rule);

    int Open(const char* path, int flags, mode_t mode) override;
    ssize_t PRead(int fd, void* buffer, size_t n, off_t offset) override;
    ssize_t PWrite(int fd, const void* buffer, size_t n, off_t offset) override;
    // The file system's own copies write too: a PWrite rule fails them on
    // the descriptor written to.
    ssize_t CopyFileRange(int in, off_t* inOffset, int out, off_t* outOffset, size_t n) override;
    int CloneFile(int out, int in) override;
    int FSync(int fd) override;
    // Closes the descriptor, then fails.
    int Close(int fd) override;
    int FChmod(int fd, mode_t mode) override;
    int Stat(const char* path, struct stat* st) override;
    int Access(const char* path, int mode) override;
    int MkStemp(char* pattern) override;
    int Rename(const char* from, const char* to) override;
    DIR* OpenDir(const char* path) override;
    int Mkdir(const char* path, mode_t mode) override;

    // Read them when no other thread makes calls any more.
    int failures = 0;  // calls failed so far
    int preads = 0;    // PRead calls, failed or not

  private:
    struct Opened {
        int fd;
        std::string path;
    };
    // Whether a rule fails `call` on `path` now (and takes one of its
    // times); sets errno when it does. The caller holds lock_.
    bool Fails(Call call, const std::string& path, int accessMode = 0);
    // The same for the path `fd` was opened with; the caller holds lock_.
    bool FailsOn(Call call, int fd);
    // Fails and FailsOn, taking lock_.
    bool FailsNow(Call call, const std::string& path, int accessMode = 0);
    bool FailsOnDescriptor(Call call, int fd);
    const std::string* PathOf(int fd) const;

    // Guards the rules, the descriptors' paths and the counts.
    std::mutex lock_;
    std::vector<FailRule> rules_;
    std::vector<Opened> opened_;
};

}  // namespace testkit
