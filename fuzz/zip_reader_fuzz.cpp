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
#include "arklist/engine/program.h"
#include "arklist/engine/store.h"
#include "arklist/engine/zip_format.h"
#include "arklist/engine/zip_reader.h"

namespace {

class Source : public ByteSource {
  public:
    Source(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t Length() override { return size_; }
    size_t ReadAt(uint64_t offset, void* dest, size_t n) override {
        if (offset >= size_) return 0;
        n = std::min<size_t>(n, size_ - offset);
        std::memcpy(dest, data_ + offset, n);
        return n;
    }

  private:
    const uint8_t* data_;
    size_t size_;
};

class Sink : public ByteSink {
  public:
    void WriteAt(uint64_t offset, std::string_view b) override {
        if (bytes.size() < offset + b.size()) bytes.resize(offset + b.size());
        bytes.replace(offset, b.size(), b);
    }
    std::string bytes;
};

struct Boxes : platform::MessageBoxes {
    int16_t MsgBox(const std::string&, int16_t, const std::string&) override {
        return platform::mb::IDOK;
    }
};
struct Ending : platform::Ending {
    [[noreturn]] void End(int) override { std::abort(); }
};
struct Events : platform::EventPump {
    void DoEvents() override {}
};
struct Pointer : platform::Pointer {
    void SetMousePointer(int16_t) override {}
};
struct Front : Frontend {
    void SetProgressText(const std::string&) override {}
    void SetProgressVisible(bool) override {}
    void SetRecordCountText(const std::string&) override {}
    void SetStartingDirText(const std::string&) override {}
    void MenusBusy() override {}
    void MenusIdle() override {}
    void FillFirstPage() override {}
    void UpdateCaption() override {}
    void WriteSetting(const std::string&, const std::string&) override {}
};

void Walk(const uint8_t* data, size_t size, bool search) {
    static BvApi api = [] {
        BvApi a;
        a.MEMORYBLOCKINIT = &MEMORYBLOCKINIT;
        a.MEMORYBLOCKFREE = &MEMORYBLOCKFREE;
        a.MEMORYBLOCKINSERT = &MEMORYBLOCKINSERT;
        a.MEMORYBLOCKGET = &MEMORYBLOCKGET;
        return a;
    }();
    Boxes boxes;
    Ending ending;
    Events events;
    Pointer pointer;
    Front front;
    Sink sink;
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

    Source source(data, size);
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
