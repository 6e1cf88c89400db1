// Whether the file system read from its device for a thread: a read that
// the page cache served costs microseconds, one from the device a wait.
#pragma once

#include <cstdint>

namespace platform {

// The times the file system has read from a device for the calling thread
// so far (Linux's block input operations); it grows only by the reads that
// the page cache could not serve.
uint64_t DeviceReadsOfThisThread();

}  // namespace platform
