// Which files a disk search reads as archives: the ZIP family by the
// extensions its files go under, and the other formats that libarchive
// lists. The choice is a set of type names ("zip", "jar", "7z", "tar.gz",
// ...), kept in the setting ARCHIVETYPES and given on the command line as
// --types; "zip" alone is the default and reads what the search always did.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A format read through libarchive (other_archive.h).
enum class OtherFormat : uint8_t {
    SevenZip,
    Rar,
    Tar,
    TarGz,
    TarBz2,
    TarXz,
    TarZst,
    Iso9660,
    Cab,
    Lha,
    Cpio,
    Xar,
};

struct ArchiveType {
    const char* name;  // the type's name in the setting and on the command line
    // The extensions, lower case with their dot, that name a file of it.
    std::vector<std::string_view> extensions;
    // nullopt: a ZIP archive under another name, read by the ZIP reader.
    std::optional<OtherFormat> other;
    const char* label;  // what the Archive Types dialog shows beside the name
};

// Every type, the ZIP family first ("zip" the first of all), then the other
// formats, in the order the dialog and the help list them.
std::span<const ArchiveType> AllArchiveTypes();

// A set of chosen types, as flags in the order of AllArchiveTypes.
class ArchiveTypes {
  public:
    // "zip" only.
    ArchiveTypes();
    static ArchiveTypes All();
    static ArchiveTypes None();

    bool Has(size_t type) const { return (bits_ >> type) & 1U; }
    void Set(size_t type, bool on);
    bool Empty() const { return bits_ == 0; }
    bool HasOther(OtherFormat format) const;
    bool operator==(const ArchiveTypes&) const = default;

    // The type of AllArchiveTypes whose extension ends `name` (in any case),
    // when it is chosen: the longest such extension decides, so that
    // "a.tar.gz" is a tar.gz and never a file of another type. A name that
    // is only the extension (".zip") names no archive.
    std::optional<size_t> TypeOfName(std::string_view name) const;

  private:
    uint64_t bits_ = 1;
};

// The chosen types from a list of names separated by commas (spaces around
// them allowed, any case), or "all". nullopt, with the first name not known
// in `unknown`, for a list with a name that is no type or with none at all.
std::optional<ArchiveTypes> ParseArchiveTypes(std::string_view list,
                                              std::string* unknown = nullptr);
// The setting's text: the chosen names separated by commas, in the order of
// AllArchiveTypes ("zip" for the default).
std::string ArchiveTypesText(const ArchiveTypes& types);
// The setting as the program starts with it: a text that does not parse
// gives the default, as a missing one does.
ArchiveTypes ArchiveTypesOfSetting(std::string_view text);

// The name of `format`'s type ("7z", "tar.gz", ...).
const char* OtherFormatName(OtherFormat format);
