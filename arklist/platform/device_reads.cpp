/*
 * Reads the kernel's counters for the calling thread; a failed call gives zero, so callers that
 * compare two readings need no error path.
 */
#include "arklist/platform/device_reads.h"

#include <sys/resource.h>
#include <time.h>

namespace platform {

uint64_t DeviceReadsOfThisThread() {
    struct rusage usage {};
    if (getrusage(RUSAGE_THREAD, &usage) != 0) return 0;
    return static_cast<uint64_t>(usage.ru_inblock);
}

std::chrono::nanoseconds CpuTimeOfThisThread() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return {};
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

}  // namespace platform
