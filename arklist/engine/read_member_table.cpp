/*
 * Reads the central records of a catalog, or of a ZIP archive opened as one, into a member table.
 * CatalogWalk goes from signature to signature through a buffered window and hands each central
 * record, with the folder and name from the latest path record, to the callback in
 * ReadMemberTable, which decodes it and feeds the table builder. A path record must therefore
 * stand before its members. Reads run under the caller's error path; when that gives up, the
 * members gathered so far still make a table, marked as not complete.
 */
#include "arklist/engine/read_member_table.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "arklist/engine/byte_cursor.h"
#include "arklist/engine/display_text.h"
#include "arklist/engine/file_source.h"
#include "arklist/engine/member_text.h"
#include "arklist/engine/zip_format.h"
#include "arklist/platform/error_path.h"

namespace {

// The records of a catalog file, walked as the catalog read walks them: the
// path records, local headers skipped by their compressed size (a ZIP
// archive opened as a catalog), central records, and the end record, which
// ends the walk; anything else ends it too.
class CatalogWalk {
  public:
    CatalogWalk(ByteSource& source, const platform::ErrorPath& errors)
        : source_(source), errors_(errors) {
        // Can throw GaveUp, so the walk has to be constructed inside the caller's try block.
        length_ = platform::RunUnderErrorPath(errors_, [&] { return source_.Length(); });
    }

    // Calls member(pos, header, record, archiveDir, archiveName) for every
    // central record, pos its 1-based position; true when the walk reached
    // the end record or the end of the data.
    template <class Member>
    bool Walk(Member&& member) {
        // A single byte left after the last record counts as the end of the data; two bytes or
        // more must begin with a whole signature, or the walk returns false.
        while (pos_ + 1 < length_) {
            const auto sig = Whole(pos_, SIG_LENGTH);
            if (!sig) return false;
            ByteCursor s(*sig);
            switch (s.u32()) {
                case SIG_CENTRAL: {
                    const auto head = Whole(pos_ + SIG_LENGTH, CENTRAL_HEADER_LENGTH);
                    if (!head) return false;
                    ByteCursor c(*head);
                    const CentralHeader h = ReadCentralHeader(c);
                    const size_t fixed = SIG_LENGTH + CENTRAL_HEADER_LENGTH;
                    // The lengths had to be decoded first to know how much to ask for. This call
                    // may refill the buffer, so `head` must not be used after it; the numbers in h
                    // stay good.
                    const auto record = Whole(pos_, fixed + h.variableLength());
                    if (!record) return false;
                    // The view of the variable part points into the buffer and holds only during
                    // the call; member must copy what it keeps.
                    member(pos_ + 1, h, record->substr(fixed), dir_, name_);
                    pos_ += record->size();
                    break;
                }
                case SIG_LOCAL: {
                    const auto body = Whole(pos_ + SIG_LENGTH, LOCAL_HEADER_LENGTH);
                    if (!body) return false;
                    ByteCursor c(*body);
                    const LocalHeader h = ReadLocalHeader(c);
                    // The sum starts from the 64-bit pos_, so a large compressed size does not
                    // wrap. The contents are skipped without being read.
                    const uint64_t next = pos_ + SIG_LENGTH + LOCAL_HEADER_LENGTH +
                                          h.compressedSize + h.nameLength + h.extraLength;
                    if (next > length_) return false;
                    pos_ = next;
                    break;
                }
                case SIG_ARCHIVE:
                case SIG_STARTDIR: {
                    const auto head = Whole(pos_ + SIG_LENGTH, PATH_HEADER_LENGTH);
                    if (!head) return false;
                    ByteCursor c(*head);
                    const PathHeader h = ReadPathHeader(c);
                    const uint64_t at = pos_ + SIG_LENGTH + PATH_HEADER_LENGTH;
                    const auto texts = Whole(at, size_t{h.dirLength} + h.nameLength);
                    if (!texts) return false;
                    // Copied, because the next refill overwrites the buffer while these texts
                    // serve all members up to the next path record.
                    dir_ = std::string(texts->substr(0, h.dirLength));
                    name_ = std::string(texts->substr(h.dirLength));
                    pos_ = at + texts->size();
                    break;
                }
                case SIG_END:
                    // An end record cut short gives false. Whatever follows a whole one is not
                    // looked at.
                    return Whole(pos_ + SIG_LENGTH, END_RECORD_LENGTH).has_value();
                default:
                    return false;
            }
        }
        return true;
    }

