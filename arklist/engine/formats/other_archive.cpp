#include "arklist/engine/formats/other_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "arklist/engine/catalog/event_poll.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/zip/file_source.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_scan.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/text_decode.h"

namespace {

constexpr uint16_t VERSION_MADE_BY_UNIX = (3 << 8) | 20;
constexpr uint16_t VERSION_NEEDED = 20;
constexpr uint16_t VERSION_NEEDED_ZIP64 = 45;
constexpr uint16_t DOS_DATE_1980 = (1 << 5) | 1;  // 1980-01-01, the first day a stamp holds
constexpr size_t READ_BLOCK = 64 * 1024;
constexpr size_t MAX_NAME = 0xFFFF;

bool Compressed(OtherFormat format) {
    switch (format) {
        case OtherFormat::TarGz:
        case OtherFormat::TarBz2:
        case OtherFormat::TarXz:
        case OtherFormat::TarZst:
            return true;
        default:
            return false;
    }
}

void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

void Put64(std::string& out, uint64_t v) {
    Put32(out, static_cast<uint32_t>(v & 0xFFFFFFFF));
    Put32(out, static_cast<uint32_t>(v >> 32));
}

// The local time as a DOS date and time; a time before 1980 or after 2107
// holds the nearest day a stamp can hold.
void DosStampOf(const OtherMember& m, uint16_t& date, uint16_t& time) {
    date = DOS_DATE_1980;
    time = 0;
    if (!m.hasTime) return;
    const std::time_t t = static_cast<std::time_t>(m.mtime);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) return;
    const int year = tm.tm_year + 1900;
    if (year < 1980) return;
    if (year > 2107) {
        date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// A RAR variable-length number: 7 bits a byte, the high bit for more.
uint64_t RarNumber(std::string_view bytes, size_t& at) {
    uint64_t value = 0;
    for (int shift = 0; at < bytes.size() && shift < 64; shift += 7) {
        const auto byte = static_cast<uint8_t>(bytes[at++]);
        value |= uint64_t{byte & 0x7FU} << shift;
        if ((byte & 0x80U) == 0) break;
    }
    return value;
}

// Whether the main header of a RAR archive marks it as a volume after the
// first of a set. libarchive lists such a volume's members as if they were
// whole, from where the first volume left off; the first volume already
// lists them. Only the main header's flags are looked at: RAR 1.5 to 4
// (volume bit 0x0001 without the first-volume bit 0x0100) and RAR 5 (a
// volume with a volume number, which only later volumes carry).
bool LaterRarVolume(ByteSource& source) {
    std::string head(64, '\0');
    head.resize(source.ReadAt(0, head.data(), head.size()));
    const std::string_view h = head;
    using namespace std::string_view_literals;
    if (h.starts_with("Rar!\x1A\x07\x00"sv) && h.size() >= 7 + 5 && h[7 + 2] == 0x73) {
        const auto flags = static_cast<uint16_t>(static_cast<uint8_t>(h[7 + 3]) |
                                                 (static_cast<uint8_t>(h[7 + 4]) << 8));
        return (flags & 0x0001) != 0 && (flags & 0x0100) == 0;
    }
    if (h.starts_with("Rar!\x1A\x07\x01\x00"sv)) {
        size_t at = 8 + 4;                        // the header's CRC-32
        RarNumber(h, at);                         // the header's size
        if (RarNumber(h, at) != 1) return false;  // not the main header
        const uint64_t headerFlags = RarNumber(h, at);
        if (headerFlags & 0x0001) RarNumber(h, at);  // the extra area's size
        if (headerFlags & 0x0002) RarNumber(h, at);  // the data's size
        const uint64_t archiveFlags = RarNumber(h, at);
        return (archiveFlags & 0x0001) != 0 && (archiveFlags & 0x0002) != 0;
    }
    return false;
}

// libarchive's callbacks on a ByteSource, with the program's yield and stop
// at every read while a compressed tar is decompressed.
struct Reader {
    ByteSource& source;
    Program* p = nullptr;  // set while the stop is honoured at every read
    uint64_t position = 0;
    uint64_t length = 0;
    std::vector<char> buffer = std::vector<char>(READ_BLOCK);
    bool stopped = false;
    int percent = -1;

    static la_ssize_t Read(struct archive* a, void* self, const void** data) {
        auto& r = *static_cast<Reader*>(self);
        if (r.p != nullptr) {
            PollEvents(*r.p);
            if (r.p->catalog.CancelRequested) {
                r.stopped = true;
                archive_set_error(a, EIO, "stopped");
                return -1;
            }
            const int percent = r.length == 0 ? 100 : static_cast<int>(r.position * 100 / r.length);
            if (percent != r.percent) {
                r.percent = percent;
                r.p->services.frontend->SetProgressBar(percent);
            }
        }
        size_t n = 0;
        try {
            n = r.source.ReadAt(r.position, r.buffer.data(), r.buffer.size());
        } catch (const std::exception& e) {
            archive_set_error(a, EIO, "%s", e.what());
            return -1;
        }
        r.position += n;
        *data = r.buffer.data();
        return static_cast<la_ssize_t>(n);
    }

    static la_int64_t Skip(struct archive*, void* self, la_int64_t request) {
        auto& r = *static_cast<Reader*>(self);
        if (request <= 0) return 0;
        const uint64_t left = r.length > r.position ? r.length - r.position : 0;
        const uint64_t step = std::min<uint64_t>(static_cast<uint64_t>(request), left);
        r.position += step;
        return static_cast<la_int64_t>(step);
    }

    static la_int64_t Seek(struct archive*, void* self, la_int64_t offset, int whence) {
        auto& r = *static_cast<Reader*>(self);
        int64_t base = 0;
        if (whence == SEEK_CUR) base = static_cast<int64_t>(r.position);
        if (whence == SEEK_END) base = static_cast<int64_t>(r.length);
        const int64_t to = base + offset;
        if (to < 0) return ARCHIVE_FATAL;
        r.position = static_cast<uint64_t>(to);
        return to;
    }
};

// libarchive turns the names a format keeps in UTF-16 (7z, RAR 5, ISO 9660
// Joliet, CAB) into the charset of the thread's locale, and gives none for a
// name that charset cannot hold: under the C locale, every name beyond
// ASCII. While a list is read the thread's locale is UTF-8, which holds them
// all; bytes of a format that keeps bytes (tar, cpio) pass as they are.
class Utf8Names {
  public:
    Utf8Names() {
        static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (utf8 != static_cast<locale_t>(0)) previous_ = uselocale(utf8);
    }
    ~Utf8Names() {
        if (previous_ != static_cast<locale_t>(0)) uselocale(previous_);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

  private:
    locale_t previous_ = static_cast<locale_t>(0);
};

struct ArchiveDeleter {
    void operator()(struct archive* a) const { archive_read_free(a); }
};

void SupportFormat(struct archive* a, OtherFormat format) {
    switch (format) {
        case OtherFormat::SevenZip:
            archive_read_support_format_7zip(a);
            return;
        case OtherFormat::Rar:
            archive_read_support_format_rar(a);
            archive_read_support_format_rar5(a);
            return;
        case OtherFormat::Tar:
        case OtherFormat::TarGz:
        case OtherFormat::TarBz2:
        case OtherFormat::TarXz:
        case OtherFormat::TarZst:
            archive_read_support_format_tar(a);
            archive_read_support_format_gnutar(a);
            break;
        case OtherFormat::Iso9660:
            archive_read_support_format_iso9660(a);
            return;
        case OtherFormat::Cab:
            archive_read_support_format_cab(a);
            return;
        case OtherFormat::Lha:
            archive_read_support_format_lha(a);
            return;
        case OtherFormat::Cpio:
            archive_read_support_format_cpio(a);
            return;
        case OtherFormat::Xar:
            archive_read_support_format_xar(a);
            return;
    }
    if (format == OtherFormat::TarGz) archive_read_support_filter_gzip(a);
    if (format == OtherFormat::TarBz2) archive_read_support_filter_bzip2(a);
    if (format == OtherFormat::TarXz) archive_read_support_filter_xz(a);
    if (format == OtherFormat::TarZst) archive_read_support_filter_zstd(a);
}

OtherMember MemberOf(struct archive_entry* entry) {
    OtherMember m;
    // Under the UTF-8 locale the name is UTF-8 wherever the format says what
    // its names are, and the stored bytes where it does not.
    const char* name = archive_entry_pathname(entry);
    if (name != nullptr) m.name = name;
    if (archive_entry_filetype(entry) == AE_IFDIR && (m.name.empty() || m.name.back() != '/')) {
        m.name += '/';
    }
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) {
        m.size = static_cast<uint64_t>(archive_entry_size(entry));
    }
    m.hasTime = archive_entry_mtime_is_set(entry) != 0;
    if (m.hasTime) m.mtime = archive_entry_mtime(entry);
    m.encrypted = archive_entry_is_encrypted(entry) != 0;
    m.mode = static_cast<uint32_t>(archive_entry_mode(entry));
    return m;
}

std::string ErrorText(struct archive* a) {
    const char* text = archive_error_string(a);
    return text != nullptr && *text != '\0' ? text : "an error libarchive does not name";
}

// One member's record and what the commit needs of it.
void AddMember(ArchiveScan& scan, const OtherMember& m, OtherFormat format, la_int64_t position) {
    const std::string record = OtherCentralRecord(m, format);
    ArchiveScan::Member member{};
    member.recordOffset = scan.records.size();
    member.recordLength = static_cast<uint32_t>(record.size());
    member.offset = static_cast<uint64_t>(std::max<la_int64_t>(0, position));
    uint16_t time = 0;
    DosStampOf(m, member.fileDate, time);
    member.uncompressedSize = m.size;
    scan.members.push_back(member);
    scan.records += record;
}

// The list of the archive: its members' records in a scan, as the read
// ahead makes one of a ZIP archive, so that CommitArchiveScan gives the
// elements, the copies and the yields. `detail` is set when libarchive
// could not go on.
ArchiveScan ListArchive(Reader& reader, OtherFormat format, std::string& detail) {
    ArchiveScan scan;
    scan.length = reader.length;
    if (reader.length == 0) return scan;
    const Utf8Names names;
    if (format == OtherFormat::Rar && LaterRarVolume(reader.source)) {
        detail = "a later volume of a multi-part set; its members are listed with the first";
        return scan;
    }
    std::unique_ptr<struct archive, ArchiveDeleter> a(archive_read_new());
    SupportFormat(a.get(), format);
    archive_read_set_callback_data(a.get(), &reader);
    archive_read_set_read_callback(a.get(), &Reader::Read);
    // The data is passed by seeking, never read, where the format allows.
    archive_read_set_skip_callback(a.get(), &Reader::Skip);
    archive_read_set_seek_callback(a.get(), &Reader::Seek);
    if (archive_read_open1(a.get()) != ARCHIVE_OK) {
        detail = ErrorText(a.get());
        return scan;
    }
    struct archive_entry* entry = nullptr;
    while (true) {
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) {
            scan.ended = true;
            scan.endKind = ScanStep::Kind::End;
            scan.endOffset = reader.position;
            return scan;
        }
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            detail = ErrorText(a.get());
            return scan;
        }
        const OtherMember m = MemberOf(entry);
        // The root of an image stands for no member a user put there.
        if (m.name != "./") AddMember(scan, m, format, archive_read_header_position(a.get()));
        if (archive_read_data_skip(a.get()) != ARCHIVE_OK) {
            detail = ErrorText(a.get());
            return scan;
        }
    }
}

}  // namespace

