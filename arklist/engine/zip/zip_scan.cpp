#include "arklist/engine/zip/zip_scan.h"

#include <algorithm>
#include <cstring>

#include "arklist/engine/catalog/element_record.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/platform/error_path.h"

namespace {

uint32_t Le32(std::string_view b) {
    ByteCursor c(b);
    return c.u32();
}

}  // namespace

const char* ScanDefectText(ScanDefect defect) {
    switch (defect) {
        case ScanDefect::None:
            return "";
        case ScanDefect::BadSignature:
            return "bad signature";
        case ScanDefect::CatalogRecord:
            return "catalog record in an archive";
        case ScanDefect::SignatureCutShort:
            return "signature cut short";
        case ScanDefect::RecordCutShort:
            return "record cut short";
        case ScanDefect::DataCutShort:
            return "member data cut short";
        case ScanDefect::SizeInDescriptor:
            return "member size only after its data";
        case ScanDefect::NotReadable:
            return "not readable";
    }
    return "";
}

void FillElementText(char (&field)[12], std::string_view text) {
    const size_t n = std::min(text.size(), sizeof field);
    std::replace_copy(text.data(), text.data() + n, field, '\0', ELEMENT_ZERO_BYTE);
    std::memset(field + n, ' ', sizeof field - n);
}

std::string ElementText(const char (&field)[12]) {
    std::string text(field, sizeof field);
    text.erase(text.find_last_not_of(' ') + 1);
    std::replace(text.begin(), text.end(), ELEMENT_ZERO_BYTE, '\0');
    return text;
}

// Reads through a window of the source so that walking the headers of many
// small members costs one read per window, not one per header.
class ZipScanner::Reader {
    template <class F>
    auto Guarded(F&& read) {
        if (errors_ == nullptr) return read();
        return platform::RunUnderErrorPath(*errors_, read);
    }

  public:
    Reader(const platform::ErrorPath* errors, ByteSource& source)
        : errors_(errors), source_(source) {
        length_ = Guarded([&] { return source_.Length(); });
    }

    // Where the data ends: the source's length, or less once a read came
    // back short because the file shrank while it was read.
    uint64_t Length() const { return length_; }

    // Up to n bytes at `offset`, fewer only at the end of the data. The
    // view is valid until the next call.
    std::string_view Get(uint64_t offset, size_t n) {
        if (offset >= length_) return {};
        n = static_cast<size_t>(std::min<uint64_t>(n, length_ - offset));
        if (offset < start_ || offset + n > start_ + filled_) {
            Fill(offset, n);
            n = std::min(n, filled_);
        }
        return {buffer_.data() + (offset - start_), n};
    }

    // Exactly n bytes at `offset`, or nothing when the data ends before.
    std::optional<std::string_view> Whole(uint64_t offset, size_t n) {
        const std::string_view bytes = Get(offset, n);
        if (bytes.size() < n) return std::nullopt;
        return bytes;
    }

  private:
    static constexpr size_t kWindow = 64 * 1024;

    void Fill(uint64_t offset, size_t n) {
        const size_t want =
            static_cast<size_t>(std::min<uint64_t>(std::max(n, kWindow), length_ - offset));
        if (buffer_.size() < want) buffer_.resize(want);
        start_ = offset;
        filled_ = 0;
        filled_ =
            std::min(want, Guarded([&] { return source_.ReadAt(offset, buffer_.data(), want); }));
        // The source gives fewer bytes only at its end: the file has been
        // cut, and every later read must see the end where this one did.
        if (filled_ < want) length_ = offset + filled_;
    }

    const platform::ErrorPath* errors_;
    ByteSource& source_;
    uint64_t length_ = 0;
    std::vector<char> buffer_;
    uint64_t start_ = 0;
    size_t filled_ = 0;
};

ZipScanner::ZipScanner(ByteSource& source, ScanAs as, const platform::ErrorPath* errors)
    : in_(new Reader(errors, source)), archive_(as == ScanAs::Archive) {}

ZipScanner::~ZipScanner() { delete in_; }

uint64_t ZipScanner::Length() const { return in_->Length(); }

// Positions here are 0-based; the walk goes on while the 1-based position
// of the next record is below the file length.
bool ZipScanner::More() { return !ended_ && pos_ + 1 < in_->Length(); }

