// The application object: the program's directory and title, the test for
// a previous instance, starting another program, and the current date.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The title message boxes carry when the caller gives none.
constexpr const char* APP_TITLE = "ARKLIST";

// The directory holding the program file, ending in "/".
std::string ProgramDirectory();

// The directory `parent`/arklist-<uid> for this user's lock files, made with
// mode 0700 when missing. Empty when it may not be used: it belongs to
// another user, is a link or no directory, or others may enter it.
std::string UserLockDirectory(const std::string& parent);

// The lock files that can mark a running instance of the program whose real
// path is `programPath`, best first, each named "arklist-<16 hex digits of
// its FNV-1a hash>.lock": in $XDG_RUNTIME_DIR when it is set; in the user's
// lock directory in /tmp (UserLockDirectory), so that no other user can
// hold the name; beside the settings file (the program's folder, or the
// user's settings folder of an installed program, never an installed
// folder). Two builds in two folders are two programs.
std::vector<std::string> InstanceLockPaths(const std::string& programPath);
// The first of InstanceLockPaths.
std::string InstanceLockPath(const std::string& programPath);

// Where the running instance of the program whose real path is
// `programPath` listens for the files a second start hands it:
// "arklist-<the lock's hash>.socket" in $XDG_RUNTIME_DIR when that is a
// directory of this user's that no one else may enter, else in the user's
// lock directory in /tmp (UserLockDirectory). Empty when neither may be
// used: then no instance listens and no second start hands anything over.
std::string InstanceChannelPath(const std::string& programPath);
// InstanceChannelPath of this program.
std::string InstanceChannelPath();

// Holds the instance lock (an flock, released when the process ends however
// it ends, or when this object is destroyed).
class InstanceLock {
  public:
    enum class Result {
        Taken,          // this object holds the lock now
        HeldElsewhere,  // another process (or another InstanceLock) holds it
        Unavailable,    // the file cannot be opened or created
    };
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // Takes the lock on `lockPath` (never through a symbolic link).
    Result Take(const std::string& lockPath);
    // Take, true when Taken.
    bool Acquire(const std::string& lockPath) { return Take(lockPath) == Result::Taken; }
    bool Held() const { return fd_ >= 0; }
    void Release();

  private:
    int fd_ = -1;
};

// True when another instance of this program is running: another process
// holds the first lock of InstanceLockPaths that can be opened. The first
// call takes this instance's lock for the rest of the run. Where no lock file
// can be made at all, nothing shows another instance, and the answer is
// false.
bool PreviousInstance();
// The lock file that PreviousInstance found held by another process; empty
// when it found none.
std::string RunningInstanceLockPath();

// Starts `argv[0]` (a path, or a name looked up in PATH) with the argument
// list `argv` as it stands, without a shell and without waiting for it. The
// started program does not become a child the caller must reap. Raises 53
// when the program cannot be found, 70 when it may not be run, 5 for an
// empty list.
void StartProgram(const std::vector<std::string>& argv);

// Today's local date as MM-DD-YYYY.
std::string CurrentDate();

}  // namespace platform
