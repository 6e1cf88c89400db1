#include "arklist/engine/formats/searched_file.h"

#include <utility>

#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/formats/archive_types.h"
#include "arklist/engine/formats/other_archive.h"
#include "arklist/engine/zip/file_source.h"

namespace {

// The format the first bytes of the file show, if it is not a ZIP archive
// by its first two; nullopt when it cannot be read.
std::optional<OtherFormat> SniffFile(const std::string& path) {
    try {
        FileSource file(path);
        std::string head(2, '\0');
        head.resize(file.ReadAt(0, head.data(), head.size()));
        if (head == "PK") return std::nullopt;
        head.resize(SNIFF_LENGTH);
        head.resize(file.ReadAt(0, head.data(), head.size()));
        return SniffOtherFormat(head);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool AnyOtherChosen(const ArchiveTypes& types) {
    const auto all = AllArchiveTypes();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].other && types.Has(i)) return true;
    }
    return false;
}

}  // namespace

bool IsSearchedArchiveName(const Settings& settings, std::string_view name) {
    // Every entry of every directory is asked about: the default costs what
    // it always did.
    if (settings.Types == ArchiveTypes()) return IsArchiveName(name);
    return settings.Types.TypeOfName(name).has_value();
}

ZipReadResult ReadSearchedFile(Program& p, const std::string& dir, const std::string& name,
                               const SearchOutput& out) {
    const ArchiveTypes& types = p.settings.Types;
    const std::optional<size_t> type = types.TypeOfName(name);
    if (type) {
        if (const auto other = AllArchiveTypes()[*type].other) {
            return ReadOtherArchive(p, dir, name, *other, out.catalog);
        }
    }
    const bool othersChosen = AnyOtherChosen(types);
    if (othersChosen) {
        const std::optional<OtherFormat> sniffed = SniffFile(dir + name);
        if (sniffed && types.HasOther(*sniffed))
            return ReadOtherArchive(p, dir, name, *sniffed, out.catalog);
    }
    ZipReadResult read;
    if (IsArchiveName(name)) {
        read = ReadSearchedArchive(p, dir, name, out);
    } else {
        // The read ahead lists only the ".zip" names the search always took.
        read = ReadSearchedArchive(p, dir, name, {.catalog = out.catalog, .readAhead = nullptr});
    }
    // The search reads a ".zip" of the default choice as it always did.
    if (read.end == WalkEnd::BadRecord && read.elements == 0 &&
        (othersChosen || !IsArchiveName(name))) {
        if (const std::optional<OtherFormat> sniffed = SniffFile(dir + name)) {
            const std::string format = OtherFormatName(*sniffed);
            read.detail = "a " + format + " archive; " + format + " is not chosen";
        } else if (!IsArchiveName(name)) {
            read.detail = "not a ZIP archive";
        }
    }
    return read;
}
