// The print-setup and font dialog wrappers. The print wrapper applies the
// chosen printer: its settings become the driver's defaults, the printer
// the system's default, and every top-level window hears of it. No handle
// the dialog returned is left with the caller.
#include <cstdio>
#include <cstring>
#include <string>

#include "bvapi/bvapi_dialogs.h"
#include "win16/globalmem.h"
#include "win16/module.h"
#include "win16/printdlg.h"
#include "win16/profile.h"
#include "win16/window.h"

namespace {

constexpr size_t kDevModeCopy = BVS_DEVMODE_COPY;    // the caller's device-mode buffer
constexpr size_t kDevNamesCopy = BVS_DEVNAMES_COPY;  // the caller's device-names buffer
// The two buffers the library builds its names in; a longer name does not
// fit and is refused rather than cut.
constexpr size_t kDefaultPrinterBuffer = 128;
constexpr size_t kDriverFileBuffer = 32;

constexpr int16_t kNoDriver = -1;
constexpr int16_t kNoEntry = -2;
constexpr int16_t kRefused = -3;
constexpr int16_t kNoBlock = -4;

void Broadcast() { SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, 0); }

// The names of the locked device-names block, copied into the caller's
// buffer as they go.
struct ChosenPrinter {
    std::string device;
    std::string driver;
    std::string port;
    WORD isDefault = 0;
    std::string defaultPrinter;  // "device,driver,port"; empty when it did not fit
};

ChosenPrinter ReadDevNames(const char* block, DWORD size, void* lpDevNames) {
    const size_t n = size < kDevNamesCopy ? size : kDevNamesCopy;
    std::memcpy(lpDevNames, block, n);
    DEVNAMES copy{};
    std::memcpy(&copy, lpDevNames, n < sizeof copy ? n : sizeof copy);
    ChosenPrinter chosen;
    chosen.driver = win16::BlockString(block, size, copy.wDriverOffset);
    chosen.device = win16::BlockString(block, size, copy.wDeviceOffset);
    chosen.port = win16::BlockString(block, size, copy.wOutputOffset);
    chosen.isDefault = copy.wDefault;
    char value[kDefaultPrinterBuffer];
    const int length = std::snprintf(value, sizeof value, "%s,%s,%s", chosen.device.c_str(),
                                     chosen.driver.c_str(), chosen.port.c_str());
    if (length >= 0 && static_cast<size_t>(length) < sizeof value) chosen.defaultPrinter = value;
    return chosen;
}

// Steps 2.2.3 to 2.2.7 of applying the chosen printer with its locked
// device mode; the result of the whole call.
int16_t ApplyPrinter(const ChosenPrinter& chosen, const DEVMODE* devMode) {
    if (chosen.defaultPrinter.empty() || chosen.driver.size() + 4 >= kDriverFileBuffer)
        return kNoDriver;
    const std::string driverFile = chosen.driver + ".DRV";
    const HINSTANCE driver = LoadLibrary(driverFile.c_str());
    if (driver < 32) return kNoDriver;
    int16_t r = 1;
    auto extDeviceMode =
        reinterpret_cast<EXTDEVICEMODEPROC>(GetProcAddress(driver, "EXTDEVICEMODE"));
    if (extDeviceMode == nullptr) {
        r = kNoEntry;
    } else if (extDeviceMode(GetActiveWindow(), driver, nullptr, chosen.device.c_str(),
                             chosen.port.c_str(), devMode, nullptr,
                             DM_UPDATE | DM_MODIFY) != IDOK) {
        r = kRefused;
    } else if (chosen.isDefault == 0) {
        WriteProfileString("Windows", "Device", chosen.defaultPrinter.c_str());
        WriteProfileString(nullptr, nullptr, nullptr);
        Broadcast();
    }
    FreeLibrary(driver);
    return r;
}

void Release(HGLOBAL& block, bool locked) {
    if (block == 0) return;
    if (locked) GlobalUnlock(block);
    GlobalFree(block);
    block = 0;
}

}  // namespace

extern "C" {

BVAPI_EXPORT int16_t BVSINITCFLF(CHOOSEFONT* cf, LOGFONT* lf) {
    std::memset(cf, 0, sizeof *cf);
    cf->lStructSize = sizeof *cf;
    std::memset(lf, 0, sizeof *lf);
    return 1;
}

BVAPI_EXPORT int16_t BVSCHOOSEFONT(CHOOSEFONT* cf, LOGFONT* lf) {
    cf->lpLogFont = lf;
    const BOOL result = ChooseFont(cf);
    if (result != 0) Broadcast();
    return result;
}

BVAPI_EXPORT int16_t BVSINITPD(PRINTDLG* pd) {
    std::memset(pd, 0, sizeof *pd);
    pd->lStructSize = sizeof *pd;
    return 1;
}

BVAPI_EXPORT int16_t BVSPRINTDLG(PRINTDLG* pd, void* lpDevMode, void* lpDevNames) {
    int16_t r = PrintDlg(pd);
    const char* names = nullptr;
    const DEVMODE* mode = nullptr;
    if (r != 0) {
        ChosenPrinter chosen;
        if (pd->hDevNames != 0) {
            names = static_cast<const char*>(GlobalLock(pd->hDevNames));
            if (names != nullptr)
                chosen = ReadDevNames(names, GlobalSize(pd->hDevNames), lpDevNames);
        }
        if (pd->hDevMode != 0) {
            mode = static_cast<const DEVMODE*>(GlobalLock(pd->hDevMode));
            // A block shorter than the fixed part is no device mode: neither
            // the copy nor the driver may read past its end.
            if (mode == nullptr || names == nullptr || GlobalSize(pd->hDevMode) < sizeof(DEVMODE)) {
                r = kNoBlock;
            } else {
                std::memcpy(lpDevMode, mode, kDevModeCopy);
                r = ApplyPrinter(chosen, mode);
            }
        }
    }
    if (pd->hDC != 0) {
        DeleteDC(pd->hDC);
        pd->hDC = 0;
    }
    Release(pd->hDevMode, mode != nullptr);
    Release(pd->hDevNames, names != nullptr);
    return r;
}

}  // extern "C"
