// The scan of one file's records, apart from what the catalog makes of them:
// bytes of one archive or catalog file in; member records, the exact bytes
// of every central record, the catalog's path records, how the walk ended
// and, for a record the walk could not follow, its defect. The scan touches
// no Program: the commit (zip_reader.cpp) appends to the catalog file,
// inserts into the store and shows the labels and messages, on the
// program's thread, so that a scan may also run ahead on another thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arklist/engine/zip/zip_format.h"

class ByteSource;
namespace platform {
struct ErrorPath;
}  // namespace platform

// Why the walk could not follow a record (ScanStep::Kind::Bad).
enum class ScanDefect : uint8_t {
    None,
    BadSignature,       // no record this walk knows starts there
    CatalogRecord,      // a catalog's path record inside an archive
    SignatureCutShort,  // fewer than 4 bytes left for the signature
    RecordCutShort,     // the end of the data cuts the record's fixed part or texts short
    DataCutShort,       // a local header whose member data reaches past the end
    SizeInDescriptor,   // a local header whose sizes follow the data, so no walk can step over it
    NotReadable,        // an archive of another format that libarchive could not read on
};

// A short text for a person: "bad signature", "record cut short", ...
const char* ScanDefectText(ScanDefect defect);

// What a file is, and so which records the walk follows in it.
enum class ScanAs : uint8_t {
    Archive,  // a ZIP archive: local headers, central records, the end records
    Catalog,  // a catalog file: its path records, central records, the end record
};

// One record boundary of the walk.
struct ScanStep {
    enum class Kind : uint8_t {
        Skipped,   // a local header passed, or the jump to the central directory
        Member,    // a central record: one element
        StartDir,  // a catalog's start-directory record
        Archive,   // a catalog's archive record
        End,       // the end record (or a ZIP64 end record in an archive): the walk ends
        Bad,       // a record the walk cannot follow: the walk ends with the messages
    };
    Kind kind = Kind::Skipped;
    uint64_t offset = 0;  // 0-based position of the record in the file

    // Member: the whole record (signature to comment), its header, the
    // stored name, extra field and comment in it, and the sizes as the
    // format means them (ZIP64 included; ReadCentralExtra gives the rest of
    // what the extra field adds). The views last until the next step.
    std::string_view record;
    CentralHeader header{};
    std::string_view name;
    std::string_view extra;
    std::string_view comment;
    MemberSizes sizes{};

    // StartDir, Archive: the record's two texts.
    std::string_view dir;
    std::string_view file;

    // Bad: the defect and the signature bytes as read (sigLength of them).
    ScanDefect defect = ScanDefect::None;
    char sig[SIG_LENGTH] = {};
    size_t sigLength = 0;
};

// Walks one file a record at a time. A catalog file is walked from its first
// byte. An archive is walked from the central directory that the end record
// found from the end of the data names, as every reader of the format takes
// an archive (so an archive updated by appending gives its newest
// directory, and a streamed one is never walked through its members' data);
// only when no such directory checks does the walk go from the first byte
// through the local headers, and should they fail before any central record,
// on from the first record of a directory that an end record names though it
// did not check whole. Reads go through
// a buffer of the source; with an ErrorPath each read is one statement
// under it (retried, or platform::GaveUp thrown), without one a source's
// error passes to the caller. A source that comes back short ends the data
// there for good, as a file of that length would.
class ZipScanner {
  public:
    ZipScanner(ByteSource& source, ScanAs as, const platform::ErrorPath* errors);
    ~ZipScanner();
    ZipScanner(const ZipScanner&) = delete;
    ZipScanner& operator=(const ZipScanner&) = delete;

    // True while another record boundary lies before the end of the data
    // and the walk has not ended; the caller tests its stop request here,
    // before any byte of that record is read.
    bool More();
    // Reads the record at the boundary into `step`. After End or Bad, More
    // is false.
    void Next(ScanStep& step);

    // An archive only: no end record found from the end of the data names
    // a central directory that checks (the end is missing or damaged), and
    // the walk goes from the first byte, through the local headers.
    bool FromFirstByte() const { return fromFirstByte_; }
    // Where the data ends (ByteSource::Length, or less once a read came
    // back short).
    uint64_t Length() const;

  private:
    class Reader;
    bool Local(ScanStep& step);
    bool Central(ScanStep& step);
    bool PathRecord(uint32_t sig, ScanStep& step);
    void Unfollowable(ScanDefect defect, ScanStep& step);
    std::optional<uint64_t> FindCentralDirectory(bool whole);
    std::optional<uint64_t> CentralDirectoryOf(const EndRecord& end, uint64_t endPos,
                                               bool endsTheData, bool whole);
    bool DirectoryChecks(uint64_t at, uint64_t directoryEnd, uint64_t entries);
    bool IsCentralRecordAt(uint64_t at);

    Reader* in_;
    const bool archive_;
    uint64_t pos_ = 0;
    bool ended_ = false;
    bool located_ = false;
    bool fromFirstByte_ = false;
    bool centralSeen_ = false;
    bool fallbackTried_ = false;
};

// The whole scan of one archive, kept for a commit later and elsewhere.
struct ArchiveScan {
    struct Member {
        size_t recordOffset;  // where the record lies in `records`
        uint32_t recordLength;
        uint32_t skippedBefore;  // boundaries passed (Skipped) before this one
        uint64_t offset;         // the record's 0-based position in the archive
        uint16_t fileDate;
        uint64_t uncompressedSize;
    };
    std::vector<Member> members;
    std::string records;        // every member's central record, in order
    uint32_t skippedAfter = 0;  // boundaries passed after the last member
    // How the walk ended after them: End, Bad, or, with neither, at the end
    // of the data (ended false).
    bool ended = false;
    ScanStep::Kind endKind = ScanStep::Kind::End;
    uint64_t endOffset = 0;
    ScanDefect defect = ScanDefect::None;
    char sig[SIG_LENGTH] = {};
    size_t sigLength = 0;
    // The boundary (1-based, counting every step) from which the walk is
    // known to go from the first byte (ZipScanner::FromFirstByte): 1, or 0
    // when it went from the central directory.
    uint32_t fallbackBoundary = 0;
    uint64_t length = 0;  // ZipScanner::Length at the end of the scan
};

// The bytes a scan's buffers take (their capacity, not their use).
size_t ScanBytes(const ArchiveScan& scan);

// Told, before the buffers of a scan grow, the bytes they will take then
// (ScanBytes after the growth); it may wait, or throw to end the scan.
using ScanGrowth = std::function<void(size_t bytes)>;

// Scans all of an archive; a source's error passes to the caller, and so
// does what `growing` throws.
ArchiveScan ScanArchive(ByteSource& source, const ScanGrowth& growing = nullptr);

// `text` cut or space-padded to the 12 characters of an element's field,
// each zero byte as ELEMENT_ZERO_BYTE.
void FillElementText(char (&field)[12], std::string_view text);

// The bytes FillElementText was given, as far as the field holds them: the
// padding removed and the zero bytes back.
std::string ElementText(const char (&field)[12]);