void ZipScanner::Next(ScanStep& step) {
    step.kind = ScanStep::Kind::Skipped;
    step.offset = pos_;
    if (archive_ && !located_) {
        located_ = true;
        const std::optional<uint64_t> directory = FindCentralDirectory(true);
        if (!directory) {
            fromFirstByte_ = true;
        } else if (*directory > pos_) {
            pos_ = *directory;
            return;
        }
    }
    // The signature is kept apart from the read buffer: the end-record
    // search may read more than the window holds and move the buffer
    // before the messages show these bytes.
    const std::string_view sigBytes = in_->Get(pos_, SIG_LENGTH);
    step.sigLength = sigBytes.size();
    std::copy(sigBytes.begin(), sigBytes.end(), step.sig);
    if (step.sigLength < SIG_LENGTH) return Unfollowable(ScanDefect::SignatureCutShort, step);
    const uint32_t sig = Le32(sigBytes);
    switch (sig) {
        case SIG_LOCAL:
            if (!Local(step)) Unfollowable(step.defect, step);
            return;
        case SIG_CENTRAL:
            if (!Central(step)) Unfollowable(ScanDefect::RecordCutShort, step);
            return;
        case SIG_END:
            if (!in_->Whole(pos_ + SIG_LENGTH, END_RECORD_LENGTH)) {
                return Unfollowable(ScanDefect::RecordCutShort, step);
            }
            step.kind = ScanStep::Kind::End;
            ended_ = true;
            return;
        case SIG_END64:
            // Follows the central directory of a ZIP64 archive; the walk is
            // complete there as at the end record.
            if (!archive_) return Unfollowable(ScanDefect::BadSignature, step);
            step.kind = ScanStep::Kind::End;
            ended_ = true;
            return;
        case SIG_ARCHIVE:
        case SIG_STARTDIR:
            // Catalog records mean nothing inside an archive, and taking one
            // there would point the elements' archivePos into the archive
            // instead of the catalog file.
            if (archive_) return Unfollowable(ScanDefect::CatalogRecord, step);
            if (!PathRecord(sig, step)) Unfollowable(ScanDefect::RecordCutShort, step);
            return;
        default:
            return Unfollowable(ScanDefect::BadSignature, step);
    }
}

bool ZipScanner::Local(ScanStep& step) {
    const auto body = in_->Whole(pos_ + SIG_LENGTH, LOCAL_HEADER_LENGTH);
    step.defect = ScanDefect::RecordCutShort;
    if (!body) return false;
    ByteCursor c(*body);
    const LocalHeader h = ReadLocalHeader(c);
    // A streamed member gives its sizes only after its data: stepping by
    // the 0 in its header would land on the data and take whatever records
    // a stored archive holds there for this archive's own.
    if (archive_ && (h.flags & GPBF_DATA_DESCRIPTOR) != 0 && h.compressedSize == 0) {
        step.defect = ScanDefect::SizeInDescriptor;
        return false;
    }
    const uint64_t next =
        pos_ + SIG_LENGTH + LOCAL_HEADER_LENGTH + h.compressedSize + h.nameLength + h.extraLength;
    step.defect = ScanDefect::DataCutShort;
    if (next > in_->Length()) return false;
    step.defect = ScanDefect::None;
    pos_ = next;
    return true;
}

bool ZipScanner::Central(ScanStep& step) {
    const size_t fixed = SIG_LENGTH + CENTRAL_HEADER_LENGTH;
    const auto head = in_->Whole(pos_, fixed);
    if (!head) return false;
    ByteCursor c(head->substr(SIG_LENGTH));
    const CentralHeader h = ReadCentralHeader(c);
    const size_t total = fixed + h.variableLength();
    // The name is taken by its length field, zero bytes and all.
    const auto record = in_->Whole(pos_, total);
    if (!record) return false;
    ByteCursor variable(record->substr(fixed));
    step.kind = ScanStep::Kind::Member;
    step.record = *record;
    step.header = h;
    step.name = variable.bytes(h.nameLength);
    step.extra = variable.bytes(h.extraLength);
    step.comment = variable.bytes(h.commentLength);
    // The extra field holds a size only where the header marks one.
    step.sizes = h.uncompressedSize != ZIP64_SIZE_MARK && h.compressedSize != ZIP64_SIZE_MARK
                     ? MemberSizes{h.uncompressedSize, h.compressedSize}
                     : SizesOf(h, step.extra);
    centralSeen_ = true;
    pos_ += total;
    return true;
}

