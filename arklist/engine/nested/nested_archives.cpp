/*
 * Reads ZIP archives that are members of other ZIP archives into a search's catalog.
 * ReadNestedArchives opens the file on disk and starts the chain; ReadMembers scans the last
 * archive of the chain, picks the members that begin as ZIP, applies the limits and passes their
 * bytes to ReadInnerArchive, which records the archive and calls ReadMembers one level down. The
 * chain only borrows its sources: the ReadMembers call that pushes a level owns its bytes until it
 * has popped it. The inflated total is shared by the whole recursion, so members met earlier use
 * up what later ones may take.
 */
#include "arklist/engine/nested/nested_archives.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/search/scan_report.h"
#include "arklist/engine/zip/byte_cursor.h"
#include "arklist/engine/zip/file_source.h"
#include "arklist/engine/zip/memory_bytes.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/engine/zip/zip_scan.h"
#include "arklist/platform/runtime_error.h"

std::string NestedArchiveName(std::string_view outer, std::string_view member) {
    std::string name(outer);
    name += NEST_SEPARATOR;
    name += member;
    return name;
}

bool IsNestedArchiveName(std::string_view file) { return file.find('/') != std::string_view::npos; }

std::string OuterFileName(std::string_view file) {
    return std::string(file.substr(0, file.find(NEST_SEPARATOR)));
}

namespace {

// The whole text must be digits: "2x" leaves a rest, "-1" has a sign that an unsigned number does
// not take, and a value beyond 64 bits is an error. Each gives nullopt.
std::optional<uint64_t> NumberOf(std::string_view text) {
    uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return n;
}

}  // namespace

int NestDepthOfSetting(std::string_view text) {
    const std::optional<uint64_t> n = NumberOf(text);
    // A depth above the maximum is not capped but turns nested reading off: "4" gives 0, not 3.
    return n && *n <= NEST_DEPTH_MAX ? static_cast<int>(*n) : 0;
}

uint64_t NestMaxOfSetting(std::string_view text) {
    const std::optional<uint64_t> n = NumberOf(text);
    // The total per outer archive is a multiple of it and must not wrap.
    constexpr uint64_t kLargest = std::numeric_limits<uint64_t>::max() / NEST_TOTAL_FACTOR;
    return n && *n > 0 && *n <= kLargest ? *n : NEST_MAX_DEFAULT;
}

namespace {

constexpr size_t kChunk = 64 * 1024;

// A stored member read in place: bytes [offset, offset + length) of the
// archive that holds it, with no copy.
class WindowSource : public ByteSource {
  public:
    WindowSource(ByteSource& outer, uint64_t offset, uint64_t length)
        : outer_(outer), offset_(offset), length_(length) {}
    uint64_t Length() override { return length_; }
    size_t ReadAt(uint64_t offset, void* dest, size_t n) override {
        if (offset >= length_) return 0;
        // Without this clip a read near the end would run on into the outer archive's bytes behind
        // the member. The check above keeps the subtraction from wrapping.
        n = static_cast<size_t>(std::min<uint64_t>(n, length_ - offset));
        return outer_.ReadAt(offset_ + offset, dest, n);
    }

