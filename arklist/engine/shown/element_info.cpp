/*
 * Turns an element record, and the catalog data it points to, into text for display.
 * ListLineWriter builds a list line from the record and asks its size callback only when the
 * record's length key is too coarse for thousands. The pane's values take a longer way: the
 * record's 1-based positions lead ReadRecord to the raw central and path records, which
 * DecodeElementInfo parses and formats. ElementInfoReader keeps the file open between elements and
 * drops it when an error is given up on; its Size can serve as the list's callback.
 */
#include "arklist/engine/shown/element_info.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "arklist/engine/catalog/element_length.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/shown/display_text.h"
#include "arklist/engine/shown/member_text.h"
#include "arklist/engine/zip/byte_cursor.h"
#include "arklist/engine/zip/file_source.h"
#include "arklist/engine/zip/member_crc.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/engine/zip/zip_scan.h"
#include "arklist/platform/formats.h"
#include "arklist/text/dos_stamp.h"

namespace {

// The bytes stored for a field: a view of the field itself, or, where a
// zero byte must come back, of `copy` (ElementText).
std::string_view StoredField(const char (&field)[12], std::string& copy) {
    // The field has no terminating zero, so its length comes from the array.
    std::string_view s(field, sizeof field);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // This view points into the record, the one below into `copy`: both must outlive its use.
    if (s.find(ELEMENT_ZERO_BYTE) == std::string_view::npos) return s;
    copy = ElementText(field);
    return copy;
}

// Bytes from 0x80 up fail whether char is signed (negative, below 0x20) or unsigned (above 0x7E).
// An empty text passes.
bool PrintableAscii(std::string_view s) {
    for (const char c : s) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

}  // namespace

std::string ListLine(const ElementRecord& e, platform::CodePage page, const ElementSize& size) {
    std::string line;
    ListLineWriter(page, size).Append(line, e);
    return line;
}

void ListLineWriter::Append(std::string& out, const ElementRecord& e) {
    std::string nameCopy;
    const std::string_view name = StoredField(e.elementName, nameCopy);
    // The raw 12 bytes are compared, padding included. `haveZip_` is needed because `zipName_`
    // starts as zero bytes, which a first record could match while `shownZip_` is still empty.
    if (!haveZip_ || std::memcmp(zipName_, e.zipName, sizeof zipName_) != 0) {
        std::memcpy(zipName_, e.zipName, sizeof zipName_);
        haveZip_ = true;
        std::string zipCopy;
        const std::string_view zip = StoredField(e.zipName, zipCopy);
        shownZip_ = PrintableAscii(zip) ? std::string(zip) : DisplayPath(zip);
    }
    // A name that needs decoding goes first; one of printable ASCII is
    // copied with the rest.
    std::string_view copied = name;
    // The decoded length is not known beforehand, so this text is appended before `start` is
    // taken. The trimmed name still has 12 bytes if it filled the field, which is how
    // DisplayElementName knows that it may be cut.
    if (!PrintableAscii(name)) {
        out += DisplayElementName(name, page_);
        copied = {};
    }
    std::optional<uint64_t> thousands = LengthInThousands(e.fileLength);
    // The callback may read the catalog file, so it is asked only here.
    if (!thousands) thousands = (size_ ? size_(e) : LeastLength(e.fileLength)) / 1000;
    // The rest goes straight into room made for the longest it can be: the
    // name, the archive, three tabs, the date, twenty digits and the "k".
    const size_t start = out.size();
    // The resize may move the buffer, so the pointer is taken after it. Twenty digits hold the
    // largest 64-bit value.
    out.resize(start + copied.size() + shownZip_.size() + 3 + 10 + 20 + 1);
    char* p = out.data() + start;
    p = std::copy(copied.begin(), copied.end(), p);
    *p++ = '\t';
    p = std::copy(shownZip_.begin(), shownZip_.end(), p);
    *p++ = '\t';
    p = PutDosDate(p, e.fileDate);
    *p++ = '\t';
    // Cannot run out of room: 20 characters fit any uint64_t, so the error code is not looked at.
    p = std::to_chars(p, p + 20, *thousands).ptr;
    *p++ = 'k';
    // Gives back the digits' unused room; 12k uses 2 of the 20.
    out.resize(static_cast<size_t>(p - out.data()));
}

std::string RatioText(uint64_t uncompressed, uint64_t compressed) {
    // A zero size would divide by zero. Equal sizes give "0%" where the format below would write
    // two decimals. For 12000 and 5000 the result is 58.33%; a member that grew gives a negative
    // ratio.
    if (uncompressed == 0 || uncompressed == compressed) return "0%";
    return platform::FormatNumber(
        1.0 - static_cast<double>(compressed) / static_cast<double>(uncompressed), "Percent");
}

ElementInfo DecodeElementInfo(std::string_view central, std::string_view archive,
                              platform::CodePage page) {
    // The cursor moves forward only, so name, extra field and comment must be taken in this order,
    // with the lengths from the header.
    ByteCursor c(central);
    c.skip(SIG_LENGTH);
    const CentralHeader h = ReadCentralHeader(c);
    const std::string_view name = c.bytes(h.nameLength);
    const std::string_view extra = c.bytes(h.extraLength);
    const std::string_view comment = c.bytes(h.commentLength);
    const CentralExtra extras = ReadCentralExtra(h, extra);
    const MemberSizes& sizes = extras.sizes;

    ByteCursor a(archive);
    a.skip(SIG_LENGTH);
    const PathHeader ph = ReadPathHeader(a);
    const std::string_view dir = a.bytes(ph.dirLength);
    const std::string_view file = a.bytes(ph.nameLength);

    ElementInfo info;
    info.fullName = ShownMemberName(h, name, extras, page);
    info.element = ShortenPath(info.fullName);
    // The directory brings its own closing separator; none is added. Both parts are joined as
    // bytes and decoded as one path.
    info.zipFile = DisplayPath(std::string(dir) + std::string(file));
    info.size = platform::FormatWholeNumber(sizes.uncompressed, "##,###,##0");
    info.compSize = platform::FormatWholeNumber(sizes.compressed, "##,###,##0");
    info.percent = RatioText(sizes.uncompressed, sizes.compressed);
    info.modified = FormatDosDate(h.modDate) + "  " + FormatDosTime(h.modTime);
    // The announced length decides, not the bytes found: a comment that is announced but missing
    // shows as empty, not as "n/a".
    info.comment =
        h.commentLength == 0 ? std::string("n/a") : ShownMemberComment(h, comment, extras, page);
    info.method = MethodName(h.method, extras.aes);
    info.uncompressed = sizes.uncompressed;
    info.archiveBytes = std::string(dir) + std::string(file);
    info.nameBytes = std::string(name);
    info.crc32 = h.crc32;
    info.crcKnown = CrcKnown(h.method, extras.aes);
    return info;
}

// Compares member pointers, so a member without a row, such as fullName, gives an empty caption.
const char* ElementInfoCaption(std::string ElementInfo::*value) {
    for (const ElementInfoField& field : kElementInfoFields) {
        if (field.value == value) return field.caption;
    }
    return "";
}

std::string CatalogDataPath(const Program& p) {
    if (p.catalog.TempCatalogOpen) return p.catalog.TempCatalogPath;
    if (p.catalog.CatalogFileOpen) return p.catalog.CatalogFilePath;
    return {};
}

namespace {

// The record at 1-based `pos`: `fixed` bytes, then as many more as
// `variable` finds in them. One read covers most records whole. A position
// before the file reads as empty.
template <class Variable>
std::string ReadRecord(const platform::ErrorPath& errors, ByteSource& file, int32_t pos,
                       size_t fixed, Variable variable) {
    // Must come before the subtraction: position 0 would become offset 2^64 - 1.
    if (pos < 1) return {};
    auto read = [&](uint64_t offset, size_t n) {
        std::string bytes(n, '\0');
        // Cuts the buffer to the count ReadAt returned. A retry repeats the same offset into the
        // same buffer.
        bytes.resize(platform::RunUnderErrorPath(
            errors, [&] { return file.ReadAt(offset, bytes.data(), n); }));
        return bytes;
    };
    const uint64_t offset = static_cast<uint64_t>(pos) - 1;
    std::string record = read(offset, 512);
    // Too short for the header, so `variable` is not asked for lengths.
    if (record.size() < fixed) return record;
    ByteCursor c(std::string_view(record).substr(SIG_LENGTH));
    const size_t total = fixed + variable(c);
    // A first read of fewer than 512 bytes met the end of the file, so only a full one is
    // continued. A total of 2061 bytes reads 512, then 1549 more.
    if (record.size() >= total) {
        record.resize(total);
    } else if (record.size() == 512) {
        record += read(offset + record.size(), total - record.size());
    }
    return record;
}

}  // namespace

ElementInfo ReadElementInfoFrom(const platform::ErrorPath& errors, ByteSource& catalog,
                                const ElementRecord& e, platform::CodePage page) {
    const std::string central =
        ReadRecord(errors, catalog, e.centralPos, SIG_LENGTH + CENTRAL_HEADER_LENGTH,
                   [](ByteCursor& c) { return ReadCentralHeader(c).variableLength(); });
    const std::string archive = ReadRecord(errors, catalog, e.archivePos,
                                           SIG_LENGTH + PATH_HEADER_LENGTH, [](ByteCursor& c) {
                                               const PathHeader h = ReadPathHeader(c);
                                               return size_t{h.dirLength} + h.nameLength;
                                           });
    return DecodeElementInfo(central, archive, page);
}

ElementInfoReader::ElementInfoReader(Program& p) : p_(p) {}

// Defined here, where FileSource is a complete type, as the unique_ptr needs to delete it.
ElementInfoReader::~ElementInfoReader() = default;

ByteSource* ElementInfoReader::File(const platform::ErrorPath& errors) {
    if (!file_) {
        // The path is looked up only when opening: an open reader stays on its file even if the
        // program's open flags change.
        const std::string path = CatalogDataPath(p_);
        if (path.empty()) return nullptr;
        file_ =
            platform::RunUnderErrorPath(errors, [&] { return std::make_unique<FileSource>(path); });
    }
    return file_.get();
}

bool ElementInfoReader::Read(const ElementRecord& e, ElementInfo& out, platform::CodePage page) {
    const platform::ErrorPath errors = ProgramErrorPath(p_);
    try {
        ByteSource* file = File(errors);
        if (file == nullptr) {
            p_.services.boxes->MsgBox("Trying to show info but no file", platform::mb::OK,
                                      p_.values.AppTitle);
            return false;
        }
        // `out` is assigned only after both records were read, so a false return leaves it as it
        // was.
        out = ReadElementInfoFrom(errors, *file, e, page);
        return true;
    } catch (const platform::GaveUp&) {
        file_.reset();
        return false;
    }
}

// Reads the whole central record, because the extra field with the ZIP64 sizes lies behind a name
// whose length only the header tells.
uint64_t ElementInfoReader::Size(const ElementRecord& e) {
    const platform::ErrorPath errors = ProgramErrorPath(p_);
    try {
        ByteSource* file = File(errors);
        if (file == nullptr || e.centralPos < 1) return LeastLength(e.fileLength);
        const std::string central =
            ReadRecord(errors, *file, e.centralPos, SIG_LENGTH + CENTRAL_HEADER_LENGTH,
                       [](ByteCursor& c) { return ReadCentralHeader(c).variableLength(); });
        ByteCursor c(central);
        c.skip(SIG_LENGTH);
        const CentralHeader h = ReadCentralHeader(c);
        c.skip(h.nameLength);
        return SizesOf(h, c.bytes(h.extraLength)).uncompressed;
    } catch (const platform::GaveUp&) {
        // The next call opens the file anew.
        file_.reset();
        return LeastLength(e.fileLength);
    }
}

bool ReadElementInfo(Program& p, const ElementRecord& e, ElementInfo& out,
                     platform::CodePage page) {
    // The temporary reader opens the file for this call alone and closes it on return.
    return ElementInfoReader(p).Read(e, out, page);
}
