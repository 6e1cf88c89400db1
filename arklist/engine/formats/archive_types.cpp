/*
 * Holds the table of archive types and the operations on a set of chosen ones, in which bit i
 * stands for row i of the table. Parsing turns each name of a list into a row index and sets its
 * bit; writing walks the rows, so the text comes out in table order and without repeats, however
 * the list was typed. A file's name is looked up over the whole table first, and only the winning
 * row is held against the chosen bits.
 */
#include "arklist/engine/formats/archive_types.h"

#include <algorithm>
#include <cctype>

namespace {

const std::vector<ArchiveType>& Types() {
    using F = OtherFormat;
    // The first row has to stay "zip", because the default set is bit 0. Names must be lower case
    // and free of commas, or ParseArchiveTypes could not find them; extensions must be lower case
    // for EndsWithNoCase. The table is built on the first call and kept, so the span from
    // AllArchiveTypes stays valid.
    static const std::vector<ArchiveType> types = {
        {"zip", {".zip"}, std::nullopt, "ZIP archives"},
        {"jar", {".jar"}, std::nullopt, "Java archives"},
        {"war", {".war"}, std::nullopt, "Java web applications"},
        {"ear", {".ear"}, std::nullopt, "Java enterprise applications"},
        {"apk", {".apk"}, std::nullopt, "Android packages"},
        {"aab", {".aab"}, std::nullopt, "Android app bundles"},
        {"xpi", {".xpi"}, std::nullopt, "browser extensions"},
        {"docx", {".docx"}, std::nullopt, "Word documents"},
        {"xlsx", {".xlsx"}, std::nullopt, "Excel workbooks"},
        {"pptx", {".pptx"}, std::nullopt, "PowerPoint presentations"},
        {"odt", {".odt"}, std::nullopt, "OpenDocument texts"},
        {"ods", {".ods"}, std::nullopt, "OpenDocument spreadsheets"},
        {"odp", {".odp"}, std::nullopt, "OpenDocument presentations"},
        {"epub", {".epub"}, std::nullopt, "e-books"},
        {"cbz", {".cbz"}, std::nullopt, "comic book archives"},
        {"whl", {".whl"}, std::nullopt, "Python wheels"},
        {"nupkg", {".nupkg"}, std::nullopt, "NuGet packages"},
        {"vsix", {".vsix"}, std::nullopt, "Visual Studio extensions"},
        {"ipa", {".ipa"}, std::nullopt, "iOS applications"},
        {"kmz", {".kmz"}, std::nullopt, "Google Earth files"},
        {"3mf", {".3mf"}, std::nullopt, "3D manufacturing files"},
        {"7z", {".7z"}, F::SevenZip, "7-Zip archives"},
        {"rar", {".rar"}, F::Rar, "RAR archives"},
        {"tar", {".tar"}, F::Tar, "tar archives"},
        {"tar.gz", {".tar.gz", ".tgz"}, F::TarGz, "tar archives compressed by gzip"},
        {"tar.bz2", {".tar.bz2", ".tbz2", ".tbz"}, F::TarBz2, "tar archives compressed by bzip2"},
        {"tar.xz", {".tar.xz", ".txz"}, F::TarXz, "tar archives compressed by xz"},
        {"tar.zst", {".tar.zst", ".tzst"}, F::TarZst, "tar archives compressed by zstd"},
        {"iso", {".iso"}, F::Iso9660, "ISO 9660 disc images"},
        {"cab", {".cab"}, F::Cab, "Microsoft cabinets"},
        {"lha", {".lha", ".lzh"}, F::Lha, "LHA archives"},
        {"cpio", {".cpio"}, F::Cpio, "cpio archives"},
        {"xar", {".xar"}, F::Xar, "xar archives"},
    };
    return types;
}

bool EndsWithNoCase(std::string_view name, std::string_view lowerSuffix) {
    // Equal length is refused too, so ".zip" by itself is no match.
    if (name.size() <= lowerSuffix.size()) return false;
    const std::string_view end = name.substr(name.size() - lowerSuffix.size());
    return std::equal(end.begin(), end.end(), lowerSuffix.begin(), [](char a, char b) {
        // The cast matters: tolower is undefined for a negative char, which a byte of a UTF-8 name
        // can be. Only the name's side is lowered.
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::span<const ArchiveType> AllArchiveTypes() { return Types(); }

ArchiveTypes::ArchiveTypes() = default;

ArchiveTypes ArchiveTypes::All() {
    ArchiveTypes all;
    // With 33 rows this sets bits 0 to 32. The shift needs the table to stay below 64 rows.
    all.bits_ = (uint64_t{1} << Types().size()) - 1;
    return all;
}

ArchiveTypes ArchiveTypes::None() {
    ArchiveTypes none;
    none.bits_ = 0;
    return none;
}

// `type` is a row index and must be below 64, since a larger shift is undefined.
void ArchiveTypes::Set(size_t type, bool on) {
    if (on) {
        bits_ |= uint64_t{1} << type;
    } else {
        bits_ &= ~(uint64_t{1} << type);
    }
}

bool ArchiveTypes::HasOther(OtherFormat format) const {
    for (size_t i = 0; i < Types().size(); ++i) {
        // An empty optional equals no format, so the ZIP family's rows are passed over.
        if (Types()[i].other == format) return Has(i);
    }
    return false;
}

std::optional<size_t> ArchiveTypes::TypeOfName(std::string_view name) const {
    std::optional<size_t> best;
    size_t bestLength = 0;
    // Rows that are not chosen compete as well; leaving them out here could let a shorter chosen
    // extension claim the file.
    for (size_t i = 0; i < Types().size(); ++i) {
        for (const std::string_view ext : Types()[i].extensions) {
            if (ext.size() > bestLength && EndsWithNoCase(name, ext)) {
                best = i;
                bestLength = ext.size();
            }
        }
    }
    // "a.tar.gz" with only tar chosen is no tar: its longest extension says
    // what it is.
    if (best && !Has(*best)) return std::nullopt;
    return best;
}

std::optional<ArchiveTypes> ParseArchiveTypes(std::string_view list, std::string* unknown) {
    // "all" counts only as the whole list. In "zip,all" it is looked up as a type's name and
    // refused.
    if (Lower(Trimmed(list)) == "all") return ArchiveTypes::All();
    ArchiveTypes types = ArchiveTypes::None();
    while (true) {
        const size_t comma = list.find(',');
        // Without a comma, substr takes the rest of the list. An empty piece, as in "zip,,jar" or
        // after a last comma, becomes an empty name, which no row has.
        const std::string name = Lower(Trimmed(list.substr(0, comma)));
        const auto it = std::find_if(Types().begin(), Types().end(),
                                     [&](const ArchiveType& t) { return name == t.name; });
        if (it == Types().end()) {
            // Written only on failure, already trimmed and in lower case: " ARJ " is reported as
            // "arj".
            if (unknown) *unknown = name;
            return std::nullopt;
        }
        types.Set(static_cast<size_t>(it - Types().begin()), true);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return types;
}

// An empty set gives an empty text, which ArchiveTypesOfSetting reads back as the default.
std::string ArchiveTypesText(const ArchiveTypes& types) {
    std::string text;
    for (size_t i = 0; i < Types().size(); ++i) {
        if (!types.Has(i)) continue;
        if (!text.empty()) text += ',';
        text += Types()[i].name;
    }
    return text;
}

ArchiveTypes ArchiveTypesOfSetting(std::string_view text) {
    return ParseArchiveTypes(text).value_or(ArchiveTypes());
}

// The pointer is to a literal in the table, so the caller need not copy or free it. A format
// without a row gives "".
const char* OtherFormatName(OtherFormat format) {
    for (const ArchiveType& t : Types()) {
        if (t.other == format) return t.name;
    }
    return "";
}
