// Walks arbitrary bytes with ReadZipDirectory's record walker three times:
// as a search reads an archive (into a catalog store sorted by name), as the
// program reads a catalog file (unsorted), and as a search reads an archive
// that another program truncates while it is read. The store is the real
// memory block array. After each walk every element's list line and
// information pane values are made from the catalog data, as the window and
// arklist-cli list --info make them. The Program is wired by the test kit,
// with every export of the library bound as the program binds them.
//
// Every message box is answered OK; the walk must end without a crash, a
// hang or a sanitizer report, every element a search makes must point at a
// whole copied central record, and every name and comment shown must be
// well-formed UTF-8. Each search is made a second time from a scan of the
// whole archive made first, as the search's reading threads make it, and
// must give the same catalog, elements, messages and result; the members
// read of the catalog walk's bytes must be its elements.
//
// The truncation is steered by the input's last three bytes: the two last
// give the share of the input left after the cut (0 to 65535/65536), the one
// before them after which read (1 to 4) it comes. The details of the catalog
// walk are read from a source truncated the same way. The byte before those
// three chooses the code page the names are read in (the element names
// derived from the stored names, MemberFileNameOf) and shown in.
//
// The same bytes, cut the same way, are then listed through libarchive as a
// search of the other archive types reads them (ReadOtherArchiveFrom), as
// the format their first bytes show or, where they show none, as the one
// the fifth byte from the end chooses; every element must point at a whole
// copied record whose details read back as the search's do.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "arklist/engine/catalog/catalog_members.h"
#include "arklist/engine/catalog/catalog_writer.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/catalog/test_services_testing.h"
#include "arklist/engine/formats/other_archive.h"
#include "arklist/engine/shown/element_info.h"
#include "arklist/engine/zip/memory_bytes.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/platform/build_library_testing.h"
#include "arklist/platform/code_page.h"
#include "arklist/platform/text_decode.h"
#include "fuzz/catalog_copies.h"

