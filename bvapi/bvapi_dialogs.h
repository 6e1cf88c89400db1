// The common dialog wrappers of libbvapi. The caller owns the dialog record
// and every buffer; a wrapper stores the buffers' addresses in the record
// just before it runs the dialog and keeps nothing afterwards.
//
// Calling order: BVSINITOFN prepares a record, the caller sets its plain
// fields (owner, flags, nMaxFile, nMaxFileTitle, title, filter index), then
// BVSGETOPENFILENAME or BVSGETSAVEFILENAME runs the dialog. After a 0
// result BVSCOMMDLGEXTENDEDERROR tells a cancel (0) from a failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bvapi/bvapi.h"
#include "win16/commdlg.h"
#include "win16/printdlg.h"

// What BVSPRINTDLG copies into the caller's buffers, at most: the fixed
// part of the DEVMODE, and the first bytes of the DEVNAMES block.
constexpr size_t BVS_DEVMODE_COPY = 68;
constexpr size_t BVS_DEVNAMES_COPY = 96;

extern "C" {
// Clears the whole record and sets lStructSize to sizeof(OPENFILENAME).
// Returns 1.
BVAPI_EXPORT int16_t BVSINITOFN(OPENFILENAME* ofn);
// Puts the five buffers into lpstrFile, lpstrFileTitle, lpstrFilter,
// lpstrInitialDir and lpstrDefExt (whatever those fields held), leaves
// every other field as the caller set it, and runs the Open dialog.
// Returns its result unchanged: non-zero when a file was confirmed.
BVAPI_EXPORT int16_t BVSGETOPENFILENAME(OPENFILENAME* ofn, char* file, char* fileTitle,
                                        const char* filter, const char* initialDir,
                                        const char* defExt);
// The same for the Save As dialog.
BVAPI_EXPORT int16_t BVSGETSAVEFILENAME(OPENFILENAME* ofn, char* file, char* fileTitle,
                                        const char* filter, const char* initialDir,
                                        const char* defExt);
// The extended error of the last common dialog, unchanged.
BVAPI_EXPORT uint32_t BVSCOMMDLGEXTENDEDERROR();

// Clears the whole record and sets lStructSize to sizeof(CHOOSEFONT); clears
// the font description. Returns 1.
BVAPI_EXPORT int16_t BVSINITCFLF(CHOOSEFONT* cf, LOGFONT* lf);
// Puts `lf` into lpLogFont and runs the font dialog; when it was confirmed,
// sends WM_WININICHANGE to every top-level window. Returns its result.
BVAPI_EXPORT int16_t BVSCHOOSEFONT(CHOOSEFONT* cf, LOGFONT* lf);
// Clears the whole record and sets lStructSize to sizeof(PRINTDLG). Returns 1.
BVAPI_EXPORT int16_t BVSINITPD(PRINTDLG* pd);
// Runs the print dialog and applies the chosen printer: the first
// BVS_DEVMODE_COPY bytes of its DEVMODE go to `devMode`, the first bytes of
// its DEVNAMES (at most BVS_DEVNAMES_COPY) to `devNames`; the driver takes the settings as its
// defaults; unless the printer already was the default, the system profile names it as the default
// printer and every top-level window hears WM_WININICHANGE. Returns 1 when all that was done, 0
// when the dialog was cancelled or failed, -1 when the driver could not be loaded (also for a
// driver or printer name too long for its buffer: nothing is then written), -2 when it has no
// EXTDEVICEMODE, -3 when that refused the settings, -4 when a returned block could not be reached.
// Whatever the result, hDevMode, hDevNames and hDC are released and 0 afterwards.
BVAPI_EXPORT int16_t BVSPRINTDLG(PRINTDLG* pd, void* devMode, void* devNames);
}
