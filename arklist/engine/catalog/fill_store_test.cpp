// Filling a store with one sort, against inserting record by record as the
// reader does: real archives (the fixtures, and the peer corpus) searched
// as a directory and read back from the catalog the search wrote, under
// each of the five sort options; and what the fill does around its sort.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "arklist/engine/catalog/catalog_writer.h"
#include "arklist/engine/catalog/duplicates.h"
#include "arklist/engine/catalog/resort.h"
#include "arklist/engine/catalog/search_test_support.h"
#include "arklist/engine/zip/memory_bytes.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/platform/error_path.h"
#include "win16/globalmem_testing.h"

namespace {

using namespace search_test;
namespace fs = std::filesystem;

struct Archive {
    std::string name;
    std::string bytes;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every *.zip of `dir` and below, in name order; `copies` times each, under
// archive names that differ in the last letters, so that members repeat.
std::vector<Archive> ArchivesIn(const fs::path& dir, int copies = 1) {
    std::vector<fs::path> paths;
    if (fs::exists(dir))
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().extension() == ".zip")
                paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<Archive> out;
    for (int copy = 0; copy < copies; ++copy)
        for (const fs::path& path : paths)
            out.push_back({std::to_string(copy % 7) + path.filename().string(), ReadFile(path)});
    return out;
}

const fs::path kFixtures = fs::path(ARKLIST_SOURCE_DIR) / "tests/fixtures/zip";
const fs::path kPeerCorpus = "/work/shared/corpus/peer";

class FillStoreTest : public EngineFixture {
  protected:
    // The elements of a search of `archives` under `sortOption`, and of
    // the catalog it wrote read back, each loaded into a fresh store.
    struct Loaded {
        std::vector<ElementRecord> searched, read;
    };
    Loaded Load(int16_t sortOption, const std::vector<Archive>& archives, bool fill) {
        const auto load = [&](const std::function<void()>& walk) {
            p.settings.SortOption = sortOption;
            CreateMBA(p);
            if (fill)
                FillStore(p, p.catalog.zrMBA, "zrMBA", walk);
            else
                walk();
            return Elements();
        };
        MemorySink sink;
        CatalogWriter writer(sink);
        Loaded out;
        out.searched = load([&] {
            for (const Archive& a : archives) {
                MemorySource source(a.bytes);
                ReadZipDirectoryFrom(p, source, "/found/", a.name, ReadAs::Archive, &writer);
            }
        });
        writer.Flush();
        out.read = load([&] {
            MemorySource catalog(sink.bytes);
            ReadZipDirectoryFrom(p, catalog, "", "/found/X.ARK", ReadAs::Catalog);
        });
        FreeMBA(p);
        return out;
    }

    static void ExpectSameElements(const std::vector<ElementRecord>& filled,
                                   const std::vector<ElementRecord>& inserted) {
        ASSERT_EQ(filled.size(), inserted.size());
        for (size_t i = 0; i < inserted.size(); ++i)
            ASSERT_EQ(std::memcmp(&filled[i], &inserted[i], sizeof(ElementRecord)), 0)
                << "element " << i + 1;
    }

