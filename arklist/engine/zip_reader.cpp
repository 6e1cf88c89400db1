#include "arklist/engine/zip_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "arklist/engine/catalog_writer.h"
#include "arklist/engine/common.h"
#include "arklist/engine/file_source.h"
#include "arklist/engine/program.h"
#include "arklist/engine/store.h"
#include "arklist/engine/zip_format.h"

namespace {

// Reads through a window of the source so that walking the headers of many
// small members costs one read per window, not one per header.
class BufferedReader {
  public:
    BufferedReader(const platform::ErrorPath& errors, ByteSource& source, uint64_t length)
        : errors_(errors), source_(source), length_(length) {}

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
        filled_ = std::min(want, platform::RunUnderErrorPath(errors_, [&] {
                               return source_.ReadAt(offset, buffer_.data(), want);
                           }));
        // The source gives fewer bytes only at its end: the file has been
        // cut, and every later read must see the end where this one did.
        if (filled_ < want) length_ = offset + filled_;
    }

    const platform::ErrorPath& errors_;
    ByteSource& source_;
    uint64_t length_;
    std::vector<char> buffer_;
    uint64_t start_ = 0;
    size_t filled_ = 0;
};

void FillText(char (&field)[12], std::string_view text) {
    const size_t n = std::min(text.size(), sizeof field);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, ' ', sizeof field - n);
}

uint32_t Le32(std::string_view b) {
    ByteCursor c(b);
    return c.u32();
}

class Walker {
  public:
    Walker(Program& p, ByteSource& source, const std::string& dir, const std::string& name,
           ReadAs as)
        : p_(p),
          errors_(ProgramErrorPath(p)),
          source_(source),
          fileDir_(dir),
          fileName_(name),
          search_(as == ReadAs::Archive) {}

    ZipReadResult Run() {
        try {
            const uint64_t length =
                platform::RunUnderErrorPath(errors_, [&] { return source_.Length(); });
            in_.emplace(errors_, source_, length);
            if (search_) WriteArchiveRecord();
            Walk();
        } catch (const platform::GaveUp&) {
            result_.end = WalkEnd::GaveUp;
        }
        return result_;
    }

  private:
    void WriteArchiveRecord() {
        currentDir_ = fileDir_;
        currentName_ = fileName_;
        std::string record;
        AppendPathRecord(record, SIG_ARCHIVE, currentDir_, currentName_);
        archivePos_ = static_cast<int32_t>(p_.catalog.TempCatalogFile->NextPosition());
        platform::RunUnderErrorPath(errors_, [&] { p_.catalog.TempCatalogFile->Append(record); });
    }

    void Walk() {
        result_.end = WalkEnd::EndOfFile;
        // Positions here are 0-based; the walk goes on while the 1-based
        // position of the next record is below the file length.
        while (pos_ + 1 < in_->Length()) {
            p_.services.events->DoEvents();
            if (p_.catalog.CancelRequested) {
                result_.end = WalkEnd::Cancelled;
                return;
            }
            if (!Step()) return;
        }
    }

    // Handles the record at pos_; false when the walk ends.
    bool Step() {
        // The signature is kept apart from the read buffer: the end-record
        // search may read more than the window holds and move the buffer
        // before the messages show these bytes.
        const std::string_view sigBytes = in_->Get(pos_, SIG_LENGTH);
        sigLength_ = sigBytes.size();
        std::copy(sigBytes.begin(), sigBytes.end(), sig_);
        if (sigLength_ < SIG_LENGTH) return Unfollowable();
        const uint32_t sig = Le32(sigBytes);
        switch (sig) {
            case SIG_LOCAL:
                return Local();
            case SIG_CENTRAL:
                return Central();
            case SIG_END:
                if (!in_->Whole(pos_ + SIG_LENGTH, END_RECORD_LENGTH)) return Unfollowable();
                result_.end = WalkEnd::EndRecord;
                return false;
            case SIG_END64:
                // Follows the central directory of a ZIP64 archive; the
                // walk is complete there as at the end record.
                if (!search_) return Unfollowable();
                result_.end = WalkEnd::EndRecord;
                return false;
            case SIG_ARCHIVE:
            case SIG_STARTDIR:
                // Catalog records mean nothing inside an archive, and taking
                // one there would point the elements' archivePos into the
                // archive instead of the catalog file.
                if (search_) return Unfollowable();
                return PathRecord(sig);
            default:
                return Unfollowable();
        }
    }