  private:
    // Borrowed: the archive around the member must outlive the window.
    ByteSource& outer_;
    const uint64_t offset_;
    const uint64_t length_;
};

// A short read counts as failure, so callers never use a partly filled buffer.
bool ReadWhole(ByteSource& s, uint64_t offset, char* dest, size_t n) {
    return s.ReadAt(offset, dest, n) == n;
}

// OverLimit still leaves the first `limit` bytes in the output, which the look at a member's first
// bytes relies on. Bad covers failed reads, damaged data and a stream that ends too early.
enum class Inflated : uint8_t { Done, OverLimit, Bad };

// Inflates the raw deflate data [start, start + compressed) of `s` into
// `out`, stopping as soon as `out` would hold more than `limit` bytes.
Inflated Inflate(ByteSource& s, uint64_t start, uint64_t compressed, uint64_t limit,
                 std::string& out) {
    z_stream z{};
    // Negative window bits select raw deflate, the form ZIP members have, without zlib's header
    // and checksum.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return Inflated::Bad;
    std::vector<char> in(kChunk);
    char buffer[kChunk];
    uint64_t read = 0;
    Inflated result = Inflated::Bad;
    for (;;) {
        if (z.avail_in == 0 && read < compressed) {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, compressed - read));
            const size_t got = s.ReadAt(start + read, in.data(), want);
            if (got == 0) break;
            read += got;
            z.next_in = reinterpret_cast<Bytef*>(in.data());
            z.avail_in = static_cast<uInt>(got);
        }
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const size_t made = sizeof buffer - z.avail_out;
        // Checked before appending, so `out` never exceeds `limit` and the subtraction cannot
        // wrap. Output of exactly `limit` bytes is still within it.
        if (out.size() + made > limit) {
            out.append(buffer, static_cast<size_t>(limit - out.size()));
            result = Inflated::OverLimit;
            break;
        }
        out.append(buffer, made);
        if (rc == Z_STREAM_END) {
            result = Inflated::Done;
            break;
        }
        // Z_BUF_ERROR only means that this call made no progress; more input may follow, so it is
        // not yet a failure.
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
        // No progress with all input given: the data ends before the stream.
        if (rc == Z_BUF_ERROR && z.avail_in == 0 && read == compressed) break;
    }
    inflateEnd(&z);
    return result;
}

// Both sources must be `length` bytes long, which the caller checks first. A failed read gives
// false, just as a difference does.
bool SameBytes(ByteSource& a, ByteSource& b, uint64_t length) {
    std::vector<char> x(kChunk), y(kChunk);
    for (uint64_t at = 0; at < length; at += kChunk) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kChunk, length - at));
        if (!ReadWhole(a, at, x.data(), n) || !ReadWhole(b, at, y.data(), n)) return false;
        if (std::memcmp(x.data(), y.data(), n) != 0) return false;
    }
    return true;
}

// Whether bytes begin as a ZIP archive: a local header, or the end record
// of an archive without members.
bool BeginsAsZip(std::string_view first) {
    if (first.size() < SIG_LENGTH) return false;
    ByteCursor c(first);
    const uint32_t sig = c.u32();
    return sig == SIG_LOCAL || sig == SIG_END;
}

struct MemberData {
    std::string name;
    uint16_t method;
    uint64_t dataStart;  // 0-based in the archive
    uint64_t compressed;
};

// The member of central record `record` whose data is a whole range of
// `s`, or nothing (encrypted, a method other than stored or deflated, no
// local header where the record says, data past the end).
std::optional<MemberData> DataOf(ByteSource& s, std::string_view record) {
    ByteCursor c(record);
    // The record still carries its signature, which is not part of the header read next.
    c.skip(SIG_LENGTH);
    const CentralHeader h = ReadCentralHeader(c);
    const std::string_view name = c.bytes(h.nameLength);
    const std::string_view extra = c.bytes(h.extraLength);
    if (!c.ok() || (h.flags & GPBF_ENCRYPTED) != 0) return std::nullopt;
    if (h.method != 0 && h.method != 8) return std::nullopt;
    const MemberSizes sizes = SizesOf(h, extra);
    // Fewer bytes than a signature cannot hold an archive, and a size still at the ZIP64 mark is a
    // placeholder, not a length.
    if (sizes.compressed < SIG_LENGTH || sizes.compressed == ZIP64_SIZE_MARK) return std::nullopt;
    char local[SIG_LENGTH + LOCAL_HEADER_LENGTH];
    if (!ReadWhole(s, h.localHeaderOffset, local, sizeof local)) return std::nullopt;
    ByteCursor l(std::string_view(local, sizeof local));
    if (l.u32() != SIG_LOCAL) return std::nullopt;
    const LocalHeader lh = ReadLocalHeader(l);
    // The name and extra lengths come from the local header, since its extra field may differ in
    // length from the central one. A header at 100 with a name of 9 bytes and no extra field puts
    // the data at 100 + 30 + 9 = 139.
    const uint64_t start =
        uint64_t{h.localHeaderOffset} + sizeof local + lh.nameLength + lh.extraLength;
    if (start + sizes.compressed > s.Length()) return std::nullopt;
    return MemberData{std::string(name), h.method, start, sizes.compressed};
}

