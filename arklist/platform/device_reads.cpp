#include "arklist/platform/device_reads.h"

#include <sys/resource.h>

namespace platform {

uint64_t DeviceReadsOfThisThread() {
    struct rusage usage {};
    if (getrusage(RUSAGE_THREAD, &usage) != 0) return 0;
    return static_cast<uint64_t>(usage.ru_inblock);
}

}  // namespace platform
