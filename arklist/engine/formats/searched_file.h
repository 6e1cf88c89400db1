// What the disk search does with a file: whether its name makes it an
// archive of the chosen types (Settings::Types), and the read that its
// contents call for.
#pragma once

#include <string>
#include <string_view>

#include "arklist/engine/zip/zip_reader.h"

struct Program;
struct Settings;

// Whether the search reads `name` as an archive: its extension is that of a
// chosen type (ArchiveTypes::TypeOfName). With the default, names ending in
// ".zip" in any case, as IsArchiveName.
bool IsSearchedArchiveName(const Settings& settings, std::string_view name);

// Reads the archive `dir` + `name` that the search met. A file of the ZIP
// family is read by ReadSearchedArchive (a ".zip" from the read ahead where
// there is one), unless its first bytes show another format that is
// chosen: then it is read as that one. A file of another format is read by
// ReadOtherArchive. A file of the ZIP family that is no ZIP archive is
// damaged; where its first bytes show another format, the report's detail
// names it ("a 7z archive; 7z is not chosen").
ZipReadResult ReadSearchedFile(Program& p, const std::string& dir, const std::string& name,
                               const SearchOutput& out);
