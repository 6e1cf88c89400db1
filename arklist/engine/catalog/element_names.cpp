/*
 * Recomputes element names after a code page change in two passes. The first reads the catalog
 * data file and collects, keyed by central record position, the new names of those members whose
 * cut may differ; the second walks the store by 1-based index and overwrites the names that really
 * differ. The store is touched only after the whole file has been read, so giving up halfway
 * leaves it unchanged.
 */
#include "arklist/engine/catalog/element_names.h"

#include <cstring>
#include <memory>
#include <unordered_map>

#include "arklist/engine/catalog/catalog_members.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/resort.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/shown/element_info.h"
#include "arklist/engine/zip/file_source.h"
#include "arklist/engine/zip/zip_scan.h"

namespace {

struct ElementName {
    char text[sizeof ElementRecord::elementName];
};

// Only a name with a byte from 0x80 up right before a backslash can be
// cut differently in another code page: all others keep their names.
bool DependsOnTheCodePage(std::string_view name) {
    // Starts at 1 because a leading backslash has no byte before it that could make it a second
    // byte.
    for (size_t i = 1; i < name.size(); ++i) {
        if (name[i] == '\\' && static_cast<unsigned char>(name[i - 1]) >= 0x80) return true;
    }
    return false;
}

}  // namespace

bool DeriveElementNamesAgain(Program& p, platform::CodePage previous) {
    if (previous.SingleByte() && p.settings.CodePage.SingleByte()) return false;
    const std::string path = CatalogDataPath(p);
    const auto count = static_cast<int32_t>(p.catalog.zrMBA.count);
    if (path.empty() || count == 0) return false;

    // The names that may change, by the position of their central record.
    std::unordered_map<int32_t, ElementName> names;
    const platform::ErrorPath errors = ProgramErrorPath(p);
    try {
        std::unique_ptr<FileSource> file;
        platform::RunUnderErrorPath(errors, [&] { file = std::make_unique<FileSource>(path); });
        ForEachCatalogMember(
            *file,
            [&](const CatalogMember& m) {
                if (DependsOnTheCodePage(m.storedName)) {
                    FillElementText(names[m.centralPos].text,
                                    MemberFileNameOf(m.storedName, p.settings.CodePage));
                }
                return true;
            },
            &errors);
    } catch (const platform::GaveUp&) {
        return false;
    }
    if (names.empty()) return false;

    bool changed = false;
    ElementRecord element{};
    for (int32_t i = 1; i <= count; ++i) {
        CatalogGet(p, element, i);
        const int32_t centralPos = element.centralPos;  // a copy: the record is packed
        // Elements are matched by position and not by name, since several members may share one
        // name.
        const auto it = names.find(centralPos);
        if (it == names.end() ||
            std::memcmp(element.elementName, it->second.text, sizeof element.elementName) == 0)
            continue;
        std::memcpy(element.elementName, it->second.text, sizeof element.elementName);
        CatalogPut(p, element, i);
        changed = true;
    }
    // Sorting waits until the loop is done: moving elements while i advances could skip some or
    // visit others twice. Without sort keys the order found is kept.
    if (changed && p.catalog.zrMBA.keyCount > 0) ReSort(p);
    return changed;
}
