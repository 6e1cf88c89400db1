/*
 * Loads the built library, and folders prepared to fail, through the binding's loaders and checks
 * the table and the error text. Each test gets an empty folder of its own, named after it, in
 * which it places what the loader is to find. The last tests set the program's directory to see
 * which library path each layout gives.
 */
#include "arklist/platform/bvapi_binding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "win16/program_layout.h"

namespace {

namespace fs = std::filesystem;

// Looks at the handle, WEP and the memory block exports; the dialog pointers are not part of this
// check.
bool AllBound(const BvApi& api) {
    return api.library && api.WEP && api.MEMORYBLOCKINIT && api.MEMORYBLOCKFREE &&
           api.MEMORYBLOCKINSERT && api.MEMORYBLOCKGET && api.MEMORYBLOCKPUT &&
           api.MEMORYBLOCKSEARCH && api.MEMORYBLOCKSORT && api.MEMORYBLOCKSORTEX;
}

bool NoneBound(const BvApi& api) {
    return !api.library && !api.WEP && !api.MEMORYBLOCKINIT && !api.MEMORYBLOCKFREE &&
           !api.MEMORYBLOCKINSERT && !api.MEMORYBLOCKGET && !api.MEMORYBLOCKPUT &&
           !api.MEMORYBLOCKSEARCH && !api.MEMORYBLOCKSORT && !api.MEMORYBLOCKSORTEX;
}

class BvApiBindingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("bvapi_binding_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run that ended before TearDown may have left.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Loading from the fixture's folder fails, binds nothing, and the error
    // text contains `named`.
    void ExpectRefusedNaming(const std::string& named) {
        BvApi api;
        std::string error;
        EXPECT_FALSE(LoadBvApi(dir_.string(), api, error));
        EXPECT_TRUE(NoneBound(api));
        EXPECT_NE(error.find(named), std::string::npos) << error;
    }

    fs::path dir_;
};

TEST_F(BvApiBindingTest, BindsEveryExportOfTheBuiltLibrary) {
    // The folder is tried with and without the trailing slash, as both must lead to the same file.
    for (const std::string& dir :
         {std::string(ARKLIST_BIN_DIR), std::string(ARKLIST_BIN_DIR) + "/"}) {
        SCOPED_TRACE(dir);
        BvApi api;
        std::string error;
        ASSERT_TRUE(LoadBvApi(dir, api, error)) << error;
        EXPECT_TRUE(AllBound(api));
        EXPECT_TRUE(error.empty());

        // One round trip, so the bound pointers are the library's functions.
        MBAControl c{};
        // The record size matches the four-byte arrays below, which have no terminating zero;
        // hence the explicit length in the comparison.
        c.recordSize = 4;
        ASSERT_NE(api.MEMORYBLOCKINIT(&c), 0);
        const char rec[4] = {'a', 'b', 'c', 'd'};
        EXPECT_EQ(api.MEMORYBLOCKINSERT(&c, rec), MBA_OK);
        char back[4] = {};
        // Records count from 1, so this reads back the one just inserted.
        EXPECT_EQ(api.MEMORYBLOCKGET(&c, back, 1), MBA_OK);
        EXPECT_EQ(std::string(back, 4), "abcd");
        EXPECT_EQ(api.MEMORYBLOCKFREE(&c), 0);

        // Comes after the block is freed, since it sets the pointers needed for that to nullptr.
        UnloadBvApi(api);
        EXPECT_TRUE(NoneBound(api));
    }
}

TEST_F(BvApiBindingTest, MissingLibraryIsNamedWithItsPath) {
    // The folder is still empty, so opening the library fails before any export is looked up.
    ExpectRefusedNaming((dir_ / "libbvapi.so").string());
}

TEST_F(BvApiBindingTest, MissingExportIsNamed) {
    // A real shared library under the library's name, without its exports.
    fs::copy_file(fs::path(ARKLIST_BIN_DIR) / "libwin16.so", dir_ / "libbvapi.so");
    // WEP is the first line of the export table, so it is the first name missed and the one
    // reported.
    ExpectRefusedNaming("has no export WEP");
}

TEST_F(BvApiBindingTest, FileThatIsNoLibraryIsReported) {
    std::FILE* f = std::fopen((dir_ / "libbvapi.so").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a shared object", f);
    std::fclose(f);
    // The file exists but dlopen refuses it; the error must still carry its path.
    ExpectRefusedNaming((dir_ / "libbvapi.so").string());
}

TEST_F(BvApiBindingTest, AProgramFolderBindsTheFileBesideTheProgramOnly) {
    const std::string folder = (dir_ / "folder").string() + "/";
    fs::create_directories(folder + "windows");
    win16_testing::ScopedProgramDirectory program(folder);
    EXPECT_EQ(ProgramBvApiLibrary(), folder + "libbvapi.so");
    BvApi api;
    std::string error;
    // The folder holds no library, so loading must fail even though the build's one could be found
    // through this test's run path.
    EXPECT_FALSE(LoadProgramBvApi(api, error));
    EXPECT_NE(error.find(folder + "libbvapi.so"), std::string::npos) << error;
}

TEST_F(BvApiBindingTest, InstalledTheLibraryIsFoundBySonameThroughTheRunPath) {
    const std::string bin = (dir_ / "prefix" / "bin").string() + "/";
    fs::create_directories(bin + win16::InstalledDataDir());
    win16_testing::ScopedProgramDirectory program(bin);
    // A bare name without a folder, which leaves the search to the dynamic linker.
    EXPECT_EQ(ProgramBvApiLibrary(), BVAPI_SONAME);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer intercepts dlopen, so the dynamic linker sees its
    // runtime as the caller and searches that one's run path.
    GTEST_SKIP() << "dlopen by run path under AddressSanitizer";
#endif
    // This test's run path holds the build's library folder.
    BvApi api;
    std::string error;
    ASSERT_TRUE(LoadProgramBvApi(api, error)) << error;
    EXPECT_TRUE(AllBound(api));
    UnloadBvApi(api);
}

TEST_F(BvApiBindingTest, UnloadOfAnUnloadedBindingDoesNothing) {
    BvApi api;
    // The handle is nullptr, so the call returns before it would reach WEP, which is nullptr too.
    UnloadBvApi(api);
    EXPECT_TRUE(NoneBound(api));
}

}  // namespace
