// A Program for the engine's tests, wired by the kit (testkit::TestServices)
// to the platform's scripted services, a front end that records what it is
// told and an in-memory array in place of the library (insertion order
// only; the library's own tests cover sorting); and memory standing in for
// the files the walker reads and the catalog it writes.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "arklist/engine/catalog/catalog_writer.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/catalog/test_services_testing.h"
#include "arklist/engine/zip/memory_bytes.h"
#include "arklist/engine/zip/zip_builder_testing.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_reader.h"

namespace enginetest {

using ::MemorySink;
using ::MemorySource;
using ::ShrinkingSource;

using testkit::RecordingFrontend;

// The array calls on std::vector, in insertion order.
struct FakeArray {
    static std::map<uint16_t, std::vector<ElementRecord>>& blocks() {
        static std::map<uint16_t, std::vector<ElementRecord>> b;
        return b;
    }
    static inline uint16_t nextHandle = 1;
    static inline int16_t failInit = 0;  // when set, INIT returns 0

    static uint16_t Init(MBAControl* m) {
        if (failInit) return 0;
        m->hBlock = nextHandle++;
        m->count = 0;
        blocks()[m->hBlock];
        return m->hBlock;
    }
    static int16_t Free(MBAControl* m) {
        if (blocks().erase(m->hBlock) == 0) return -1;
        m->hBlock = 0;
        return 0;
    }
    static int16_t Insert(MBAControl* m, const void* r) {
        auto it = blocks().find(m->hBlock);
        if (it == blocks().end()) return -1;
        it->second.push_back(*static_cast<const ElementRecord*>(r));
        m->count = static_cast<uint32_t>(it->second.size());
        return 0;
    }
    static int16_t Get(MBAControl* m, void* d, int32_t n) {
        auto it = blocks().find(m->hBlock);
        if (it == blocks().end()) return -1;
        if (n < 1 || static_cast<size_t>(n) > it->second.size()) return -5;
        *static_cast<ElementRecord*>(d) = it->second[n - 1];
        return 0;
    }
    // Insertion keeps the arrival order, so there is nothing to sort.
    static int16_t Sort(MBAControl* m, int32_t) { return blocks().count(m->hBlock) ? 0 : -1; }
    static int16_t SortEx(MBAControl* m, int32_t first, MBASortWatch, void*) {
        return Sort(m, first);
    }
    static BvApi Api() {
        BvApi api;
        api.MEMORYBLOCKINIT = &Init;
        api.MEMORYBLOCKFREE = &Free;
        api.MEMORYBLOCKINSERT = &Insert;
        api.MEMORYBLOCKGET = &Get;
        api.MEMORYBLOCKSORT = &Sort;
        api.MEMORYBLOCKSORTEX = &SortEx;
        return api;
    }
};

// A Program on the kit's stand-ins and the array above, in a table of the
// test's own (a test may replace one call).
struct TestProgram : testkit::TestServices {
    TestProgram() { p.services = For(api); }
    ~TestProgram() {
        FakeArray::blocks().erase(p.catalog.zrMBA.hBlock);
        FakeArray::blocks().erase(p.catalog.zrtMBA.hBlock);
    }
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;
    std::vector<ElementRecord> Elements() {
        std::vector<ElementRecord> out;
        for (int32_t i = 1; i <= static_cast<int32_t>(p.catalog.zrMBA.count); ++i) {
            ElementRecord e{};
            EXPECT_EQ(api.MEMORYBLOCKGET(&p.catalog.zrMBA, &e, i), 0);
            out.push_back(e);
        }
        return out;
    }

    BvApi api = FakeArray::Api();
    Program p;
};

// A search reading one archive into a catalog held in memory.
struct SearchRun {
    explicit SearchRun(TestProgram& t) : writer(sink) { CreateMBA(t.p); }
    MemorySink sink;
    CatalogWriter writer;
};

// A copied central directory record: stored date 01-01-1995 13:45:30, the
// given name, extra field, comment, flags, method and sizes.
inline std::string Central(const std::string& name, const std::string& extra,
                           const std::string& comment, uint16_t flags, uint16_t method,
                           uint32_t comp, uint32_t size) {
    return testkit::CentralRecordBytes({.name = name,
                                        .comment = comment,
                                        .time = (13 << 11) | (45 << 5) | 15,
                                        .method = method,
                                        .flags = flags,
                                        .versionNeeded = 20,
                                        .compressedSize = comp,
                                        .uncompressedSize = size,
                                        .centralExtra = extra});
}

using testkit::Zip64Extra;

}  // namespace enginetest
