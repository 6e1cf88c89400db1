// A printer driver of this platform: its one entry EXTDEVICEMODE hands out
// and stores the device's settings (orientation, paper size, copies). Built
// once per driver, with DRIVER_TAG naming it in the driver-specific bytes.
#include <cstring>
#include <string_view>

#include "win16/printdlg.h"

#ifndef DRIVER_TAG
#error "DRIVER_TAG must name the driver"
#endif

namespace {

#pragma pack(push, 1)
// What follows the fixed part of this driver's DEVMODE.
struct DriverExtra {
    char tag[4];  // DRIVER_TAG, NUL-padded
    WORD version;
    WORD reserved;
};
struct DriverDevMode {
    DEVMODE fixed;
    DriverExtra extra;
};
#pragma pack(pop)

constexpr WORD kExtraVersion = 1;

void Fill(DriverDevMode& out, const char* device, const win16::DeviceSettings& s) {
    std::memset(&out, 0, sizeof out);
    std::strncpy(out.fixed.dmDeviceName, device, CCHDEVICENAME - 1);
    out.fixed.dmSpecVersion = DM_SPECVERSION;
    out.fixed.dmDriverVersion = 0x0100;
    out.fixed.dmSize = sizeof(DEVMODE);
    out.fixed.dmDriverExtra = sizeof(DriverExtra);
    out.fixed.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    out.fixed.dmOrientation = s.orientation;
    out.fixed.dmPaperSize = s.paperSize;
    out.fixed.dmScale = 100;
    out.fixed.dmCopies = s.copies;
    constexpr std::string_view tag = DRIVER_TAG;
    static_assert(tag.size() <= sizeof out.extra.tag);
    std::memcpy(out.extra.tag, tag.data(), tag.size());
    out.extra.version = kExtraVersion;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int16_t EXTDEVICEMODE(
    HWND, HMODULE, DEVMODE* output, const char* device, const char* port, const DEVMODE* input,
    const char* profile, WORD mode) {
    if (mode == 0) return sizeof(DriverDevMode);
    if (device == nullptr || port == nullptr) return -1;
    if ((mode & DM_MODIFY) && input == nullptr) return -1;
    if ((mode & DM_COPY) && output == nullptr) return -1;
    const std::string profileFile = profile != nullptr ? profile : "";
    win16::DeviceSettings s = win16::StoredDeviceDefaults(device, port, profileFile);
    if (mode & DM_MODIFY) win16::MergeDevMode(s, *input);
    if (mode & DM_COPY) {
        DriverDevMode full;
        Fill(full, device, s);
        std::memcpy(output, &full, sizeof full);
    }
    if (mode & DM_UPDATE) win16::StoreDeviceDefaults(device, port, s, profileFile);
    return IDOK;
}
