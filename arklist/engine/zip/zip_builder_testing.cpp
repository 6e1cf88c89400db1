/*
 * Lays out ZIP archives in memory for tests, then finds or damages records in them. The setters
 * collect members, a stub and overrides for the end record; Build joins stub, local records,
 * central directory, an optional ZIP64 pair and the end record, taking offsets from the length of
 * the output so far. The finders search the built bytes for signatures, and the patches change a
 * copy, so one archive can serve several defects.
 */
#include "arklist/engine/zip/zip_builder_testing.h"

#include <algorithm>

#include "arklist/engine/zip/byte_cursor.h"
#include "arklist/engine/zip/zip_format.h"

namespace testkit {

namespace {

// The records the reader does not decode, which only the builder writes.
constexpr uint32_t SIG_DATA_DESCRIPTOR = 0x08074B50;  // "PK" 7 8
// Versions 2 + 2, disks 4 + 4, and four 8-byte values: 44. The signature and the size field
// itself, 12 bytes, are not counted.
constexpr uint64_t END64_RECORD_SIZE = 44;            // the ZIP64 end record after its size field

uint32_t CompressedSizeOf(const ZipMember& m) {
    // An explicit 0 is kept; the data's length stands in only for an unset size.
    return m.compressedSize.value_or(static_cast<uint32_t>(m.data.size()));
}

uint32_t UncompressedSizeOf(const ZipMember& m) {
    return m.uncompressedSize.value_or(static_cast<uint32_t>(m.data.size()));
}

uint16_t FlagsOf(const ZipMember& m) {
    return m.dataDescriptor ? static_cast<uint16_t>(m.flags | GPBF_DATA_DESCRIPTOR) : m.flags;
}

uint16_t Length16(const std::string& s) { return static_cast<uint16_t>(s.size()); }

// The member's data as many bytes as its compressed size says: cut, or
// padded with zero bytes.
std::string StoredBytesOf(const ZipMember& m) {
    std::string bytes = m.data.substr(0, CompressedSizeOf(m));
    // A size above the data's length is really allocated and written. To claim a huge size without
    // the bytes, patch the field afterwards with WithU32At.
    bytes.resize(CompressedSizeOf(m), '\0');
    return bytes;
}

size_t NthSignature(const std::string& zip, uint32_t signature, int n) {
    std::string sig;
    ByteWriter(sig).u32(signature);
    // Raw bytes are matched, so a signature inside a stub or a member's data counts too. Each
    // further search starts one byte on, or it would find the same hit again.
    size_t at = zip.find(sig);
    while (n-- > 0 && at != std::string::npos) at = zip.find(sig, at + 1);
    return at;
}

}  // namespace

ZipBuilder& ZipBuilder::Add(ZipMember member) {
    members_.push_back(std::move(member));
    return *this;
}

ZipBuilder& ZipBuilder::Stub(std::string bytes) {
    stub_ = std::move(bytes);
    return *this;
}

ZipBuilder& ZipBuilder::Comment(std::string comment) {
    end_.comment = std::move(comment);
    return *this;
}

ZipBuilder& ZipBuilder::End(ZipEnd end) {
    // Replaces the comment too, so a Comment call made before End is lost.
    end_ = std::move(end);
    return *this;
}

ZipBuilder& ZipBuilder::Zip64End() {
    zip64End_ = true;
    return *this;
}

std::string ZipBuilder::Build() const {
    std::string out = stub_;
    std::string central;
    for (const ZipMember& m : members_) {
        // Taken before the local record is appended, so that it names the record's first byte.
        const uint32_t offset = m.localHeader ? static_cast<uint32_t>(out.size()) : 0;
        if (m.localHeader) out += LocalRecordBytes(m);
        central += CentralRecordBytes(m, offset);
    }
    const uint32_t centralOffset = static_cast<uint32_t>(out.size());
    out += central;
    const uint16_t entries = static_cast<uint16_t>(members_.size());
    ZipEnd end = end_;
    if (zip64End_) {
        // The locator must name the record's start, so this is taken before writing. For members a
        // and b with one data byte each, the directory starts at 64 and takes 94 bytes: this is
        // 158, the locator stands at 214 and the end record at 234.
        const uint64_t end64Offset = out.size();
        ByteWriter w(out);
        w.u32(SIG_END64);
        w.u32(static_cast<uint32_t>(END64_RECORD_SIZE));
        w.u32(0);
        w.u16(0x031E);
        w.u16(45);
        w.u32(0);  // this disk
        w.u32(0);  // the directory's disk
        // Entries on this disk, entries in all, directory size and directory offset, each written
        // as two 32-bit halves, low half first.
        for (uint64_t v : {uint64_t{entries}, uint64_t{entries}, uint64_t{central.size()},
                           uint64_t{centralOffset}}) {
            w.u32(static_cast<uint32_t>(v));
            w.u32(static_cast<uint32_t>(v >> 32));
        }
        w.u32(SIG_END64_LOCATOR);
        w.u32(0);  // the ZIP64 end record's disk
        w.u32(static_cast<uint32_t>(end64Offset));
        w.u32(static_cast<uint32_t>(end64Offset >> 32));
        w.u32(1);  // disks in all
        // The marks go in before the plain values below, which then find the fields filled. A
        // value given through End wins over both.
        if (!end.entries) end.entries = 0xFFFF;
        if (!end.centralSize) end.centralSize = ZIP64_SIZE_MARK;
        if (!end.centralOffset) end.centralOffset = ZIP64_SIZE_MARK;
    }
    if (!end.entries) end.entries = entries;
    if (!end.centralSize) end.centralSize = static_cast<uint32_t>(central.size());
    if (!end.centralOffset) end.centralOffset = centralOffset;
    out += EndRecordBytes(end);
    return out;
}

std::string LocalRecordBytes(const ZipMember& m) {
    std::string out;
    ByteWriter w(out);
    w.u32(SIG_LOCAL);
    w.u16(m.versionNeeded);
    w.u16(FlagsOf(m));
    w.u16(m.method);
    w.u16(m.time);
    w.u16(m.date);
    w.u32(m.dataDescriptor ? 0 : m.crc32);
    w.u32(m.dataDescriptor ? 0 : CompressedSizeOf(m));
    w.u32(m.dataDescriptor ? 0 : UncompressedSizeOf(m));
    w.u16(Length16(m.name));
    w.u16(Length16(m.localExtra));
    w.bytes(m.name);
    w.bytes(m.localExtra);
    w.bytes(StoredBytesOf(m));
    if (m.dataDescriptor) {
        w.u32(SIG_DATA_DESCRIPTOR);
        w.u32(m.crc32);
        w.u32(CompressedSizeOf(m));
        w.u32(UncompressedSizeOf(m));
    }
    return out;
}

std::string CentralRecordBytes(const ZipMember& m, uint32_t localOffset) {
    std::string out;
    ByteWriter w(out);
    w.u32(SIG_CENTRAL);
    w.u16(m.versionMadeBy);
    w.u16(m.versionNeeded);
    w.u16(FlagsOf(m));
    w.u16(m.method);
    w.u16(m.time);
    w.u16(m.date);
    // Given even with a data descriptor, unlike in the local header, so the directory alone still
    // tells CRC and sizes.
    w.u32(m.crc32);
    w.u32(CompressedSizeOf(m));
    w.u32(UncompressedSizeOf(m));
    w.u16(Length16(m.name));
    w.u16(Length16(m.centralExtra));
    w.u16(Length16(m.comment));
    w.u16(0);  // disk number start
    w.u16(0);  // internal attributes
    w.u32(0);  // external attributes
    w.u32(localOffset);
    w.bytes(m.name);
    w.bytes(m.centralExtra);
    w.bytes(m.comment);
    return out;
}

std::string EndRecordBytes(const ZipEnd& end) {
    std::string out;
    ByteWriter w(out);
    w.u32(SIG_END);
    w.u16(0);  // this disk
    w.u16(0);  // the directory's disk
    // One value serves both counts; to make them differ, patch one with WithU16At.
    w.u16(end.entries.value_or(0));
    w.u16(end.entries.value_or(0));
    w.u32(end.centralSize.value_or(0));
    w.u32(end.centralOffset.value_or(0));
    w.u16(Length16(end.comment));
    w.bytes(end.comment);
    return out;
}

std::string ExtraField(uint16_t tag, const std::string& data) {
    std::string out;
    ByteWriter w(out);
    w.u16(tag);
    // Leaves out the 4 bytes of tag and length: "abc" gives 3 in a field of 7 bytes.
    w.u16(Length16(data));
    w.bytes(data);
    return out;
}

std::string Zip64Extra(std::initializer_list<uint64_t> values) {
    std::string data;
    ByteWriter w(data);
    for (uint64_t v : values) {
        w.u32(static_cast<uint32_t>(v));
        w.u32(static_cast<uint32_t>(v >> 32));
    }
    return ExtraField(EXTRA_ZIP64, data);
}

std::string UnicodeFieldData(uint8_t version, uint32_t storedCrc32, const std::string& utf8) {
    std::string data;
    ByteWriter w(data);
    w.u8(version);
    w.u32(storedCrc32);
    w.bytes(utf8);
    return data;
}

std::string UnicodePathExtra(uint32_t storedNameCrc32, const std::string& utf8Name) {
    return ExtraField(EXTRA_UNICODE_PATH,
                      UnicodeFieldData(UNICODE_FIELD_VERSION, storedNameCrc32, utf8Name));
}

std::string UnicodeCommentExtra(uint32_t storedCommentCrc32, const std::string& utf8Comment) {
    return ExtraField(EXTRA_UNICODE_COMMENT,
                      UnicodeFieldData(UNICODE_FIELD_VERSION, storedCommentCrc32, utf8Comment));
}

uint32_t Crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const char ch : bytes) {
        // Without the cast a signed char such as 0x8B would be sign-extended and flip the upper 24
        // bits as well.
        crc ^= static_cast<uint8_t>(ch);
        // 0 - 1 is all ones and 0 - 0 is zero, so the polynomial is applied just when the bit
        // shifted out is 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

size_t LocalRecordAt(const std::string& zip, int n) { return NthSignature(zip, SIG_LOCAL, n); }

size_t CentralRecordAt(const std::string& zip, int n) { return NthSignature(zip, SIG_CENTRAL, n); }

size_t EndRecordAt(const std::string& zip) {
    std::string sig;
    ByteWriter(sig).u32(SIG_END);
    return zip.rfind(sig);
}

std::string CentralRecordsIn(const std::string& zip) {
    const size_t first = CentralRecordAt(zip, 0);
    const size_t end = EndRecordAt(zip);
    // substr throws when it starts at npos, and end - first would wrap around if the end record
    // came first.
    if (first == std::string::npos || end == std::string::npos || end < first) return {};
    return zip.substr(first, end - first);
}

std::string TruncatedAt(std::string zip, size_t length) {
    zip.resize(std::min(length, zip.size()));
    return zip;
}

std::string CutShortBy(std::string zip, size_t n) {
    // Without the minimum, cutting more bytes than there are would wrap around to a huge size; so
    // the result is empty.
    zip.resize(zip.size() - std::min(n, zip.size()));
    return zip;
}

std::string SignatureZeroed(std::string zip, size_t recordAt) {
    return WithU32At(std::move(zip), recordAt, 0);
}

std::string SignatureReplaced(std::string zip, size_t recordAt, uint32_t signature) {
    return WithU32At(std::move(zip), recordAt, signature);
}

std::string WithU16At(std::string zip, size_t at, uint16_t value) {
    std::string bytes;
    ByteWriter(bytes).u16(value);
    zip.replace(at, bytes.size(), bytes);
    return zip;
}

std::string WithU32At(std::string zip, size_t at, uint32_t value) {
    std::string bytes;
    ByteWriter(bytes).u32(value);
    // Keeps the length while at + 4 lies within the archive. An offset past the end, such as npos
    // from a finder, throws std::out_of_range.
    zip.replace(at, bytes.size(), bytes);
    return zip;
}

std::string WithByteAt(std::string zip, size_t at, char byte) {
    zip.at(at) = byte;
    return zip;
}

std::string PrefixedBy(std::string zip, const std::string& bytes) { return bytes + zip; }

}  // namespace testkit