    void ExpectFillEqualsInsertion(const std::vector<Archive>& archives) {
        for (int16_t option = SORT_NONE; option <= SORT_LENGTH; ++option) {
            SCOPED_TRACE(testing::Message() << "sort option " << option);
            const Loaded inserted = Load(option, archives, false);
            const Loaded filled = Load(option, archives, true);
            {
                SCOPED_TRACE("searched");
                ExpectSameElements(filled.searched, inserted.searched);
            }
            SCOPED_TRACE("read back from the catalog");
            ExpectSameElements(filled.read, inserted.read);
        }
    }
};

TEST_F(FillStoreTest, EachFixtureArchiveAloneEqualsInsertion) {
    const std::vector<Archive> archives = ArchivesIn(kFixtures);
    ASSERT_GE(archives.size(), 7u);
    for (const Archive& a : archives) {
        SCOPED_TRACE(a.name);
        ExpectFillEqualsInsertion({a});
    }
}

TEST_F(FillStoreTest, FixturesSearchedManyTimesOverEqualInsertion) {
    // Hundreds of members, most of them equal on some keys.
    ExpectFillEqualsInsertion(ArchivesIn(kFixtures, 30));
}

TEST_F(FillStoreTest, PeerCorpusEqualsInsertionFileByFileAndAsOneSearch) {
    const std::vector<Archive> archives = ArchivesIn(kPeerCorpus);
    if (archives.empty()) GTEST_SKIP() << "no corpus at " << kPeerCorpus;
    for (const Archive& a : archives) {
        SCOPED_TRACE(a.name);
        ExpectFillEqualsInsertion({a});
    }
    std::vector<Archive> all = ArchivesIn(kFixtures, 3);
    all.insert(all.end(), archives.begin(), archives.end());
    ExpectFillEqualsInsertion(all);
}

TEST_F(FillStoreTest, TheStoreTakesRecordsUnsortedAndGetsItsFlagsBack) {
    p.settings.SortOption = SORT_NAME;
    CreateMBA(p);
    uint16_t during = 0xFFFF;
    FillStore(p, p.catalog.zrMBA, "zrMBA", [&] {
        during = p.catalog.zrMBA.flags;
        for (const char* name : {"C", "B", "A"}) CatalogInsert(p, MakeElement(name, "Z.ZIP"));
    });
    EXPECT_EQ(during, 0);
    EXPECT_EQ(Copy(p.catalog.zrMBA.flags), MBA_SORTED);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(FillStoreTest, AnExceptionStillLeavesTheStoreSortedAndPassesOn) {
    p.settings.SortOption = SORT_NAME;
    CreateMBA(p);
    EXPECT_THROW(FillStore(p, p.catalog.zrMBA, "zrMBA",
                           [&] {
                               CatalogInsert(p, MakeElement("B", "Z.ZIP"));
                               CatalogInsert(p, MakeElement("A", "Z.ZIP"));
                               throw platform::GaveUp{};
                           }),
                 platform::GaveUp);
    EXPECT_EQ(Copy(p.catalog.zrMBA.flags), MBA_SORTED);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(FillStoreTest, AStoreReleasedWhileFillingIsNotSorted) {
    p.settings.SortOption = SORT_NAME;
    CreateMBA(p);
    api.MEMORYBLOCKSORTEX = [](MBAControl*, int32_t, MBASortWatch, void*) -> int16_t {
        ADD_FAILURE() << "sorted a released store";
        return MBA_OK;
    };
    FillStore(p, p.catalog.zrMBA, "zrMBA", [&] {
        CatalogInsert(p, MakeElement("B", "Z.ZIP"));
        FreeMBA(p);
    });
    EXPECT_EQ(Copy(p.catalog.zrMBA.hBlock), 0);
    EXPECT_EQ(Copy(p.catalog.zrMBA.flags), MBA_SORTED);
}

TEST_F(FillStoreTest, AFailedSortIsFatalAndNamesTheStore) {
    p.settings.SortOption = SORT_DATE;
    CreateTempMBA(p);
    api.MEMORYBLOCKSORTEX = [](MBAControl*, int32_t, MBASortWatch, void*) -> int16_t {
        return MBA_ERR_LOCK;
    };
    EXPECT_THROW(
        FillStore(p, p.catalog.zrtMBA, "zrtMBA",
                  [&] { MBAInsert(p, p.catalog.zrtMBA, "zrtMBA", MakeElement("A", "Z.ZIP")); }),
        platform::ProgramEnded);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text.rfind("MBA error: -2 in SORT of zrtMBA  (GlobalLock)\n", 0), 0u)
        << boxes.asked[0].text;
    EXPECT_NE(boxes.asked[0].text.find(" F:1 "), std::string::npos) << "the flags as restored";
}

// The library's sort, called by the check below once it has looked.
decltype(&::MEMORYBLOCKSORTEX) realSort = nullptr;
std::size_t blocksAtSort = 0;

int16_t CountBlocksThenSort(MBAControl* mba, int32_t first, MBASortWatch watch, void* context) {
    blocksAtSort = globalmem_testing::LiveBlocks();
    return realSort(mba, first, watch, context);
}

// The re-sort and the duplicate finder hold both stores while they copy,
// but sort only once the old catalog is released: its block, the new one
// and the sort's working memory are never all held at once.
TEST_F(FillStoreTest, TheReSortAndTheDuplicatesSortAfterTheOldCatalogIsReleased) {
    const std::vector<ElementRecord> elements = {
        MakeElement("B", "Z.ZIP", 3), MakeElement("A", "Z.ZIP", 2), MakeElement("B", "Y.ZIP", 1)};
    realSort = api.MEMORYBLOCKSORTEX;
    api.MEMORYBLOCKSORTEX = &CountBlocksThenSort;
    for (const bool duplicates : {false, true}) {
        SCOPED_TRACE(duplicates ? "duplicates" : "re-sort");
        LoadCatalog(SORT_NONE, elements);
        const std::size_t live = globalmem_testing::LiveBlocks();
        blocksAtSort = 0;
        if (duplicates) {
            boxes.answers.push_back(platform::mb::IDYES);  // re-sort by name first
            FindDuplicates(p);
            EXPECT_EQ(Names(), (std::vector<std::string>{"B", "B"}));
        } else {
            p.settings.SortOption = SORT_NAME;
            ReSort(p);
            EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "B"}));
        }
        EXPECT_EQ(blocksAtSort, live);
        EXPECT_EQ(globalmem_testing::LiveBlocks(), live);
    }
}

}  // namespace