bool ZipScanner::PathRecord(uint32_t sig, ScanStep& step) {
    const auto head = in_->Whole(pos_ + SIG_LENGTH, PATH_HEADER_LENGTH);
    if (!head) return false;
    ByteCursor c(*head);
    const PathHeader h = ReadPathHeader(c);
    const size_t fixed = SIG_LENGTH + PATH_HEADER_LENGTH;
    const size_t total = fixed + h.dirLength + h.nameLength;
    const auto texts = in_->Whole(pos_ + fixed, total - fixed);
    if (!texts) return false;
    step.kind = sig == SIG_ARCHIVE ? ScanStep::Kind::Archive : ScanStep::Kind::StartDir;
    step.dir = texts->substr(0, h.dirLength);
    step.file = texts->substr(h.dirLength);
    pos_ += total;
    return true;
}

// A record the walk cannot follow. When the walk from the first byte fails
// before any central record, a directory that the end record names may still
// give the members before its damage, though it did not check whole: the
// step is then a Skipped one to it. Otherwise the walk ends.
void ZipScanner::Unfollowable(ScanDefect defect, ScanStep& step) {
    if (fromFirstByte_ && !centralSeen_ && !fallbackTried_) {
        fallbackTried_ = true;
        if (const std::optional<uint64_t> directory = FindCentralDirectory(false)) {
            pos_ = *directory;
            step.kind = ScanStep::Kind::Skipped;
            step.defect = ScanDefect::None;
            return;
        }
    }
    step.kind = ScanStep::Kind::Bad;
    step.defect = defect;
    ended_ = true;
}

// The 0-based offset of the first central record (or of the end record of
// an archive without members) that the end record nearest the end of the
// data names, among those whose directory checks (`whole`: its records
// follow each other to its end; else only its first record is one). An
// archive comment may
// hold a stray end-record signature, and an archive updated by appending
// holds an older end record before the newest one: every candidate in the
// reach of the longest comment is tried, from the end back.
std::optional<uint64_t> ZipScanner::FindCentralDirectory(bool whole) {
    const size_t endFixed = SIG_LENGTH + END_RECORD_LENGTH;
    const uint64_t length = in_->Length();
    if (length < endFixed) return std::nullopt;
    const uint64_t lowest = length > endFixed + 0xFFFF ? length - endFixed - 0xFFFF : 0;
    // Fewer bytes than asked when the file shrank: the search covers what
    // is left, which still holds the end of the data.
    const std::string tail(in_->Get(lowest, static_cast<size_t>(length - lowest)));
    if (tail.size() < endFixed) return std::nullopt;
    for (size_t at = tail.size() - endFixed + 1; at-- > 0;) {
        if (Le32(std::string_view(tail).substr(at, SIG_LENGTH)) != SIG_END) continue;
        ByteCursor c(std::string_view(tail).substr(at + SIG_LENGTH));
        const EndRecord end = ReadEndRecord(c);
        const size_t recordEnd = at + endFixed + end.commentLength;
        if (recordEnd > tail.size()) continue;
        if (const std::optional<uint64_t> directory =
                CentralDirectoryOf(end, lowest + at, recordEnd == tail.size(), whole)) {
            return directory;
        }
    }
    return std::nullopt;
}

std::optional<uint64_t> ZipScanner::CentralDirectoryOf(const EndRecord& end, uint64_t endPos,
                                                       bool endsTheData, bool whole) {
    uint64_t offset = end.centralOffset;
    uint64_t size = end.centralSize;
    uint64_t entries = end.totalEntries;
    uint64_t directoryEnd = endPos;
    const bool maybe64 = end.centralOffset == 0xFFFFFFFF || end.centralSize == 0xFFFFFFFF ||
                         end.totalEntries == 0xFFFF;
    const size_t locatorFixed = SIG_LENGTH + END64_LOCATOR_LENGTH;
    const auto loc = maybe64 && endPos >= locatorFixed
                         ? in_->Whole(endPos - locatorFixed, locatorFixed)
                         : std::nullopt;
    if (loc && Le32(*loc) == SIG_END64_LOCATOR) {
        ByteCursor lc(loc->substr(SIG_LENGTH));
        const End64Locator locator = ReadEnd64Locator(lc);
        const size_t fixed64 = SIG_LENGTH + END64_RECORD_LENGTH;
        // A stub before the archive moves the ZIP64 end record too; then it
        // stands right before the locator (an offset that wraps below 0
        // lies past the end and reads as nothing).
        for (uint64_t at : {locator.end64Offset, endPos - locatorFixed - fixed64}) {
            const auto rec = in_->Whole(at, fixed64);
            if (!rec || Le32(*rec) != SIG_END64) continue;
            ByteCursor ec(rec->substr(SIG_LENGTH));
            const End64Record end64 = ReadEnd64Record(ec);
            offset = end64.centralOffset;
            size = end64.centralSize;
            entries = end64.totalEntries;
            directoryEnd = at;
            break;
        }
    }
    // Zeros in a comment would pass for an empty directory anywhere; the
    // end record of an empty archive is the last thing in it.
    if (entries == 0 && size == 0) {
        if (endsTheData || !whole) return directoryEnd;
        return std::nullopt;
    }
    // The offset as recorded, then as it is when data was put before the
    // archive without the offsets being changed. That second place is taken
    // only from an end record that closes the data: a stored archive inside
    // this one has its own directory right before its own end record too,
    // and a cut archive holds it with nothing of its own after.
    const uint64_t moved = directoryEnd >= size && endsTheData ? directoryEnd - size : offset;
    for (uint64_t at : {offset, moved}) {
        if (whole ? DirectoryChecks(at, directoryEnd, entries) : IsCentralRecordAt(at)) return at;
    }
    return std::nullopt;
}