  private:
    static constexpr size_t kWindow = 1 << 20;

    // Exactly n bytes at `offset`, or nothing when the data ends before.
    std::optional<std::string_view> Whole(uint64_t offset, size_t n) {
        if (offset + n > length_) return std::nullopt;
        // A piece that crosses the edge of the window is read again from its own start: with
        // 1048576 bytes held from 0, 46 bytes at 1048560 start a new window at 1048560. Each
        // refill makes earlier views invalid.
        if (offset < start_ || offset + n > start_ + filled_) {
            // At least n, even for a record larger than the window, and at most what is left,
            // which the check above has shown to be n or more.
            const size_t want =
                static_cast<size_t>(std::min<uint64_t>(std::max(n, kWindow), length_ - offset));
            // Only grows, so its size can exceed filled_; the valid bytes are counted by filled_
            // alone.
            buffer_.resize(std::max(buffer_.size(), want));
            start_ = offset;
            filled_ = platform::RunUnderErrorPath(
                errors_, [&] { return source_.ReadAt(offset, buffer_.data(), want); });
            // A file cut while it is read ends where the read came back short.
            if (filled_ < want) length_ = offset + filled_;
            if (n > filled_) return std::nullopt;
        }
        return std::string_view(buffer_.data() + (offset - start_), n);
    }

    ByteSource& source_;
    const platform::ErrorPath& errors_;
    uint64_t length_ = 0;
    // The 0-based start of the next record, moved on only when the current one was found whole.
    uint64_t pos_ = 0;
    std::vector<char> buffer_;
    uint64_t start_ = 0;
    size_t filled_ = 0;
    // Both stay empty until the first path record, as in a plain ZIP archive.
    std::string dir_, name_;
};

}  // namespace

MemberTableRead ReadMemberTable(ByteSource& catalog, const MemberTableReading& how,
                                const platform::ErrorPath& errors) {
    MemberTableBuilder builder(how.keepStoredNames);
    MemberTableRead read;
    // The archive of the members that follow, added to the table at its
    // first member.
    std::string archiveDir, archiveName;
    // Empty until the first member. Comparing names alone would not do: in a plain ZIP archive
    // both are empty from the start, and no archive would be added.
    std::optional<uint32_t> archive;
    try {
        CatalogWalk walk(catalog, errors);
        read.complete = walk.Walk([&](uint64_t pos, const CentralHeader& h,
                                      std::string_view variable, const std::string& dir,
                                      const std::string& name) {
            if (!archive || dir != archiveDir || name != archiveName) {
                archiveDir = dir;
                archiveName = name;
                const std::string path = dir + name;
                archive = builder.AddArchive(DisplayPath(path), path);
            }
            // The name, extra field and comment follow each other without separators, so they must
            // be taken in this order.
            ByteCursor c(variable);
            const std::string_view stored = c.bytes(h.nameLength);
            const std::string_view extra = c.bytes(h.extraLength);
            const std::string_view comment = c.bytes(h.commentLength);
            const CentralExtra fields = ReadCentralExtra(h, extra);
            MemberFields f;
            // Taken from the decoded extra field and not from h, since a ZIP64 record keeps its
            // large sizes there.
            f.size = fields.sizes.uncompressed;
            f.compressedSize = fields.sizes.compressed;
            f.crc32 = h.crc32;
            f.method = h.method;
            f.flags = h.flags;
            f.dosDate = h.modDate;
            f.dosTime = h.modTime;
            f.catalogPos = pos;
            builder.AddMember(
                *archive, ShownMemberName(h, stored, fields, how.page), f,
                comment.empty() ? std::string() : ShownMemberComment(h, comment, fields, how.page),
                stored);
        });
    } catch (const platform::GaveUp&) {
        read.complete = false;
    }
    // Outside the try block, so that it also runs after GaveUp.
    read.table = builder.Build(how.threads);
    return read;
}

MemberTableRead ReadMemberTableOf(const std::string& path, const MemberTableReading& how,
                                  const platform::ErrorPath& errors) {
    std::unique_ptr<FileSource> file;
    try {
        platform::RunUnderErrorPath(errors, [&] { file = std::make_unique<FileSource>(path); });
    } catch (const platform::GaveUp&) {
        // A catalog that could not be opened gives an empty table that is not complete, and no
        // exception reaches the caller.
        return {MemberTable(), false};
    }
    return ReadMemberTable(*file, how, errors);
}