// Whether two members' data overlap: [local header, its data) of each, at
// the least length the record allows, so that no sound archive is taken
// for one that overlaps.
bool EntriesOverlap(const ArchiveScan& scan) {
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    for (const ArchiveScan::Member& m : scan.members) {
        ByteCursor c(std::string_view(scan.records).substr(m.recordOffset, m.recordLength));
        c.skip(SIG_LENGTH);
        const CentralHeader h = ReadCentralHeader(c);
        // The comma operator moves the cursor past the name before the extra field is taken.
        const std::string_view extra = (c.skip(h.nameLength), c.bytes(h.extraLength));
        const uint64_t start = h.localHeaderOffset;
        ranges.emplace_back(
            start, start + SIG_LENGTH + LOCAL_HEADER_LENGTH + SizesOf(h, extra).compressed);
    }
    // Once sorted by start, comparing neighbours is enough: a range that reaches a later one also
    // reaches the next. Ranges that only touch, such as [0, 50) and [50, 90), do not overlap,
    // while two records with the same local header do.
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].first < ranges[i - 1].second) return true;
    }
    return false;
}

}  // namespace

bool NestedRead::Stopped() const { return p_.catalog.CancelRequested; }

void NestedRead::Guard(const std::string& name, const std::string& why) {
    p_.catalog.Report.Skipped(dir_ + name, false, SkipReason::Nested, why);
}

// `bytes` must already be the source of `chain.back()`, because ReadMembers takes its source from
// there. The archive is recorded before its members are searched, so an outer archive precedes its
// inner ones in the catalog.
void NestedRead::ReadInnerArchive(ByteSource& bytes, const std::string& name, int level,
                                  std::vector<NestLevel>& chain) {
    const ZipReadResult read =
        ReadZipDirectoryFrom(p_, bytes, dir_, name, ReadAs::Archive, &copyTo_);
    p_.catalog.Report.ArchiveRead(dir_ + name, read);
    // Other ends, a bad record among them, still go on to look for inner archives.
    if (read.end == WalkEnd::Cancelled || read.end == WalkEnd::CatalogFull ||
        read.end == WalkEnd::GaveUp || Stopped()) {
        return;
    }
    ReadMembers(name, level, chain);
}

