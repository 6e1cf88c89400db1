// Archives inside archives: a member of an archive that is itself a ZIP
// archive (by its bytes, whatever its name) is read as an archive of its
// own, down to Settings::NestDepth levels, each under the guards below.
//
// An inner archive becomes an archive record of the catalog whose directory
// is the outer archive's and whose file text is the outer file's name, the
// separator "!/" and the member's stored name ("a.zip!/lib/b.zip", and one
// more "!/" for each further level). A real file name never holds a "/", so
// a file text with a "/" in it names an inner archive, and the text before
// its first "!/" is the file on disk that holds it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ByteSource;
class CatalogWriter;
struct Program;

constexpr int NEST_DEPTH_MAX = 3;                            // the deepest NESTDEPTH takes
constexpr uint64_t NEST_MAX_DEFAULT = 256ull * 1024 * 1024;  // NESTMAX when not set: 256 MiB
constexpr uint64_t NEST_TOTAL_FACTOR = 4;  // inflated bytes per outer archive: NESTMAX times this
constexpr uint64_t NEST_RATIO_MAX = 1000;  // an inner archive inflated beyond 1000:1 is a bomb
constexpr std::string_view NEST_SEPARATOR = "!/";

// "outer.zip!/member": the file text of the archive record of an inner archive.
std::string NestedArchiveName(std::string_view outer, std::string_view member);
// Whether an archive record's file text names an inner archive (it holds a "/").
bool IsNestedArchiveName(std::string_view file);
// The file on disk that holds the archive of file text `file`: `file` itself
// for a real file, the text before the first "!/" for an inner archive.
std::string OuterFileName(std::string_view file);

// NESTDEPTH as the setting's text gives it: 0 to NEST_DEPTH_MAX, 0 for
// anything else. NESTMAX: a positive number of bytes, NEST_MAX_DEFAULT for
// anything else.
int NestDepthOfSetting(std::string_view text);
uint64_t NestMaxOfSetting(std::string_view text);

// Where the bytes of one archive of the chain being read come from: a
// range of the file on disk (stored inner archives are read in place), or
// memory (inflated ones). Kept for each level so that a member whose bytes
// are those of an archive it lies in (a quine) is known and not read.
struct NestLevel {
    ByteSource* source;
    bool inFile;          // `source` is the range [fileOffset, fileOffset + length) of the file
    uint64_t fileOffset;  // inFile: where the bytes begin in the file on disk
    uint64_t length;
};

// The reading of the inner archives of one archive on disk, with the
// total it has inflated so far. The archive records and members go to
// `copyTo`, the search's catalog; the rest comes in p: the limits
// (p.settings.NestDepth, p.settings.NestMax), the scan report every guard
// reports to, and p.catalog.CancelRequested.
class NestedRead {
  public:
    NestedRead(Program& p, std::string dir, CatalogWriter& copyTo)
        : p_(p), dir_(std::move(dir)), copyTo_(copyTo) {}

    // Reads the bytes `bytes` of the inner archive `name` (its file text) at
    // nesting `level` (1 for a member of the file on disk) as an archive met
    // by the search, then its own inner archives while the depth allows.
    // `chain` holds the archives it lies in, outermost first. The entry
    // point for the inner archives of any format: a reader of another
    // format gives the bytes of its member here.
    void ReadInnerArchive(ByteSource& bytes, const std::string& name, int level,
                          std::vector<NestLevel>& chain);

    // Finds and reads the inner archives among the members of the archive
    // `chain.back()`, named `name`, at nesting `level` (0 for the file on disk).
    void ReadMembers(const std::string& name, int level, std::vector<NestLevel>& chain);

    // The bytes inflated so far for this archive on disk.
    uint64_t inflated() const { return inflated_; }

  private:
    bool Stopped() const;
    void Guard(const std::string& name, const std::string& why);

    Program& p_;
    const std::string dir_;
    CatalogWriter& copyTo_;
    uint64_t inflated_ = 0;
};

// Reads the inner archives of the archive `dir` + `name` that a search has
// just read in full, into the search's catalog `copyTo`; nothing when
// p.settings.NestDepth is 0.
void ReadNestedArchives(Program& p, const std::string& dir, const std::string& name,
                        CatalogWriter& copyTo);