uint16_t OtherMethod(OtherFormat format) {
    switch (format) {
        case OtherFormat::Tar:
        case OtherFormat::Iso9660:
        case OtherFormat::Cpio:
            return 0;
        case OtherFormat::TarGz:
            return 8;
        case OtherFormat::TarBz2:
            return 12;
        case OtherFormat::TarXz:
            return 95;
        case OtherFormat::TarZst:
            return 93;
        default:
            return METHOD_NOT_KNOWN;
    }
}

std::string OtherCentralRecord(const OtherMember& m, OtherFormat format) {
    const std::string_view name = std::string_view(m.name).substr(0, MAX_NAME);
    const bool stored = OtherMethod(format) == 0;
    const uint64_t compressed = stored ? m.size : 0;
    const bool zip64 = m.size >= ZIP64_SIZE_MARK || compressed >= ZIP64_SIZE_MARK;
    std::string extra;
    if (zip64) {
        Put16(extra, EXTRA_ZIP64);
        Put16(extra, 16);
        Put64(extra, m.size);
        Put64(extra, compressed);
    }
    const std::string_view formatName = OtherFormatName(format);
    Put16(extra, EXTRA_CONTAINER);
    Put16(extra, static_cast<uint16_t>(3 + formatName.size()));
    extra += static_cast<char>(CONTAINER_FIELD_VERSION);
    extra += static_cast<char>(CONTAINER_CRC_UNKNOWN | (stored ? 0 : CONTAINER_COMPRESSED_UNKNOWN));
    extra += static_cast<char>(formatName.size());
    extra += formatName;

    uint16_t date = 0;
    uint16_t time = 0;
    DosStampOf(m, date, time);
    std::string out;
    Put32(out, SIG_CENTRAL);
    Put16(out, VERSION_MADE_BY_UNIX);
    Put16(out, zip64 ? VERSION_NEEDED_ZIP64 : VERSION_NEEDED);
    // Bytes that are no UTF-8 (a tar of DOS days) go without the flag, for
    // the code page setting to read as a ZIP member's would.
    const uint16_t utf8 = platform::IsValidUtf8(name) ? GPBF_UTF8 : 0;
    Put16(out, static_cast<uint16_t>(utf8 | (m.encrypted ? GPBF_ENCRYPTED : 0)));
    Put16(out, OtherMethod(format));
    Put16(out, time);
    Put16(out, date);
    Put32(out, 0);
    Put32(out, zip64 ? ZIP64_SIZE_MARK : static_cast<uint32_t>(compressed));
    Put32(out, zip64 ? ZIP64_SIZE_MARK : static_cast<uint32_t>(m.size));
    Put16(out, static_cast<uint16_t>(name.size()));
    Put16(out, static_cast<uint16_t>(extra.size()));
    Put16(out, 0);  // comment
    Put16(out, 0);  // disk number
    Put16(out, 0);  // internal attributes
    Put32(out, m.mode << 16);
    Put32(out, 0);  // no local header stands for it
    out += name;
    out += extra;
    return out;
}

