// Drivers for the tests of the print-setup wrapper, built for tests only:
// NOEXT.DRV has no EXTDEVICEMODE entry, REFUSE.DRV refuses every request.
#include "win16/printdlg.h"

#if defined(TEST_DRIVER_REFUSE)
extern "C" __attribute__((visibility("default"))) int16_t EXTDEVICEMODE(HWND, HMODULE, DEVMODE*,
                                                                        const char*, const char*,
                                                                        const DEVMODE*, const char*,
                                                                        WORD) {
    return IDCANCEL;
}
#elif defined(TEST_DRIVER_NOEXT)
extern "C" __attribute__((visibility("default"))) int16_t DEVICEMODE(HWND, HMODULE, const char*,
                                                                     const char*) {
    return IDOK;
}
#else
#error "name the test driver"
#endif
