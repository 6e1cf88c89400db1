/*
 * Formats catalog data for display: one tab-separated list line from an element record, and the
 * detailed fields of an element from its raw central directory and archive path records. It also
 * picks the file those raw records are read from.
 */
#include "arklist/engine/element_info.h"

#include <cstdio>

#include "arklist/engine/byte_cursor.h"
#include "arklist/engine/common.h"
#include "arklist/engine/display_text.h"
#include "arklist/engine/program.h"
#include "arklist/engine/zip_format.h"
#include "arklist/engine/zip_reader.h"

namespace {

// The field is padded with blanks and need not end in a zero, so its size sets the limit. The view
// points into the caller's record; a blank field gives an empty view.
std::string_view TrimmedField(const char (&field)[12]) {
    std::string_view s(field, sizeof field);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

// Lengths are cut to whole thousands, so 1999 shows as 1k and 999 as 0k. The unsigned cast keeps a
// length of 2^31 or more from showing as negative.
std::string ListLine(const ElementRecord& e) {
    return DisplayName(TrimmedField(e.elementName)) + '\t' + DisplayPath(TrimmedField(e.zipName)) +
           '\t' + FormatDosDate(e.fileDate) + '\t' +
           std::to_string(static_cast<uint32_t>(e.fileLength) / 1000) + 'k';
}

std::string FormatThousands(uint32_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one
        // before the 2 (six left) and the 5 (three left). i > 0 keeps one from leading 123456.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string FormatPercent(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f%%", value * 100.0);
    return buf;
}

std::string RatioText(uint32_t uncompressed, uint32_t compressed) {
    // Zero is caught here also because it is the divisor below. 1000 bytes packed to 250 give
    // "75.00%"; data that grew from 100 to 110 gives "-10.00%".
    if (uncompressed == 0 || uncompressed == compressed) return "0%";
    return FormatPercent(1.0 - static_cast<double>(compressed) / uncompressed);
}

// Both views start at a record's signature, which is skipped without being compared.
ElementInfo DecodeElementInfo(std::string_view central, std::string_view archive) {
    ByteCursor c(central);
    c.skip(SIG_LENGTH);
    const CentralHeader h = ReadCentralHeader(c);
    const bool utf8 = (h.flags & GPBF_UTF8) != 0;
    const std::string_view name = c.bytes(h.nameLength);
    // The variable parts follow the header as name, extra field, comment, so the extra field must
    // be passed over to reach the comment. The UTF-8 flag applies to both name and comment.
    c.skip(h.extraLength);
    const std::string_view comment = c.bytes(h.commentLength);

    ByteCursor a(archive);
    a.skip(SIG_LENGTH);
    const PathHeader ph = ReadPathHeader(a);
    const std::string_view dir = a.bytes(ph.dirLength);
    const std::string_view file = a.bytes(ph.nameLength);

    ElementInfo info;
    info.element = ShortenPath(DisplayName(name, utf8));
    // Directory and file name are stored apart and joined as raw bytes, before the path is made
    // displayable.
    info.zipFile = DisplayPath(std::string(dir) + std::string(file));
    info.size = FormatThousands(h.uncompressedSize);
    info.compSize = FormatThousands(h.compressedSize);
    info.percent = RatioText(h.uncompressedSize, h.compressedSize);
    info.modified = FormatDosDate(h.modDate) + "  " + FormatDosTime(h.modTime);
    info.comment = h.commentLength == 0 ? std::string("n/a") : DisplayName(comment, utf8);
    info.method = MethodName(static_cast<int16_t>(h.method));
    return info;
}

// The temporary catalog of a search goes before an open catalog file; with neither open the path
// is empty.
std::string CatalogDataPath(const Program& p) {
    if (p.TempCatalogOpen) return p.TempCatalogPath;
    if (p.CatalogFileOpen) return p.CatalogFilePath;
    return {};
}
