// The member table of a catalog file read on a thread of its own, as the
// filter runs (filter_worker.h), so that the window that shows it stays
// painted and can call the read off. Nothing is asked on that thread: a file
// error ends the read with `asks` set, and the caller reads the file again
// where the user can be asked (ReadMemberTableOf under the program's error
// path).
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "arklist/engine/find/read_member_table.h"

struct MemberTableLoadOutcome {
    MemberTableRead read;
    // A file error stopped the read: the table is not to be shown, and the
    // read is to be made again under the program's error path.
    bool asks = false;
};

class MemberTableLoad {
  public:
    // Called on the load's thread: how far the read has come, in percent,
    // at each new percentage; then once, when the read ends by itself.
    using Progress = std::function<void(int percent)>;
    using Done = std::function<void(MemberTableLoadOutcome outcome)>;

    // Starts reading the file at `path` as `how` says (its stop and progress
    // are the load's own).
    MemberTableLoad(std::string path, MemberTableReading how, Progress progress, Done done);

    // Calls the read off and waits for its thread: no call comes after it
    // returns, and none at all for a read that was called off.
    ~MemberTableLoad();
    MemberTableLoad(const MemberTableLoad&) = delete;
    MemberTableLoad& operator=(const MemberTableLoad&) = delete;

    // Calls the read off without waiting: it ends at its next member, and
    // Done is not called.
    void Cancel() { thread_.request_stop(); }

  private:
    std::jthread thread_;
};