void NestedRead::ReadMembers(const std::string& name, int level, std::vector<NestLevel>& chain) {
    // Bound to the source itself and not to the chain's entry, since the push_back below may move
    // the entries.
    ByteSource& source = *chain.back().source;
    const ArchiveScan scan = ScanArchive(source);
    if (EntriesOverlap(scan)) {
        Guard(name, "overlapping entries: no inner archive read");
        return;
    }
    const int depth = p_.settings.NestDepth;
    for (const ArchiveScan::Member& m : scan.members) {
        if (Stopped()) return;
        const std::optional<MemberData> member =
            DataOf(source, std::string_view(scan.records).substr(m.recordOffset, m.recordLength));
        if (!member) continue;
        char first[SIG_LENGTH];
        std::string head;
        // Only the signature is needed, so a deflated member is inflated just that far. OverLimit
        // is the usual result for a real archive here, and only Bad rules the member out.
        const bool zip = member->method == 0
                             ? ReadWhole(source, member->dataStart, first, sizeof first) &&
                                   BeginsAsZip(std::string_view(first, sizeof first))
                             : Inflate(source, member->dataStart, member->compressed, SIG_LENGTH,
                                       head) != Inflated::Bad &&
                                   BeginsAsZip(head);
        if (!zip) continue;
        const std::string inner = NestedArchiveName(name, member->name);
        // Tested after the look at the first bytes, so that only members that begin as ZIP are
        // reported as too deep. With depth 2, members of the archive at level 2 stop here.
        if (level >= depth) {
            Guard(inner, "nested deeper than NESTDEPTH " + std::to_string(depth));
            continue;
        }
        // Owns the inner archive's source for this pass of the loop; `at` and the chain hold plain
        // pointers to it.
        std::unique_ptr<ByteSource> bytes;
        NestLevel at{};
        if (member->method == 0) {
            bytes = std::make_unique<WindowSource>(source, member->dataStart, member->compressed);
            // Offsets add up to a position in the file on disk: data at 60 within an archive that
            // begins at 139 lies at 199. A stored member of an inflated archive takes over
            // `inFile` false, and its offset then means nothing.
            at = {bytes.get(), chain.back().inFile, chain.back().fileOffset + member->dataStart,
                  member->compressed};
        } else {
            const uint64_t nestMax = p_.settings.NestMax;
            // Cannot wrap while NestMax is within NestMaxOfSetting's range, as no inflation goes
            // beyond what is left. With NestMax 5000 and four archives of 4204 bytes read, 20000 -
            // 16816 = 3184 bytes remain.
            const uint64_t totalLeft = nestMax * NEST_TOTAL_FACTOR - inflated_;
            // Held at the largest value where the product would wrap to a small cap.
            const uint64_t ratioCap =
                member->compressed > std::numeric_limits<uint64_t>::max() / NEST_RATIO_MAX
                    ? std::numeric_limits<uint64_t>::max()
                    : member->compressed * NEST_RATIO_MAX;
            const uint64_t cap = std::min({nestMax, totalLeft, ratioCap});
            std::string out;
            const Inflated done = Inflate(source, member->dataStart, member->compressed, cap, out);
            if (done == Inflated::Bad) {
                Guard(inner, "deflated data damaged: not read");
                continue;
            }
            if (done == Inflated::OverLimit) {
                // When several limits are equal, the report names the ratio first, then NESTMAX,
                // then the total.
                if (cap == ratioCap) {
                    Guard(inner, "inflates beyond 1000:1: not read");
                } else if (cap == nestMax) {
                    Guard(inner,
                          "larger than NESTMAX " + std::to_string(nestMax) + " bytes: not read");
                } else {
                    Guard(inner, "the archive's inner archives inflate to more than " +
                                     std::to_string(nestMax * NEST_TOTAL_FACTOR) +
                                     " bytes: not read");
                }
                continue;
            }
            // Only archives inflated in full are charged, including one that the check below then
            // refuses.
            inflated_ += out.size();
            const uint64_t length = out.size();
            bytes = std::make_unique<MemorySource>(std::move(out));
            at = {bytes.get(), false, 0, length};
        }
        // A member whose bytes are those of an archive it lies in would be
        // read again at every level.
        const bool quine = std::any_of(chain.begin(), chain.end(), [&](const NestLevel& outer) {
            if (outer.length != at.length) return false;
            // Two ranges of the same file are told apart by position, without reading. If either
            // lies in memory, the bytes themselves are compared.
            if (outer.inFile && at.inFile) return outer.fileOffset == at.fileOffset;
            return SameBytes(*outer.source, *at.source, at.length);
        });
        if (quine) {
            Guard(inner, "contains its own archive: not read");
            continue;
        }
        // On the chain before the call, which reads from its last entry, and off again before
        // `bytes` is destroyed.
        chain.push_back(at);
        ReadInnerArchive(*bytes, inner, level + 1, chain);
        chain.pop_back();
    }
}

void ReadNestedArchives(Program& p, const std::string& dir, const std::string& name,
                        CatalogWriter& copyTo) {
    if (p.settings.NestDepth <= 0 || p.catalog.CancelRequested) return;
    NestedRead read(p, dir, copyTo);
    try {
        FileSource file(dir + name);
        // The file is level 0 and begins at offset 0, which makes the offsets of stored members
        // below it true file positions.
        std::vector<NestLevel> chain{{&file, true, 0, file.Length()}};
        read.ReadMembers(name, 0, chain);
    } catch (const platform::RuntimeError& e) {
        // The outer archive was just read whole; an error now (the file
        // went, the disk failed) leaves its inner archives unread, as the
        // report says, and the search goes on.
        p.catalog.Report.Skipped(dir + name, false, SkipReason::Nested,
                                 std::string("inner archives not read: ") + e.what());
    }
}
