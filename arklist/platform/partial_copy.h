// Partial copies: the file a copy is written into beside its target before
// it is renamed over it (CopyFile). Each has a short hidden name of its own,
//   .arklist-copy-<host>-<pid>-<start>-<n>
// whatever the target's name: <host> is 16 hex digits that stand for this
// boot of the machine and the process-ID namespace, <pid> and <start> the
// writing process and its start time (clock ticks after boot, from
// /proc/<pid>/stat), so that a copy a killed process left behind can be told
// from one that a running process is still writing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Who writes a partial copy.
struct CopyWriter {
    std::string host;  // 16 hex digits; all zeros when /proc cannot tell
    int64_t pid = 0;
    uint64_t start = 0;
};

// This process.
CopyWriter ThisCopyWriter();
// When the process `pid` started, in clock ticks after boot; nullopt when
// there is no such process.
std::optional<uint64_t> ProcessStartTime(int64_t pid);

// The name (no directory) of `writer`'s `serial`th partial copy.
std::string PartialCopyName(const CopyWriter& writer, unsigned serial);
// The writer that `name` names, when it is a partial copy's name exactly.
std::optional<CopyWriter> PartialCopyWriter(const std::string& name);

// True only when `name` is the name of a partial copy whose writer is
// provably gone: a process of this boot and namespace (the host part is
// this process's own) that no longer runs, or whose number now belongs to a
// process that started at another time. A copy of another boot, another
// namespace or another machine (a shared folder) is never stale, as its
// writer cannot be looked up from here.
bool IsStalePartialCopy(const std::string& name);

// Deletes from `directory` ("" for the current one) every stale partial copy
// that is a regular file of this user's. Nothing else is touched, and a
// failure (the folder cannot be listed, a file is gone) is passed over.
void RemoveStalePartialCopies(const std::string& directory);

}  // namespace platform
