// ZIP archives built byte by byte for tests, on the engine's own ByteWriter
// and record constants, and the named patches that break a sound archive
// in one way each, so that a test of a damaged archive is named after its
// one defect ("second central signature zeroed", "truncated at 36").
//
//     const std::string zip = testkit::ZipBuilder()
//                                 .Add({.name = "a.txt", .data = "aaaa"})
//                                 .Add({.name = "b.txt", .data = "bb", .comment = "two"})
//                                 .Build();
//     const std::string cut = testkit::TruncatedAt(zip, testkit::CentralRecordAt(zip, 1) + 30);
//
// Every member is stored as given: the builder writes its data as the
// member's bytes and computes no CRC, so a test says in the member what the
// reader is to find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

// One member: its local header with the data after it, and its central
// record. Defaults give a stored member of a Unix tool dated 01-01-1995
// 12:00:00 with no extra field.
struct ZipMember {
    std::string name{};
    std::string data{};  // the bytes after the local header
    std::string comment{};
    uint16_t date = 0x1E21;  // 01-01-1995
    uint16_t time = 0x6000;  // 12:00:00
    uint16_t method = 0;     // stored
    uint16_t flags = 0;      // general purpose bits (dataDescriptor adds its own)
    uint16_t versionMadeBy = 0x031E;
    uint16_t versionNeeded = 10;
    uint32_t crc32 = 0;
    // The sizes both headers give; by default the data's length. With a
    // compressed size the data is cut to it, or padded with zero bytes.
    std::optional<uint32_t> compressedSize{};
    std::optional<uint32_t> uncompressedSize{};
    std::string localExtra{};
    std::string centralExtra{};
    // Flag bit 3: the local header's sizes are 0 and a data descriptor
    // (signature, CRC, both sizes) follows the data.
    bool dataDescriptor = false;
    // false: the member has a central record only, its local header offset
    // 0 (a catalog's copy, or an archive cut down to its directory).
    bool localHeader = true;
};

// The end of central directory record. Left unset, the counts, the size
// and the offset of the directory are those of the archive built.
struct ZipEnd {
    std::optional<uint16_t> entries{};  // on this disk and in all
    std::optional<uint32_t> centralSize{};
    std::optional<uint32_t> centralOffset{};
    std::string comment{};
};

class ZipBuilder {
  public:
    ZipBuilder() = default;
    ZipBuilder(std::initializer_list<ZipMember> members) : members_(members) {}
    explicit ZipBuilder(std::vector<ZipMember> members) : members_(std::move(members)) {}

    ZipBuilder& Add(ZipMember member);
    // Bytes before the first record, as a self-extracting program has; the
    // offsets in the records count them, as a tool that adjusts them
    // writes (PrefixedBy below leaves them as they were).
    ZipBuilder& Stub(std::string bytes);
    // The archive comment after the end record.
    ZipBuilder& Comment(std::string comment);
    // The end record's fields where a test sets them (counts, size and
    // offset of the directory; its comment as Comment gives it).
    ZipBuilder& End(ZipEnd end);
    // A ZIP64 end record and its locator before the end record, which then
    // marks its counts 0xFFFF and the directory's size and offset
    // 0xFFFFFFFF, as a ZIP64 tool writes them.
    ZipBuilder& Zip64End();

    std::string Build() const;

  private:
    std::vector<ZipMember> members_;
    std::string stub_;
    ZipEnd end_;
    bool zip64End_ = false;
};

// Single records, for tests that lay out an archive or a catalog by hand.
std::string LocalRecordBytes(const ZipMember& member);
// The member's central record naming `localOffset` (0-based) as the
// offset of its local header.
std::string CentralRecordBytes(const ZipMember& member, uint32_t localOffset = 0);
// An end record with every field given (unset fields are 0).
std::string EndRecordBytes(const ZipEnd& end);

// Extra fields, each its tag, length and data.
std::string ExtraField(uint16_t tag, const std::string& data);
// A ZIP64 extended information field holding `values` (8 bytes each).
std::string Zip64Extra(std::initializer_list<uint64_t> values);
// The data of an Info-ZIP Unicode Path or Unicode Comment field: its
// version, the CRC-32 of the stored text it stands for (Crc32(stored text)
// unless a test wants it stale), the text in UTF-8.
std::string UnicodeFieldData(uint8_t version, uint32_t storedCrc32, const std::string& utf8);
// The two fields of version 1 (EXTRA_UNICODE_PATH, EXTRA_UNICODE_COMMENT).
std::string UnicodePathExtra(uint32_t storedNameCrc32, const std::string& utf8Name);
std::string UnicodeCommentExtra(uint32_t storedCommentCrc32, const std::string& utf8Comment);
// The CRC-32 of ZIP (and zlib): polynomial 0xEDB88320, reflected.
uint32_t Crc32(std::string_view bytes);

// Where records lie in built bytes (0-based): the `n`th (from 0) local
// header or central record by its signature, and the last end record.
// std::string::npos when there is none.
size_t LocalRecordAt(const std::string& zip, int n);
size_t CentralRecordAt(const std::string& zip, int n);
size_t EndRecordAt(const std::string& zip);
// The central records of a plain archive: the bytes from the first central
// record up to the end record, as a search copies them into a catalog.
std::string CentralRecordsIn(const std::string& zip);

// Where the fields a patch changes lie, from the start of their record.
constexpr size_t LOCAL_COMPRESSED_SIZE_AT = 18;
constexpr size_t CENTRAL_NAME_LENGTH_AT = 28;
constexpr size_t CENTRAL_NAME_AT = 46;
constexpr size_t END_CENTRAL_SIZE_AT = 12;
constexpr size_t END_CENTRAL_OFFSET_AT = 16;

// The named patches: each gives `zip` with one defect.
std::string TruncatedAt(std::string zip, size_t length);
// The last `n` bytes cut off.
std::string CutShortBy(std::string zip, size_t n);
// The four signature bytes of the record at `recordAt` made 0.
std::string SignatureZeroed(std::string zip, size_t recordAt);
// The record at `recordAt` given another record's signature.
std::string SignatureReplaced(std::string zip, size_t recordAt, uint32_t signature);
// A 16-bit or 32-bit field at `at` overwritten.
std::string WithU16At(std::string zip, size_t at, uint16_t value);
std::string WithU32At(std::string zip, size_t at, uint32_t value);
// One byte at `at` overwritten.
std::string WithByteAt(std::string zip, size_t at, char byte);
// `bytes` put before the archive, every offset left as it was (a stub that
// the tool did not account for: the records have moved).
std::string PrefixedBy(std::string zip, const std::string& bytes);

}  // namespace testkit