    bool Local() {
        const auto body = in_->Whole(pos_ + SIG_LENGTH, LOCAL_HEADER_LENGTH);
        if (!body) return Unfollowable();
        ByteCursor c(*body);
        const LocalHeader h = ReadLocalHeader(c);
        const uint64_t next = pos_ + SIG_LENGTH + LOCAL_HEADER_LENGTH + h.compressedSize +
                              h.nameLength + h.extraLength;
        if (next > in_->Length()) return Unfollowable();
        pos_ = next;
        return true;
    }

    bool Central() {
        const size_t fixed = SIG_LENGTH + CENTRAL_HEADER_LENGTH;
        const auto head = in_->Whole(pos_, fixed);
        if (!head) return Unfollowable();
        ByteCursor c(head->substr(SIG_LENGTH));
        const CentralHeader h = ReadCentralHeader(c);
        const size_t total = fixed + h.variableLength();
        // The name is taken by its length field, zero bytes and all.
        const auto record = in_->Whole(pos_, total);
        if (!record) return Unfollowable();
        ByteCursor variable(record->substr(fixed));
        const std::string_view storedName = variable.bytes(h.nameLength);
        const std::string_view extra = variable.bytes(h.extraLength);

        ElementRecord e{};
        FillText(e.elementName, FileNameOf(storedName));
        FillText(e.zipName, currentName_);
        e.fileDate = h.modDate;
        // A ZIP64 size beyond 32 bits keeps the largest value the record holds.
        const MemberSizes sizes = SizesOf(h, extra);
        e.fileLength = static_cast<int32_t>(std::min<uint64_t>(sizes.uncompressed, UINT32_MAX));
        e.centralPos = static_cast<int32_t>(pos_ + 1);
        e.archivePos = archivePos_;
        if (search_) {
            e.centralPos = static_cast<int32_t>(p_.catalog.TempCatalogFile->NextPosition());
            // The view may not outlive a refill, and Append does none.
            platform::RunUnderErrorPath(errors_,
                                        [&] { p_.catalog.TempCatalogFile->Append(*record); });
        }
        CatalogInsert(p_, e);
        ++result_.elements;
        centralSeen_ = true;
        p_.services.frontend->SetRecordCountText(std::to_string(p_.catalog.zrMBA.count));
        pos_ += total;
        return true;
    }

    bool PathRecord(uint32_t sig) {
        const auto head = in_->Whole(pos_ + SIG_LENGTH, PATH_HEADER_LENGTH);
        if (!head) return Unfollowable();
        ByteCursor c(*head);
        const PathHeader h = ReadPathHeader(c);
        const size_t fixed = SIG_LENGTH + PATH_HEADER_LENGTH;
        const size_t total = fixed + h.dirLength + h.nameLength;
        const auto texts = in_->Whole(pos_ + fixed, total - fixed);
        if (!texts) return Unfollowable();
        currentDir_ = std::string(texts->substr(0, h.dirLength));
        currentName_ = std::string(texts->substr(h.dirLength));
        if (sig == SIG_ARCHIVE) {
            p_.services.frontend->SetProgressText("File: " + currentDir_ + currentName_);
        } else {
            p_.settings.StartDir = currentDir_;
            p_.services.frontend->SetStartingDirText(currentDir_);
            p_.services.frontend->WriteSetting("STARTDIR", currentDir_);
        }
        archivePos_ = static_cast<int32_t>(pos_ + 1);
        pos_ += total;
        return true;
    }

    // A record the walk cannot follow: an unknown signature, or a record
    // that the end of the data cuts short. During a search, before any
    // central record, the central directory named by the end record may
    // still give the members; otherwise the walk ends with the two messages.
    bool Unfollowable() {
        if (search_ && !centralSeen_ && !fallbackTried_) {
            fallbackTried_ = true;
            if (const std::optional<uint64_t> cd = FindCentralDirectory()) {
                pos_ = *cd;
                result_.fromCentralDirectory = true;
                return true;
            }
        }
        p_.services.boxes->MsgBox("Invalid Record format for: " + fileDir_ + fileName_,
                                  platform::mb::ICONEXCLAMATION, p_.values.AppTitle);
        std::string numbers;
        for (size_t i = 0; i < SIG_LENGTH; ++i) {
            const unsigned byte = i < sigLength_ ? static_cast<uint8_t>(sig_[i]) : 0;
            numbers += " " + std::to_string(byte);
        }
        numbers += " " + std::to_string(pos_ + 1);
        p_.services.boxes->MsgBox(numbers, platform::mb::OK, "");
        result_.end = WalkEnd::BadRecord;
        return false;
    }

