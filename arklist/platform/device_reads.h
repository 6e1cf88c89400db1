// Whether a thread waited for its reads: a read that the page cache served
// costs microseconds of the processor, one from a device or a network a
// wait.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

// The times the file system has read from a device for the calling thread
// so far (Linux's block input operations); it grows only by the reads that
// the page cache could not serve.
uint64_t DeviceReadsOfThisThread();

// The processor time the calling thread has used so far.
std::chrono::nanoseconds CpuTimeOfThisThread();

}  // namespace platform
