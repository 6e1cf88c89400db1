/*
 * Answers each question through the win16 layer, releasing the screen's device context before the
 * resolution is returned.
 */
#include "arklist/platform/system_information.h"

#include "win16/system.h"

namespace platform {

uint32_t WinFlags() { return GetWinFlags(); }

uint64_t FreeMemory() { return GetFreeSpace(0); }

int16_t ScreenPixelsPerInchY() {
    const HDC screen = GetDC(0);
    const int16_t pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(0, screen);
    return pixelsPerInch;
}

}  // namespace platform
