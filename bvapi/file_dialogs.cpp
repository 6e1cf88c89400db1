/*
 * Thin wrappers that prepare an OPENFILENAME record and hand it to the system's Open and Save As
 * dialogs. Both dialog calls first go through one helper that stores the caller's buffer
 * addresses. Nothing else in the record is set there, so it must have been initialised beforehand.
 */
#include <cstring>

#include "bvapi/bvapi_dialogs.h"

namespace {

// Only addresses are stored, so the record still points into the caller's buffers after the dialog
// returns.
void PutBuffers(OPENFILENAME* ofn, char* file, char* fileTitle, const char* filter,
                const char* initialDir, const char* defExt) {
    ofn->lpstrFile = file;
    ofn->lpstrFileTitle = fileTitle;
    ofn->lpstrFilter = filter;
    ofn->lpstrInitialDir = initialDir;
    ofn->lpstrDefExt = defExt;
}

}  // namespace

extern "C" {

int16_t BVSINITOFN(OPENFILENAME* ofn) {
    // Clearing comes first, as it would otherwise wipe lStructSize.
    std::memset(ofn, 0, sizeof *ofn);
    ofn->lStructSize = sizeof *ofn;
    return 1;
}

int16_t BVSGETOPENFILENAME(OPENFILENAME* ofn, char* file, char* fileTitle, const char* filter,
                           const char* initialDir, const char* defExt) {
    PutBuffers(ofn, file, fileTitle, filter, initialDir, defExt);
    return GetOpenFileName(ofn);
}

int16_t BVSGETSAVEFILENAME(OPENFILENAME* ofn, char* file, char* fileTitle, const char* filter,
                           const char* initialDir, const char* defExt) {
    PutBuffers(ofn, file, fileTitle, filter, initialDir, defExt);
    return GetSaveFileName(ofn);
}

uint32_t BVSCOMMDLGEXTENDEDERROR() { return CommDlgExtendedError(); }

}  // extern "C"