    // The 0-based offset of the first central record (or of the end record
    // of an archive without members), when the end record found from the end
    // of the data names one inside it.
    std::optional<uint64_t> FindCentralDirectory() {
        const size_t endFixed = SIG_LENGTH + END_RECORD_LENGTH;
        const uint64_t length = in_->Length();
        if (length < endFixed) return std::nullopt;
        const uint64_t lowest = length > endFixed + 0xFFFF ? length - endFixed - 0xFFFF : 0;
        // Fewer bytes than asked when the file shrank: the search covers
        // what is left, which still holds the end of the data.
        const std::string tail(in_->Get(lowest, static_cast<size_t>(length - lowest)));
        if (tail.size() < endFixed) return std::nullopt;
        for (size_t at = tail.size() - endFixed + 1; at-- > 0;) {
            if (Le32(std::string_view(tail).substr(at, SIG_LENGTH)) != SIG_END) continue;
            ByteCursor c(std::string_view(tail).substr(at + SIG_LENGTH));
            const EndRecord end = ReadEndRecord(c);
            if (at + endFixed + end.commentLength > tail.size()) continue;
            return CentralDirectoryOf(end, lowest + at);
        }
        return std::nullopt;
    }

    std::optional<uint64_t> CentralDirectoryOf(const EndRecord& end, uint64_t endPos) {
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
            // A stub before the archive moves the ZIP64 end record too;
            // then it stands right before the locator (an offset that
            // wraps below 0 lies past the end and reads as nothing).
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
        if (entries == 0 && size == 0) return endPos;
        // The offset as recorded, then as it is when data was put before
        // the archive without the offsets being changed.
        for (uint64_t at : {offset, directoryEnd >= size ? directoryEnd - size : offset}) {
            const auto sig = in_->Whole(at, SIG_LENGTH);
            if (sig && Le32(*sig) == SIG_CENTRAL) return at;
        }
        return std::nullopt;
    }

    Program& p_;
    const platform::ErrorPath errors_;
    ByteSource& source_;
    std::optional<BufferedReader> in_;
    const std::string& fileDir_;
    const std::string& fileName_;
    const bool search_;

    uint64_t pos_ = 0;
    char sig_[SIG_LENGTH] = {};  // the signature bytes at pos_, as read
    size_t sigLength_ = 0;
    std::string currentDir_;
    std::string currentName_;
    int32_t archivePos_ = 0;
    bool centralSeen_ = false;
    bool fallbackTried_ = false;
    ZipReadResult result_;
};

}  // namespace

ZipReadResult ReadZipDirectoryFrom(Program& p, ByteSource& source, const std::string& dir,
                                   const std::string& name, ReadAs as) {
    return Walker(p, source, dir, name, as).Run();
}

namespace {

ZipReadResult OpenAndWalk(Program& p, const std::string& dir, const std::string& name, ReadAs as,
                          bool passUnreadable) {
    bool unreadable = false;
    const platform::ErrorPath errors =
        passUnreadable
            ? PassingError(ProgramErrorPath(p), platform::err::PERMISSION_DENIED, unreadable)
            : ProgramErrorPath(p);
    std::unique_ptr<FileSource> file;
    try {
        file = platform::RunUnderErrorPath(
            errors, [&] { return std::make_unique<FileSource>(dir + name); });
    } catch (const platform::GaveUp&) {
        ZipReadResult r;
        r.end = unreadable ? WalkEnd::Unreadable : WalkEnd::GaveUp;
        return r;
    }
    return ReadZipDirectoryFrom(p, *file, dir, name, as);
}

}  // namespace

ZipReadResult ReadZipDirectory(Program& p, const std::string& dir, const std::string& name,
                               ReadAs as) {
    return OpenAndWalk(p, dir, name, as, false);
}

ZipReadResult ReadSearchedArchive(Program& p, const std::string& dir, const std::string& name) {
    return OpenAndWalk(p, dir, name, ReadAs::Archive, true);
}
