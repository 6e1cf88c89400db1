// Test doubles for the engine's search, catalog file, duplicate and re-sort
// tests: a Program wired by the kit (testkit::TestServices) to the build's
// library, its message boxes answered from a script that must name every
// question, and helpers for the elements of the catalog store.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/catalog/test_services_testing.h"
#include "arklist/platform/build_library_testing.h"

namespace search_test {

using platform::AskedBox;

// A copy of a field of a packed record: the test macros bind references,
// which a packed field may not take.
template <class T>
T Copy(T value) {
    return value;
}

// A 12-byte field as text, trailing padding removed.
inline std::string Trimmed(const char (&field)[12]) {
    std::string s(field, sizeof field);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// An element whose texts are cut or space-padded to 12 bytes.
inline ElementRecord MakeElement(const std::string& name, const std::string& zip, uint16_t date = 0,
                                 int32_t length = 0, int32_t centralPos = 0) {
    ElementRecord r{};
    auto fill = [](char(&field)[12], const std::string& text) {
        const size_t n = std::min(text.size(), sizeof field);
        std::memcpy(field, text.data(), n);
        std::memset(field + n, ' ', sizeof field - n);
    };
    fill(r.elementName, name);
    fill(r.zipName, zip);
    r.fileDate = date;
    r.fileLength = length;
    r.centralPos = centralPos;
    return r;
}

// A Program with every seam set and the build's library, in a table of the
// test's own (a test may replace one call). A box with more than an OK
// button that the script does not answer fails the test. Stores are freed
// at the end of the test.
class EngineFixture : public ::testing::Test, protected testkit::TestServices {
  protected:
    void SetUp() override {
        ASSERT_EQ(testkit::BuildLibraryError(), "");
        api = testkit::BuildLibrary();
        p.services = For(api);
        boxes.onUnscripted = [](const AskedBox& box) {
            ADD_FAILURE() << "unscripted message box: " << box.text;
        };
    }
    void TearDown() override { testkit::FreeStores(p); }

    // Makes a catalog of `elements` (inserted in this order) under
    // `sortOption`, as a search would leave it.
    void LoadCatalog(int16_t sortOption, const std::vector<ElementRecord>& elements) {
        p.settings.SortOption = sortOption;
        CreateMBA(p);
        for (const ElementRecord& e : elements) CatalogInsert(p, e);
        p.catalog.TempCatalogOpen = true;
    }

    // The element names of the catalog store, in store order.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const ElementRecord& e : Elements()) out.push_back(Trimmed(e.elementName));
        return out;
    }

    // The catalog store's elements, in store order.
    std::vector<ElementRecord> Elements() {
        std::vector<ElementRecord> out;
        for (uint32_t i = 1; i <= p.catalog.zrMBA.count; ++i) {
            ElementRecord r{};
            EXPECT_EQ(api.MEMORYBLOCKGET(&p.catalog.zrMBA, &r, static_cast<int32_t>(i)), 0);
            out.push_back(r);
        }
        return out;
    }

    BvApi api;
    Program p;
};

}  // namespace search_test
