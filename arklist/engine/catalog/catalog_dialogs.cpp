#include "arklist/engine/catalog/catalog_dialogs.h"

#include <cstring>
#include <vector>

#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/platform/window_handles.h"
#include "bvapi/bvapi_dialogs.h"

namespace {

enum class CatalogDialog { Open, Save };

// One catalog dialog as both commands run it; only the offered name, the
// flags and the dialog differ.
int16_t RunCatalogDialog(Program& p, CatalogDialog kind) {
    const std::string initialDir =
        p.dialogs.DialogDir;  // its c_str() is the text with its zero byte
    std::vector<char> file(CATALOG_DIALOG_BUFFER, '\0');
    std::vector<char> title(CATALOG_DIALOG_BUFFER, '\0');
    DWORD flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (kind == CatalogDialog::Save) {
        // A name longer than the buffer is offered cut to fit, never written past it.
        const size_t n = std::min(p.dialogs.DialogFileName.size(), file.size() - 1);
        std::memcpy(file.data(), p.dialogs.DialogFileName.data(), n);
        flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    }

    OPENFILENAME ofn;
    p.services.bvapi->BVSINITOFN(&ofn);
    ofn.hwndOwner = platform::ActiveWindow();
    ofn.nFilterIndex = 1;
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.nMaxFileTitle = static_cast<DWORD>(title.size());
    ofn.Flags = flags;

    const auto run = kind == CatalogDialog::Open ? p.services.bvapi->BVSGETOPENFILENAME
                                                 : p.services.bvapi->BVSGETSAVEFILENAME;
    const int16_t result = run(&ofn, file.data(), title.data(), p.values.CatalogFilter.c_str(),
                               initialDir.c_str(), p.values.CatalogExt.c_str());
    p.dialogs.DialogFileName = CutAtNul(std::string_view(file.data(), file.size()));
    return result;
}

}  // namespace

int16_t ChooseCatalogToOpen(Program& p) { return RunCatalogDialog(p, CatalogDialog::Open); }

int16_t ChooseCatalogToSave(Program& p) { return RunCatalogDialog(p, CatalogDialog::Save); }
