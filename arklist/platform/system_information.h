// What the system tells about itself: its mode flags, the free memory and
// the screen's resolution.
#pragma once

#include <cstdint>

namespace platform {

// The system's mode flags: 0x20 enhanced mode, 0x400 a floating-point unit.
uint32_t WinFlags();

// The free memory in bytes; 0 when it is unknown.
uint64_t FreeMemory();

// The screen's logical dots per inch, vertically, as a device context of
// the screen tells it (taken for the question and given back at once); 0
// when no device context of the screen could be had.
int16_t ScreenPixelsPerInchY();

}  // namespace platform