namespace {

struct Cut {
    size_t keep;
    int afterRead;
};

Cut CutOf(const std::string& bytes) {
    if (bytes.size() < 3) return {0, 1};
    const auto at = [&](size_t fromEnd) {
        return static_cast<uint8_t>(bytes[bytes.size() - fromEnd]);
    };
    const uint64_t share = at(2) | (at(1) << 8);
    return {static_cast<size_t>(bytes.size() * share >> 16), 1 + at(3) % 4};
}

platform::CodePage PageOf(const std::string& bytes) {
    const std::span<const platform::CodePage> pages = platform::OfferedCodePages();
    if (bytes.size() < 4) return pages[0];
    return pages[static_cast<uint8_t>(bytes[bytes.size() - 4]) % pages.size()];
}

// Reads every element's list line and pane values from `catalog`.
void ReadDetails(Program& p, ByteSource& catalog, platform::CodePage page) {
    const platform::ErrorPath errors = ProgramErrorPath(p);
    for (int32_t i = 1; i <= static_cast<int32_t>(p.catalog.zrMBA.count); ++i) {
        ElementRecord e{};
        CatalogGet(p, e, i);
        const std::string line = ListLine(e, page);
        if (line.empty() || !platform::IsValidUtf8(line)) std::abort();
        const ElementInfo info = ReadElementInfoFrom(errors, catalog, e, page);
        if (info.size.empty() || info.compSize.empty() || info.percent.empty()) std::abort();
        if (!platform::IsValidUtf8(info.element) || !platform::IsValidUtf8(info.comment)) {
            std::abort();
        }
    }
}

// The members ForEachCatalogMember reads of a catalog are the elements the
// catalog walk made (the store is unsorted then), at the same positions.
void CheckMembers(Program& p, const std::string& bytes) {
    MemorySource source(bytes);
    uint32_t n = 0;
    ForEachCatalogMember(source, [&](const CatalogMember& m) {
        ElementRecord e{};
        if (++n > p.catalog.zrMBA.count) std::abort();
        CatalogGet(p, e, static_cast<int32_t>(n));
        if (e.centralPos != m.centralPos || e.archivePos != m.archivePos) std::abort();
        if (m.record.size() != SIG_LENGTH + CENTRAL_HEADER_LENGTH + m.header.variableLength()) {
            std::abort();
        }
        return true;
    });
    if (n != p.catalog.zrMBA.count) std::abort();
}

enum class Run { Search, Catalog, ShrinkingSearch, Libarchive };

OtherFormat FormatOf(const std::string& bytes) {
    if (const std::optional<OtherFormat> sniffed = SniffOtherFormat(bytes)) return *sniffed;
    const auto formats = static_cast<uint8_t>(OtherFormat::Xar) + 1;
    const uint8_t choice = bytes.size() < 5 ? 0 : static_cast<uint8_t>(bytes[bytes.size() - 5]);
    return static_cast<OtherFormat>(choice % formats);
}

// What a walk leaves: its result, the catalog it wrote, the store's records
// and the boxes it showed.
struct Outcome {
    ZipReadResult result;
    std::string catalog;
    std::string elements;
    std::string boxes;
};

bool Same(const Outcome& a, const Outcome& b) {
    return a.result.end == b.result.end && a.result.elements == b.result.elements &&
           a.result.fromFirstByte == b.result.fromFirstByte && a.result.defect == b.result.defect &&
           a.result.defectPosition == b.result.defectPosition && a.catalog == b.catalog &&
           a.elements == b.elements && a.boxes == b.boxes;
}

// `fromScan`: the archive is scanned whole first (ScanArchive, as the
// search's reading threads do) and committed afterwards.
Outcome Walk(const std::string& bytes, Run run, bool fromScan = false) {
    // Boxes are answered as Escape would (OK in the reader's OK boxes); an
    // ending throws, and an uncaught throw is a finding.
    testkit::TestServices seams;
    MemorySink sink;
    CatalogWriter writer(sink);
    Program p;
    p.services = seams.For(testkit::RequiredBuildLibrary());
    const ReadAs as = run == Run::Catalog ? ReadAs::Catalog : ReadAs::Archive;
    p.settings.SortOption = as == ReadAs::Archive ? SORT_NAME : SORT_NONE;
    p.settings.CodePage = PageOf(bytes);
    CreateMBA(p);

    const Cut cut = CutOf(bytes);
    MemorySource whole(bytes);
    ShrinkingSource shrinking(bytes, cut.keep, cut.afterRead);
    const bool cutShort = run == Run::ShrinkingSearch || run == Run::Libarchive;
    ByteSource& source = cutShort ? static_cast<ByteSource&>(shrinking) : whole;
    const ZipReadResult r =
        run == Run::Libarchive
            ? ReadOtherArchiveFrom(p, source, "/fuzz/", "F", FormatOf(bytes), writer)
        : fromScan ? CommitArchiveScan(p, ScanArchive(source), "/fuzz/", "F.ZIP", writer)
                   : ReadZipDirectoryFrom(p, source, "/fuzz/", "F.ZIP", as,
                                          as == ReadAs::Archive ? &writer : nullptr);
    writer.Flush();
    if (r.elements != p.catalog.zrMBA.count) std::abort();
    Outcome out{r, sink.bytes, {}, {}};
    for (int32_t i = 1; i <= static_cast<int32_t>(p.catalog.zrMBA.count); ++i) {
        ElementRecord e{};
        CatalogGet(p, e, i);
        out.elements.append(reinterpret_cast<const char*>(&e), sizeof e);
    }
    for (const platform::AskedBox& b : seams.boxes.asked) out.boxes += b.text + '\n';
    if (fromScan) {
        FreeMBA(p);
        return out;
    }

    if (as == ReadAs::Archive) {
        CheckCopies(p, sink.bytes);
        MemorySource catalog(sink.bytes);
        ReadDetails(p, catalog, PageOf(bytes));
    } else {
        ShrinkingSource catalog(bytes, cut.keep, cut.afterRead);
        ReadDetails(p, catalog, PageOf(bytes));
        CheckMembers(p, bytes);
    }
    FreeMBA(p);
    return out;
}

}  // namespace

// libarchive sizes some allocations from header fields (a 7z header can ask
// for tens of gigabytes). On a real system such a malloc fails, and
// libarchive reports the archive as one it cannot read, which the scan
// report names ("Couldn't allocate memory"); the fuzzer's allocator is made
// to fail it the same way instead of ending the run. Memory that is really
// used stays bounded by -rss_limit_mb.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // A scan made ahead and committed later gives what the walk gives.
    if (!Same(Walk(bytes, Run::Search), Walk(bytes, Run::Search, true))) std::abort();
    Walk(bytes, Run::Catalog);
    if (!Same(Walk(bytes, Run::ShrinkingSearch), Walk(bytes, Run::ShrinkingSearch, true))) {
        std::abort();
    }
    Walk(bytes, Run::Libarchive);
    return 0;
}
