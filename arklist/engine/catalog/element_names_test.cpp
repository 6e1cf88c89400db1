/*
 * Runs the renaming against a real catalog file in the temporary directory. The fixture writes the
 * file before each test, Load reads it into a store in the order asked for, and the tests then
 * switch p.settings.CodePage and pass the former page to DeriveElementNamesAgain. They compare
 * names as raw bytes, in store order, and cover a sorted store, an unsorted one and one without an
 * open catalog file.
 */
#include "arklist/engine/catalog/element_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/engine/catalog/search_test_support.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_reader.h"

namespace {

namespace fs = std::filesystem;
using search_test::Copy;

// A catalog of names in Shift JIS whose second byte is 0x5C ("表示.txt",
// "表", "圭/表") and of one plain name, read into a store sorted by name
// under code page 437, which cuts the first three at their 0x5C.
class DeriveElementNamesTest : public search_test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        path_ = (fs::temp_directory_path() /
                 ("arklist-names-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name() + ".ARK"))
                    .string();
        std::string catalog;
        AppendPathRecord(catalog, SIG_STARTDIR, "/s/", "");
        AppendPathRecord(catalog, SIG_ARCHIVE, "/s/", "JA.ZIP");
        for (const char* name : {"\x95\x5C\x8E\xA6.txt", "b.txt", "\x95\x5C", "\x8C\x5C/\x95\x5C"})
            catalog += enginetest::Central(name, "", "", 0, 0, 1, 1);
        AppendEndRecord(catalog);
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before Load reads the path.
        std::ofstream(path_, std::ios::binary) << catalog;
    }
    void TearDown() override {
        fs::remove(path_);
        EngineFixture::TearDown();
    }

    void Load(int16_t sortOption) {
        p.settings.SortOption = sortOption;
        CreateMBA(p);
        ReadZipDirectory(p, "", path_, ReadAs::Catalog);
        p.catalog.CatalogFilePath = path_;
        p.catalog.CatalogFileOpen = true;
    }

    std::string path_;
};

const platform::CodePage k437;
const platform::CodePage k932 = *platform::CodePage::FromNumber(932);

TEST_F(DeriveElementNamesTest, AnotherCodePageNamesTheElementsAgainInTheStoresOrder) {
    Load(SORT_NAME);
    // The first name is cut after its 0x5C and leaves 8E A6 .txt; the two that end in 0x5C leave
    // nothing.
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "", "b.txt", "\x8E\xA6.txt"}));
    p.settings.CodePage = *platform::CodePage::FromNumber(1252);
    EXPECT_FALSE(DeriveElementNamesAgain(p, k437));  // two single-byte pages

    p.settings.CodePage = k932;
    EXPECT_TRUE(DeriveElementNamesAgain(p, k437));
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"b.txt", "\x95\x5C", "\x95\x5C", "\x95\x5C\x8E\xA6.txt"}));
    // Each element keeps its own record.
    for (const ElementRecord& e : Elements()) EXPECT_GT(Copy(e.centralPos), 1);
    // 932 is not single-byte, so the file is read again; the result is false because each derived
    // name equals the stored one.
    EXPECT_FALSE(DeriveElementNamesAgain(p, k932));  // the code page the names were made in

    p.settings.CodePage = k437;
    EXPECT_TRUE(DeriveElementNamesAgain(p, k932));
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "", "b.txt", "\x8E\xA6.txt"}));
}

TEST_F(DeriveElementNamesTest, AStoreInTheOrderFoundKeepsItsOrder) {
    Load(SORT_NONE);
    p.settings.CodePage = k932;
    EXPECT_TRUE(DeriveElementNamesAgain(p, k437));
    // The names are replaced in place, so b.txt stays second as in the file, where a sort would
    // have put it first.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"\x95\x5C\x8E\xA6.txt", "b.txt", "\x95\x5C", "\x95\x5C"}));
}

TEST_F(DeriveElementNamesTest, WithoutACatalogFileNothingChanges) {
    Load(SORT_NAME);
    // With this flag off there is no data file to derive from, so the names stay cut as 437 left
    // them.
    p.catalog.CatalogFileOpen = false;
    p.settings.CodePage = k932;
    EXPECT_FALSE(DeriveElementNamesAgain(p, k437));
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "", "b.txt", "\x8E\xA6.txt"}));
}

}  // namespace
