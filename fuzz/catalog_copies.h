// The check both fuzz targets make of the catalog a search wrote.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/zip/zip_format.h"

// In a search every element points at a whole copied central record.
inline void CheckCopies(Program& p, const std::string& catalog) {
    for (int32_t i = 1; i <= static_cast<int32_t>(p.catalog.zrMBA.count); ++i) {
        ElementRecord e{};
        CatalogGet(p, e, i);
        const size_t at = static_cast<size_t>(e.centralPos) - 1;
        if (at + SIG_LENGTH + CENTRAL_HEADER_LENGTH > catalog.size()) std::abort();
        ByteCursor c(std::string_view(catalog).substr(at));
        if (c.u32() != SIG_CENTRAL) std::abort();
        const CentralHeader h = ReadCentralHeader(c);
        if (c.bytes(h.variableLength()).size() != h.variableLength()) std::abort();
    }
}
