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

// The lock file that marks a running instance of the program whose real
// path is `programPath`: "arklist-<16 hex digits of its FNV-1a hash>.lock"
// in $XDG_RUNTIME_DIR (or /tmp). Two builds in two folders are two programs.
std::string InstanceLockPath(const std::string& programPath);

// Holds the instance lock (an flock, released when the process ends however
// it ends, or when this object is destroyed).
class InstanceLock {
  public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // Takes the lock on `lockPath`; false when another process (or another
    // InstanceLock) holds it, or the file cannot be opened.
    bool Acquire(const std::string& lockPath);
    bool Held() const { return fd_ >= 0; }
    void Release();

  private:
    int fd_ = -1;
};

// True when another instance of this program is running. The first call
// takes this instance's lock for the rest of the run.
bool PreviousInstance();

// Starts `argv[0]` (a path, or a name looked up in PATH) with the argument
// list `argv` as it stands, without a shell and without waiting for it. The
// started program does not become a child the caller must reap. Raises 53
// when the program cannot be found, 70 when it may not be run, 5 for an
// empty list.
void StartProgram(const std::vector<std::string>& argv);

// Today's local date as MM-DD-YYYY.
std::string CurrentDate();

}  // namespace platform
