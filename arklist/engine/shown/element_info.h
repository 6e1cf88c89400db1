// What the list and the information pane show of one element, shared by the
// window and the command-line front end. Every text returned is UTF-8 for
// display; the record and the catalog file keep their bytes. `page` is the
// code page chosen for names without the UTF-8 flag (437 unless the user
// chose another); a new choice shows at the next call, without a new search.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "arklist/engine/catalog/element_record.h"
#include "arklist/platform/code_page.h"

struct Program;
class ByteSource;
class FileSource;
namespace platform {
struct ErrorPath;
}  // namespace platform

// The uncompressed size of an element as its catalog data file gives it,
// for a record whose fileLength does not hold it (element_length.h).
using ElementSize = std::function<uint64_t(const ElementRecord&)>;

// Name, TAB, archive, TAB, MM-DD-YYYY, TAB, size / 1000 and "k". The name is
// the record's 12 bytes of the stored name's file name part (ElementText:
// its zero bytes back), in UTF-8 when they are valid UTF-8, otherwise in
// `page`. The size comes from the
// record's fileLength (LengthInThousands) where it holds the thousands, else
// from `size`: beyond 102 GB, which only a ZIP64 member reaches. Without
// `size` such a line shows the least size of the record's key.
std::string ListLine(const ElementRecord& e, platform::CodePage page = platform::CodePage(),
                     const ElementSize& size = {});

// Appends ListLine of many elements to one buffer, each line without its
// line end. A name of printable ASCII alone is shown as its bytes by every
// decoding, so it is copied; any other is decoded, and the archive name of
// a run of elements of one archive only once.
class ListLineWriter {
  public:
    explicit ListLineWriter(platform::CodePage page = platform::CodePage(), ElementSize size = {})
        : page_(page), size_(std::move(size)) {}
    void Append(std::string& out, const ElementRecord& e);

  private:
    platform::CodePage page_;
    ElementSize size_;
    char zipName_[12] = {};
    bool haveZip_ = false;
    std::string shownZip_;
};

// The eight values of the information pane.
struct ElementInfo {
    std::string element;   // lblElement: full name (ShownMemberName) through ShortenPath
    std::string zipFile;   // lblZipFile: archive directory and file name
    std::string size;      // lblSize: "##,###,##0", exact up to 2^64 - 1 (ZIP64 sizes
                           // from their extra field)
    std::string compSize;  // lblCompSize: the same
    std::string percent;   // lblPercent: "0%" or the saving with two decimals
    std::string modified;  // lblModified: MM-DD-YYYY, two spaces, HH:MM:SS
    std::string comment;   // lblComment: the member comment (ShownMemberComment), "n/a"
                           // when its length is 0
    std::string method;    // lblCompMethod: MethodName
    std::string fullName;  // ShownMemberName whole, as the Find window shows it
    uint64_t uncompressed = 0;
    // What taking the member out needs: the catalog's bytes of the archive's
    // path and of the member's name, its CRC-32 and whether that is known.
    std::string archiveBytes;
    std::string nameBytes;
    uint32_t crc32 = 0;
    bool crcKnown = false;
};

// One row of the information pane: its caption and the value shown beside it.
struct ElementInfoField {
    const char* caption;
    std::string ElementInfo::*value;
};

// The pane's rows in the pane's order (the order the command line lists them).
inline constexpr std::array<ElementInfoField, 8> kElementInfoFields{{
    {"Element:", &ElementInfo::element},
    {"Zip File:", &ElementInfo::zipFile},
    {"Size:", &ElementInfo::size},
    {"Compresed:", &ElementInfo::compSize},
    {"Ratio:", &ElementInfo::percent},
    {"Modified:", &ElementInfo::modified},
    {"Comment:", &ElementInfo::comment},
    {"Method:", &ElementInfo::method},
}};

// The caption of the row that shows `value`.
const char* ElementInfoCaption(std::string ElementInfo::*value);

// The pane's values from the bytes of a catalog file: `central` from the
// element's centralPos (signature, 42-byte header, name, extra field,
// comment), `archive` from its archivePos (signature, path header,
// directory, file name). Missing bytes read as zero or empty.
ElementInfo DecodeElementInfo(std::string_view central, std::string_view archive,
                              platform::CodePage page = platform::CodePage());

// The pane's values of `e` from the bytes of a catalog data file: the
// records at its centralPos and archivePos, read as DecodeElementInfo wants
// them. Each read is one statement under `errors` (retried, or
// platform::GaveUp thrown); a read that comes back short gives what is there.
ElementInfo ReadElementInfoFrom(const platform::ErrorPath& errors, ByteSource& catalog,
                                const ElementRecord& e,
                                platform::CodePage page = platform::CodePage());

// The ratio text of the pane for the two sizes, any unsigned 64-bit values.
std::string RatioText(uint64_t uncompressed, uint64_t compressed);

// The catalog data file now shown: the temporary file while TempCatalogOpen,
// otherwise the catalog file while CatalogFileOpen, otherwise "".
std::string CatalogDataPath(const Program& p);

// Reads the pane's values of `e` from the catalog data file. Without a file
// it shows "Trying to show info but no file" and returns false. File errors
// go to FileErrorAction: retry, or give up (false), or end the program.
bool ReadElementInfo(Program& p, const ElementRecord& e, ElementInfo& out,
                     platform::CodePage page = platform::CodePage());

// The same for many elements, with the catalog data file opened at the
// first Read and kept open until the reader goes (a file given up on is
// opened again at the next Read).
class ElementInfoReader {
  public:
    explicit ElementInfoReader(Program& p);
    ~ElementInfoReader();
    ElementInfoReader(const ElementInfoReader&) = delete;
    ElementInfoReader& operator=(const ElementInfoReader&) = delete;

    bool Read(const ElementRecord& e, ElementInfo& out,
              platform::CodePage page = platform::CodePage());

    // The element's uncompressed size from its central record (an
    // ElementSize for ListLine). Without a catalog data file, or when a
    // file error is given up on, the least size of its fileLength, without
    // a message.
    uint64_t Size(const ElementRecord& e);

  private:
    // The catalog data file, opened at the first call; nullptr when there
    // is none. A file error goes to FileErrorAction (platform::GaveUp
    // passes to the caller).
    ByteSource* File(const platform::ErrorPath& errors);

    Program& p_;
    std::unique_ptr<FileSource> file_;
};
