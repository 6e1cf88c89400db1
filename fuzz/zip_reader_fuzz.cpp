// Walks arbitrary bytes with ReadZipDirectory's record walker twice: as a
// search reads an archive (into a catalog store sorted by name) and as the
// program reads a catalog file (unsorted), against the real memory block
// array. Every message box is answered OK; the walk must end without a
// crash, a hang or a sanitizer report, and every element a search makes
// must point at a whole copied central record.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arklist/engine/catalog_writer.h"
#include "arklist/engine/memory_bytes.h"
#include "arklist/engine/program.h"
#include "arklist/engine/silent_frontend.h"
#include "arklist/engine/store.h"
#include "arklist/engine/zip_format.h"
#include "arklist/engine/zip_reader.h"
#include "arklist/platform/scripted_services.h"

namespace {

void Walk(const uint8_t* data, size_t size, bool search) {
    static BvApi api = [] {
        BvApi a;
        a.MEMORYBLOCKINIT = &MEMORYBLOCKINIT;
        a.MEMORYBLOCKFREE = &MEMORYBLOCKFREE;
        a.MEMORYBLOCKINSERT = &MEMORYBLOCKINSERT;
        a.MEMORYBLOCKGET = &MEMORYBLOCKGET;
        return a;
    }();
    // Boxes are answered as Escape would (OK in the reader's OK boxes); an
    // ending throws, and an uncaught throw is a finding.
    platform::ScriptedMessageBoxes boxes;
    platform::RecordingEnding ending;
    platform::ScriptedEventPump events;
    platform::NullPointer pointer;
    SilentFrontend front;
    MemorySink sink;
    CatalogWriter writer(sink);
    Program p;
    p.boxes = &boxes;
    p.ending = &ending;
    p.events = &events;
    p.pointer = &pointer;
    p.frontend = &front;
    p.bvapi = &api;
    p.NewSearch = search;
    p.TempCatalogFile = &writer;
    p.SortOption = search ? SORT_NAME : SORT_NONE;
    CreateMBA(p);

    MemorySource source(std::string(reinterpret_cast<const char*>(data), size));
    const ZipReadResult r = ReadZipDirectoryFrom(p, source, "/fuzz/", "F.ZIP");
    writer.Flush();
    if (r.elements != p.zrMBA.count) std::abort();

    // In a search every element points at a whole copied central record.
    for (int32_t i = 1; p.NewSearch && i <= static_cast<int32_t>(p.zrMBA.count); ++i) {
        ElementRecord e{};
        CatalogGet(p, e, i);
        const size_t at = static_cast<size_t>(e.centralPos) - 1;
        if (at + SIG_LENGTH + CENTRAL_HEADER_LENGTH > sink.bytes.size()) std::abort();
        ByteCursor c(std::string_view(sink.bytes).substr(at));
        if (c.u32() != SIG_CENTRAL) std::abort();
        const CentralHeader h = ReadCentralHeader(c);
        if (c.bytes(h.variableLength()).size() != h.variableLength()) std::abort();
    }
    FreeMBA(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Walk(data, size, true);
    Walk(data, size, false);
    return 0;
}
