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

    // Up to n bytes at `offset`, fewer only at the end of the source. The
    // view is valid until the next call.
    std::string_view Get(uint64_t offset, size_t n) {
        if (offset >= length_) return {};
        n = static_cast<size_t>(std::min<uint64_t>(n, length_ - offset));
        if (offset < start_ || offset + n > start_ + filled_) Fill(offset, n);
        return {buffer_.data() + (offset - start_), std::min(n, filled_)};
    }

  private:
    static constexpr size_t kWindow = 64 * 1024;

    void Fill(uint64_t offset, size_t n) {
        const size_t want =
            static_cast<size_t>(std::min<uint64_t>(std::max(n, kWindow), length_ - offset));
        if (buffer_.size() < want) buffer_.resize(want);
        start_ = offset;
        filled_ = 0;
        filled_ = platform::RunUnderErrorPath(
            errors_, [&] { return source_.ReadAt(offset, buffer_.data(), want); });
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
    Walker(Program& p, ByteSource& source, const std::string& dir, const std::string& name)
        : p_(p),
          errors_(ProgramErrorPath(p)),
          source_(source),
          fileDir_(dir),
          fileName_(name),
          search_(p.NewSearch) {}

    ZipReadResult Run() {
        try {
            length_ = platform::RunUnderErrorPath(errors_, [&] { return source_.Length(); });
            in_.emplace(errors_, source_, length_);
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
        archivePos_ = static_cast<int32_t>(p_.TempCatalogFile->NextPosition());
        platform::RunUnderErrorPath(errors_, [&] { p_.TempCatalogFile->Append(record); });
    }

    void Walk() {
        result_.end = WalkEnd::EndOfFile;
        // Positions here are 0-based; the walk goes on while the 1-based
        // position of the next record is below the file length.
        while (pos_ + 1 < length_) {
            p_.events->DoEvents();
            if (p_.CancelRequested) {
                result_.end = WalkEnd::Cancelled;
                return;
            }
            if (!Step()) return;
        }
    }

    // Handles the record at pos_; false when the walk ends.
    bool Step() {
        const std::string_view sigBytes = in_->Get(pos_, SIG_LENGTH);
        if (sigBytes.size() < SIG_LENGTH) return Unfollowable(sigBytes);
        const uint32_t sig = Le32(sigBytes);
        switch (sig) {
            case SIG_LOCAL:
                return Local(sigBytes);
            case SIG_CENTRAL:
                return Central(sigBytes);
            case SIG_END: {
                if (in_->Get(pos_ + SIG_LENGTH, END_RECORD_LENGTH).size() < END_RECORD_LENGTH) {
                    return Unfollowable(sigBytes);
                }
                result_.end = WalkEnd::EndRecord;
                return false;
            }
            case SIG_END64:
                // Follows the central directory of a ZIP64 archive; the
                // walk is complete there as at the end record.
                if (!search_) return Unfollowable(sigBytes);
                result_.end = WalkEnd::EndRecord;
                return false;
            case SIG_ARCHIVE:
            case SIG_STARTDIR:
                // Catalog records mean nothing inside an archive, and taking
                // one there would point the elements' archivePos into the
                // archive instead of the catalog file.
                if (search_) return Unfollowable(sigBytes);
                return PathRecord(sigBytes, sig);
            default:
                return Unfollowable(sigBytes);
        }
    }

    bool Local(std::string_view sigBytes) {
        const std::string_view body = in_->Get(pos_ + SIG_LENGTH, LOCAL_HEADER_LENGTH);
        if (body.size() < LOCAL_HEADER_LENGTH) return Unfollowable(sigBytes);
        ByteCursor c(body);
        const LocalHeader h = ReadLocalHeader(c);
        const uint64_t next = pos_ + SIG_LENGTH + LOCAL_HEADER_LENGTH + h.compressedSize +
                              h.nameLength + h.extraLength;
        if (next > length_) return Unfollowable(sigBytes);
        pos_ = next;
        return true;
    }

    bool Central(std::string_view sigBytes) {
        const size_t fixed = SIG_LENGTH + CENTRAL_HEADER_LENGTH;
        std::string_view record = in_->Get(pos_, fixed);
        if (record.size() < fixed) return Unfollowable(sigBytes);
        ByteCursor c(record.substr(SIG_LENGTH));
        const CentralHeader h = ReadCentralHeader(c);
        const size_t total = fixed + h.variableLength();
        if (pos_ + total > length_) return Unfollowable(sigBytes);
        // The name is taken by its length field, zero bytes and all.
        record = in_->Get(pos_, total);
        const std::string_view storedName = record.substr(fixed, h.nameLength);

        ElementRecord& e = p_.zr;
        FillText(e.elementName, FileNameOf(storedName));
        FillText(e.zipName, currentName_);
        e.fileDate = h.modDate;
        // A ZIP64 size beyond 32 bits keeps the largest value the record holds.
        const MemberSizes sizes = SizesOf(h, record.substr(fixed + h.nameLength, h.extraLength));
        e.fileLength = static_cast<int32_t>(std::min<uint64_t>(sizes.uncompressed, UINT32_MAX));
        e.centralPos = static_cast<int32_t>(pos_ + 1);
        e.archivePos = archivePos_;
        if (search_) {
            e.centralPos = static_cast<int32_t>(p_.TempCatalogFile->NextPosition());
            // The view may not outlive a refill, and Append does none.
            platform::RunUnderErrorPath(errors_, [&] { p_.TempCatalogFile->Append(record); });
        }
        CatalogInsert(p_, e);
        ++result_.elements;
        centralSeen_ = true;
        p_.frontend->SetRecordCountText(std::to_string(p_.zrMBA.count));
        pos_ += total;
        return true;
    }

    bool PathRecord(std::string_view sigBytes, uint32_t sig) {
        const std::string_view head = in_->Get(pos_ + SIG_LENGTH, PATH_HEADER_LENGTH);
        if (head.size() < PATH_HEADER_LENGTH) return Unfollowable(sigBytes);
        ByteCursor c(head);
        const PathHeader h = ReadPathHeader(c);
        const size_t fixed = SIG_LENGTH + PATH_HEADER_LENGTH;
        const size_t total = fixed + h.dirLength + h.nameLength;
        if (pos_ + total > length_) return Unfollowable(sigBytes);
        const std::string_view texts = in_->Get(pos_ + fixed, total - fixed);
        currentDir_ = std::string(texts.substr(0, h.dirLength));
        currentName_ = std::string(texts.substr(h.dirLength));
        if (sig == SIG_ARCHIVE) {
            p_.frontend->SetProgressText("File: " + currentDir_ + currentName_);
        } else {
            p_.StartDir = currentDir_;
            p_.frontend->SetStartingDirText(currentDir_);
            p_.frontend->WriteSetting("STARTDIR", currentDir_);
        }
        archivePos_ = static_cast<int32_t>(pos_ + 1);
        pos_ += total;
        return true;
    }

    // A record the walk cannot follow. During a search, before any central
    // record, the central directory named by the end record may still give
    // the members; otherwise the walk ends with the two messages.
    bool Unfollowable(std::string_view sigBytes) {
        if (search_ && !centralSeen_ && !fallbackTried_) {
            fallbackTried_ = true;
            if (const std::optional<uint64_t> cd = FindCentralDirectory()) {
                pos_ = *cd;
                result_.fromCentralDirectory = true;
                return true;
            }
        }
        p_.boxes->MsgBox("Invalid Record format for: " + fileDir_ + fileName_,
                         platform::mb::ICONEXCLAMATION, p_.AppTitle);
        std::string numbers;
        for (size_t i = 0; i < SIG_LENGTH; ++i) {
            const unsigned byte = i < sigBytes.size() ? static_cast<uint8_t>(sigBytes[i]) : 0;
            numbers += " " + std::to_string(byte);
        }
        numbers += " " + std::to_string(pos_ + 1);
        p_.boxes->MsgBox(numbers, platform::mb::OK, "");
        result_.end = WalkEnd::BadRecord;
        return false;
    }

    // The 0-based offset of the first central record (or of the end record
    // of an archive without members), when the end record found from the end
    // of the file names one inside the file.
    std::optional<uint64_t> FindCentralDirectory() {
        const size_t endFixed = SIG_LENGTH + END_RECORD_LENGTH;
        if (length_ < endFixed) return std::nullopt;
        const uint64_t lowest = length_ > endFixed + 0xFFFF ? length_ - endFixed - 0xFFFF : 0;
        const std::string tail(in_->Get(lowest, static_cast<size_t>(length_ - lowest)));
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
        if (maybe64 && endPos >= locatorFixed) {
            const std::string_view loc = in_->Get(endPos - locatorFixed, locatorFixed);
            if (loc.size() == locatorFixed && Le32(loc) == SIG_END64_LOCATOR) {
                ByteCursor lc(loc.substr(SIG_LENGTH));
                const End64Locator locator = ReadEnd64Locator(lc);
                const uint64_t fixed64 = SIG_LENGTH + END64_RECORD_LENGTH;
                // A stub before the archive moves the ZIP64 end record too;
                // then it stands right before the locator.
                for (uint64_t at : {locator.end64Offset, endPos - locatorFixed - fixed64}) {
                    if (at > length_ || length_ - at < fixed64) continue;
                    const std::string_view rec = in_->Get(at, static_cast<size_t>(fixed64));
                    if (Le32(rec) != SIG_END64) continue;
                    ByteCursor ec(rec.substr(SIG_LENGTH));
                    const End64Record end64 = ReadEnd64Record(ec);
                    offset = end64.centralOffset;
                    size = end64.centralSize;
                    entries = end64.totalEntries;
                    directoryEnd = at;
                    break;
                }
            }
        }
        if (entries == 0 && size == 0) return endPos;
        // The offset as recorded, then as it is when data was put before
        // the archive without the offsets being changed.
        for (uint64_t at : {offset, directoryEnd >= size ? directoryEnd - size : offset}) {
            if (at < length_ && Le32(in_->Get(at, SIG_LENGTH)) == SIG_CENTRAL) return at;
        }
        return std::nullopt;
    }

    Program& p_;
    const platform::ErrorPath errors_;
    ByteSource& source_;
    uint64_t length_ = 0;
    std::optional<BufferedReader> in_;
    const std::string& fileDir_;
    const std::string& fileName_;
    const bool search_;

    uint64_t pos_ = 0;
    std::string currentDir_;
    std::string currentName_;
    int32_t archivePos_ = 0;
    bool centralSeen_ = false;
    bool fallbackTried_ = false;
    ZipReadResult result_;
};

}  // namespace

ZipReadResult ReadZipDirectoryFrom(Program& p, ByteSource& source, const std::string& dir,
                                   const std::string& name) {
    return Walker(p, source, dir, name).Run();
}

namespace {

ZipReadResult OpenAndWalk(Program& p, const std::string& dir, const std::string& name,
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
    return ReadZipDirectoryFrom(p, *file, dir, name);
}

}  // namespace

ZipReadResult ReadZipDirectory(Program& p, const std::string& dir, const std::string& name) {
    return OpenAndWalk(p, dir, name, false);
}

ZipReadResult ReadSearchedArchive(Program& p, const std::string& dir, const std::string& name) {
    return OpenAndWalk(p, dir, name, true);
}
