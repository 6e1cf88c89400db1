#include "arklist/platform/partial_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "arklist/platform/fnv_hash.h"
#include "arklist/platform/system_calls.h"

namespace platform {
namespace {

constexpr char kPrefix[] = ".arklist-copy-";
constexpr size_t kHostDigits = 16;

// The start of a small file of /proc; empty when it cannot be read.
std::string ReadProcFile(const std::string& path) {
    const int fd = Sys().Open(path.c_str(), O_RDONLY, 0);
    if (fd < 0) return {};
    char buffer[1024];
    const ssize_t n = Sys().PRead(fd, buffer, sizeof buffer, 0);
    Sys().Close(fd);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

// The machine's boot and the PID namespace: a process number means the same
// process only where both are the same.
std::string ThisHost() {
    const std::string boot = ReadProcFile("/proc/sys/kernel/random/boot_id");
    char ns[64];
    const ssize_t n = Sys().ReadLink("/proc/self/ns/pid", ns, sizeof ns);
    if (boot.empty() || n <= 0) return std::string(kHostDigits, '0');
    char host[kHostDigits + 1];
    std::snprintf(host, sizeof host, "%016llx",
                  static_cast<unsigned long long>(Fnv1a(boot + std::string(ns, size_t(n)))));
    return host;
}

// A decimal number of 1 to 20 digits without a leading zero, ending at `end`.
bool ParseNumber(const std::string& text, size_t& pos, char end, uint64_t& value) {
    const size_t from = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - from < 20) {
        value = value * 10 + uint64_t(text[pos] - '0');
        ++pos;
    }
    const size_t digits = pos - from;
    if (digits == 0 || (digits > 1 && text[from] == '0')) return false;
    if (end == '\0') return pos == text.size();
    if (pos >= text.size() || text[pos] != end) return false;
    ++pos;
    return true;
}

}  // namespace

CopyWriter ThisCopyWriter() {
    static const CopyWriter self = [] {
        CopyWriter w;
        w.host = ThisHost();
        w.pid = ::getpid();
        w.start = ProcessStartTime(w.pid).value_or(0);
        return w;
    }();
    // A child made by fork is another process with the parent's statics.
    if (self.pid != ::getpid()) {
        CopyWriter w = self;
        w.pid = ::getpid();
        w.start = ProcessStartTime(w.pid).value_or(0);
        return w;
    }
    return self;
}

std::optional<uint64_t> ProcessStartTime(int64_t pid) {
    const std::string stat = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
    // "pid (comm) state ppid ...": the name may hold blanks and parentheses,
    // so the fields are counted from the last ")"; the start time is field
    // 22, the 20th after it.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    size_t pos = close + 1;
    for (int field = 3; field <= 22; ++field) {
        while (pos < stat.size() && stat[pos] == ' ') ++pos;
        const size_t from = pos;
        while (pos < stat.size() && stat[pos] != ' ') ++pos;
        if (pos == from) return std::nullopt;
        if (field == 22) return std::strtoull(stat.substr(from, pos - from).c_str(), nullptr, 10);
    }
    return std::nullopt;
}

std::string PartialCopyName(const CopyWriter& writer, unsigned serial) {
    return kPrefix + writer.host + "-" + std::to_string(writer.pid) + "-" +
           std::to_string(writer.start) + "-" + std::to_string(serial);
}

std::optional<CopyWriter> PartialCopyWriter(const std::string& name) {
    const std::string prefix = kPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    size_t pos = prefix.size();
    CopyWriter w;
    w.host = name.substr(pos, kHostDigits);
    if (w.host.size() != kHostDigits ||
        w.host.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
    pos += kHostDigits;
    if (pos >= name.size() || name[pos] != '-') return std::nullopt;
    ++pos;
    uint64_t pid = 0, serial = 0;
    if (!ParseNumber(name, pos, '-', pid) || pid > uint64_t(INT64_MAX) ||
        !ParseNumber(name, pos, '-', w.start) || !ParseNumber(name, pos, '\0', serial))
        return std::nullopt;
    w.pid = int64_t(pid);
    return w;
}

bool IsStalePartialCopy(const std::string& name) {
    const std::optional<CopyWriter> writer = PartialCopyWriter(name);
    if (!writer) return false;
    const CopyWriter self = ThisCopyWriter();
    if (self.host == std::string(kHostDigits, '0') || writer->host != self.host) return false;
    if (writer->pid == self.pid) return writer->start != self.start;
    // Only "no such process" proves the writer gone; /proc that cannot be
    // read proves nothing.
    const std::optional<uint64_t> start = ProcessStartTime(writer->pid);
    if (start) return *start != writer->start;
    struct stat proc {};
    return Sys().Stat(("/proc/" + std::to_string(self.pid)).c_str(), &proc) == 0 &&
           Sys().Stat(("/proc/" + std::to_string(writer->pid)).c_str(), &proc) != 0 &&
           errno == ENOENT;
}

void RemoveStalePartialCopies(const std::string& directory) {
    const std::string dir = directory.empty() ? "." : directory;
    DIR* d = Sys().OpenDir(dir.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (const dirent* entry = Sys().ReadDir(d)) {
        if (IsStalePartialCopy(entry->d_name)) stale.push_back(entry->d_name);
    }
    Sys().CloseDir(d);
    for (const std::string& name : stale) {
        const std::string path = dir + (dir.back() == '/' ? "" : "/") + name;
        struct stat st {};
        if (Sys().LStat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            Sys().Unlink(path.c_str());
    }
}

}  // namespace platform
