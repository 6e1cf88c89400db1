// Reads arbitrary bytes as an archive on disk whose members may be archives,
// three levels down (NESTDEPTH 3) and with NESTMAX at 1 MiB, so that every
// guard (depth, size, total, ratio, quines, overlapping entries) can be met
// in a short input. The outer bytes are read as a search reads an archive,
// then its inner archives as the search reads them. The walk must end
// without a crash, a hang or a sanitizer report, and every element made
// must point at a whole copied central record of the catalog written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "arklist/engine/catalog/catalog_writer.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/catalog/test_services_testing.h"
#include "arklist/engine/nested/nested_archives.h"
#include "arklist/engine/zip/memory_bytes.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/platform/build_library_testing.h"
#include "fuzz/catalog_copies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    testkit::TestServices seams;
    MemorySink sink;
    CatalogWriter writer(sink);
    Program p;
    p.services = seams.For(testkit::RequiredBuildLibrary());
    p.settings.SortOption = SORT_NONE;
    p.settings.QuietSearch = true;
    p.settings.NestDepth = NEST_DEPTH_MAX;
    p.settings.NestMax = 1 << 20;
    CreateMBA(p);

    MemorySource outer(bytes);
    const ZipReadResult r =
        ReadZipDirectoryFrom(p, outer, "/fuzz/", "F.ZIP", ReadAs::Archive, &writer);
    if (r.end == WalkEnd::EndRecord) {
        NestedRead read(p, "/fuzz/", writer);
        std::vector<NestLevel> chain{{&outer, true, 0, outer.Length()}};
        read.ReadMembers("F.ZIP", 0, chain);
        if (read.inflated() > 4u << 20) std::abort();
    }
    writer.Flush();
    CheckCopies(p, sink.bytes);
    FreeMBA(p);
    return 0;
}