ZipReadResult ReadOtherArchiveFrom(Program& p, ByteSource& source, const std::string& dir,
                                   const std::string& name, OtherFormat format,
                                   CatalogWriter& copyTo) {
    Reader reader{source};
    std::string detail;
    ArchiveScan scan;
    try {
        reader.length = source.Length();
        if (Compressed(format)) reader.p = &p;
        scan = ListArchive(reader, format, detail);
    } catch (const std::exception& e) {
        detail = e.what();
    }
    // The search goes on under the bar that shows only that it runs.
    if (reader.percent >= 0) p.services.frontend->SetProgressBar(PROGRESS_BUSY);
    scan.length = reader.length;
    ZipReadResult result = CommitArchiveScan(p, scan, dir, name, copyTo);
    if (reader.stopped) {
        result.end = WalkEnd::Cancelled;
    } else if (!detail.empty() && result.end == WalkEnd::EndOfFile) {
        result.end = WalkEnd::BadRecord;
        result.defect = ScanDefect::NotReadable;
        result.detail = std::string(OtherFormatName(format)) + ": " + detail;
    }
    return result;
}

ZipReadResult ReadOtherArchive(Program& p, const std::string& dir, const std::string& name,
                               OtherFormat format, CatalogWriter& copyTo) {
    return OpenAndRead(p, dir + name, true, [&](ByteSource& file) {
        return ReadOtherArchiveFrom(p, file, dir, name, format, copyTo);
    });
}