bool ZipScanner::IsCentralRecordAt(uint64_t at) {
    const auto sig = in_->Whole(at, SIG_LENGTH);
    return sig && Le32(*sig) == SIG_CENTRAL;
}

// Whether central records follow each other from `at` without reaching
// past `directoryEnd`, up to it or to the number of entries the end record
// gives. Only the fixed part of each record is read.
bool ZipScanner::DirectoryChecks(uint64_t at, uint64_t directoryEnd, uint64_t entries) {
    const size_t fixed = SIG_LENGTH + CENTRAL_HEADER_LENGTH;
    uint64_t records = 0;
    while (at < directoryEnd) {
        const auto head = in_->Whole(at, fixed);
        if (!head || Le32(*head) != SIG_CENTRAL) break;
        ByteCursor c(head->substr(SIG_LENGTH));
        at += fixed + ReadCentralHeader(c).variableLength();
        ++records;
    }
    if (records == 0 || at > directoryEnd) return false;
    return at == directoryEnd || records == entries;
}

size_t ScanBytes(const ArchiveScan& scan) {
    return scan.members.capacity() * sizeof(ArchiveScan::Member) + scan.records.capacity();
}

namespace {

// Room for one more member whose record is `recordLength` bytes. The
// buffers grow by doubling here rather than inside push_back and append,
// so that `growing` hears of each growth before it is made.
void MakeRoom(ArchiveScan& scan, size_t recordLength, const ScanGrowth& growing) {
    std::vector<ArchiveScan::Member>& members = scan.members;
    std::string& records = scan.records;
    const size_t memberRoom = members.size() < members.capacity()
                                  ? members.capacity()
                                  : std::max<size_t>(16, 2 * members.capacity());
    const size_t recordRoom = records.size() + recordLength <= records.capacity()
                                  ? records.capacity()
                                  : std::max(2 * records.capacity(), records.size() + recordLength);
    if (memberRoom == members.capacity() && recordRoom == records.capacity()) return;
    if (growing) growing(memberRoom * sizeof(ArchiveScan::Member) + recordRoom);
    members.reserve(memberRoom);
    records.reserve(recordRoom);
}

}  // namespace

ArchiveScan ScanArchive(ByteSource& source, const ScanGrowth& growing) {
    ArchiveScan scan;
    ZipScanner scanner(source, ScanAs::Archive, nullptr);
    ScanStep step;
    uint32_t skipped = 0;
    uint32_t boundaries = 0;
    while (scanner.More()) {
        scanner.Next(step);
        ++boundaries;
        if (scan.fallbackBoundary == 0 && scanner.FromFirstByte()) {
            scan.fallbackBoundary = boundaries;
        }
        switch (step.kind) {
            case ScanStep::Kind::Skipped:
                ++skipped;
                break;
            case ScanStep::Kind::Member: {
                MakeRoom(scan, step.record.size(), growing);
                ArchiveScan::Member m{};
                m.recordOffset = scan.records.size();
                m.recordLength = static_cast<uint32_t>(step.record.size());
                m.skippedBefore = skipped;
                m.offset = step.offset;
                m.fileDate = step.header.modDate;
                m.uncompressedSize = step.sizes.uncompressed;
                scan.members.push_back(m);
                scan.records.append(step.record);
                skipped = 0;
                break;
            }
            default:
                // StartDir and Archive are never steps of an archive.
                scan.ended = true;
                scan.endKind = step.kind;
                scan.endOffset = step.offset;
                scan.defect = step.defect;
                std::copy(step.sig, step.sig + SIG_LENGTH, scan.sig);
                scan.sigLength = step.sigLength;
                break;
        }
    }
    scan.skippedAfter = skipped;
    scan.length = scanner.Length();
    return scan;
}
