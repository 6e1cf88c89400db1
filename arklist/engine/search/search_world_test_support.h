// A test of the disk search in a world of its own: a Program (EngineFixture)
// searching the tree `root` of a temporary folder, its temporary catalogs in
// `tmp` (TMPDIR meanwhile), and the ways to fill the tree.
#pragma once

#include <memory>
#include <string>

#include "arklist/engine/catalog/search_test_support.h"
#include "arklist/engine/search/search_tree_test_support.h"

namespace search_test {

class SearchWorldTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        fs::create_directories(root);
        fs::create_directories(tmp);
        tmpDir = std::make_unique<ScopedTmpDir>(tmp);
        p.settings.StartDir = root;
        p.settings.SortOption = SORT_NONE;
    }
    void TearDown() override {
        tmpDir.reset();
        EngineFixture::TearDown();
    }

    // Writes `bytes` as the file `path` below the root, making its folders.
    void Put(const std::string& path, const std::string& bytes) {
        const fs::path target = fs::path(root) / path;
        fs::create_directories(target.parent_path());
        WriteFile(target.string(), bytes);
    }

    // Copies every archive of the peer corpus below the root, keeping its
    // folders; false when there is no corpus on this machine.
    bool PutPeerCorpus() {
        const fs::path corpus = "/work/shared/corpus/peer";
        if (!fs::exists(corpus)) return false;
        for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".zip") continue;
            Put(fs::relative(entry.path(), corpus).string(), ReadFile(entry.path().string()));
        }
        return true;
    }

    TempFolder world;
    // The tree searched and the temporary catalogs' folder.
    const std::string root = world.path() + "/tree", tmp = world.path() + "/tmp";
    std::unique_ptr<ScopedTmpDir> tmpDir;
};

}  // namespace search_test