std::optional<OtherFormat> SniffOtherFormat(std::string_view head) {
    auto at = [&](size_t offset, std::string_view magic) {
        return head.size() >= offset + magic.size() && head.substr(offset, magic.size()) == magic;
    };
    using namespace std::string_view_literals;
    if (at(0, "7z\xBC\xAF\x27\x1C"sv)) return OtherFormat::SevenZip;
    if (at(0, "Rar!\x1A\x07"sv)) return OtherFormat::Rar;
    if (at(0, "xar!"sv)) return OtherFormat::Xar;
    if (at(0, "MSCF\0\0\0\0"sv)) return OtherFormat::Cab;
    if (at(0, "\x1F\x8B"sv)) return OtherFormat::TarGz;
    if (at(0, "BZh"sv)) return OtherFormat::TarBz2;
    if (at(0,
           "\xFD"
           "7zXZ\0"sv))
        return OtherFormat::TarXz;
    if (at(0, "\x28\xB5\x2F\xFD"sv)) return OtherFormat::TarZst;
    if (at(257, "ustar"sv)) return OtherFormat::Tar;
    if (at(0, "070701"sv) || at(0, "070702"sv) || at(0, "070707"sv) || at(0, "\xC7\x71"sv)) {
        return OtherFormat::Cpio;
    }
    if (at(2, "-lh"sv) && at(6, "-"sv)) return OtherFormat::Lha;
    if (at(32769, "CD001"sv)) return OtherFormat::Iso9660;
    return std::nullopt;
}
