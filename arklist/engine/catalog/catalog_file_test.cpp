/*
 * Checks that saving a search result either replaces the catalog file completely or changes
 * nothing. The fixture puts a temporary catalog and an older saved one on disk and points the
 * program's state at both. The tests then save or discard, with system calls made to fail and
 * message boxes answered from a list, and compare the files, the open flag, the boxes shown and
 * the caption refreshes.
 */
#include "arklist/engine/catalog/catalog_file.h"

#include <gtest/gtest.h>

#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/search_test_support.h"
#include "arklist/engine/search/search_tree_test_support.h"
#include "arklist/platform/runtime_error.h"

namespace {

using namespace search_test;
namespace mb = platform::mb;

class CatalogFileTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The temporary file lies outside "saved", so failures aimed at that directory hit the
        // copy and the target but not the file being read.
        temp = world.path() + "/~ARK0001.TMP";
        target = world.path() + "/saved/CATALOG.ARK";
        fs::create_directories(world.path() + "/saved");
        WriteFile(temp, newCatalog);
        WriteFile(target, oldCatalog);
        p.catalog.TempCatalogPath = temp;
        p.catalog.TempCatalogOpen = true;
        p.catalog.CatalogFilePath = target;
        p.catalog.CatalogFileOpen = true;
        // One element is loaded so that tests can see whether a save keeps the catalog in memory.
        LoadCatalog(SORT_NONE, {MakeElement("A", "B.ZIP")});
    }

    // The save failed and changed nothing: the old catalog, the unsaved
    // search and its flag are as they were, and no copy is left behind.
    void ExpectNothingChanged() {
        EXPECT_EQ(ReadFile(target), oldCatalog);
        EXPECT_EQ(ReadFile(temp), newCatalog);
        EXPECT_TRUE(p.catalog.TempCatalogOpen);
        // Only CATALOG.ARK may be there; a partial copy left beside it would make the count 2.
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(world.path() + "/saved")) {
            (void)e;
            ++files;
        }
        EXPECT_EQ(files, 1u);
    }

    TempFolder world;
    std::string temp, target;
    // The explicit length keeps the zero bytes: four letters and four zeros make 8, and "old"
    // brings the file to 11 bytes.
    const std::string oldCatalog = std::string("PKef\0\0\0\0", 8) + "old";
    const std::string newCatalog =
        std::string("PKef\x03\0\0\0/newPK\x05\x06", 15) + std::string(18, '\0');
};

TEST_F(CatalogFileTest, SaveReplacesTheCatalogAndDropsTheTemporaryFile) {
    EXPECT_TRUE(SaveCatalogFile(p));
    EXPECT_EQ(ReadFile(target), newCatalog);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(p.catalog.TempCatalogOpen);
    EXPECT_TRUE(p.catalog.CatalogFileOpen);
    // The one refresh comes from DiscardTempCatalog, which the save calls after the copy.
    EXPECT_EQ(frontend.captionCalls, 1);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(Copy(p.catalog.zrMBA.count),
              1u);  // the elements stay: their positions hold in the copy
}

TEST_F(CatalogFileTest, SavingOverTheTemporaryFileItselfKeepsIt) {
    const std::string symlink = world.path() + "/saved/LINK.ARK";
    fs::create_symlink(temp, symlink);
    for (const std::string& name : {temp, symlink}) {
        SCOPED_TRACE(name);
        // The pass before cleared the flag, and without it the save would only report that there
        // is no information.
        p.catalog.TempCatalogOpen = true;
        p.catalog.CatalogFilePath = name;
        EXPECT_TRUE(SaveCatalogFile(p));
        // With the link as target, deleting the temporary file would leave the link pointing at
        // nothing, so reading it back proves the file was kept.
        EXPECT_EQ(ReadFile(name), newCatalog);
        EXPECT_FALSE(p.catalog.TempCatalogOpen);
        EXPECT_TRUE(boxes.asked.empty());
    }
}

TEST_F(CatalogFileTest, SavingToAHardLinkOfTheTemporaryFileDropsOnlyTheTemporaryName) {
    const std::string hardLink = world.path() + "/saved/HARD.ARK";
    fs::create_hard_link(temp, hardLink);
    // The rename puts the copy in place of this name only. The temporary name still refers to the
    // old bytes and is deleted as after any other save.
    p.catalog.CatalogFilePath = hardLink;
    EXPECT_TRUE(SaveCatalogFile(p));
    EXPECT_EQ(ReadFile(hardLink), newCatalog);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(p.catalog.TempCatalogOpen);
}

TEST_F(CatalogFileTest, SaveToANewFile) {
    p.catalog.CatalogFilePath = world.path() + "/saved/NEW.ARK";
    EXPECT_TRUE(SaveCatalogFile(p));
    EXPECT_EQ(ReadFile(p.catalog.CatalogFilePath), newCatalog);
    EXPECT_EQ(ReadFile(target), oldCatalog);
}

TEST_F(CatalogFileTest, SaveToANameOf250Characters) {
    // 246 + 4 = 250 characters, close to the 255 bytes that file systems commonly allow, so the
    // copy beside the target cannot be named by adding a long suffix to this name.
    p.catalog.CatalogFilePath = world.path() + "/saved/" + std::string(246, 'n') + ".ARK";
    EXPECT_TRUE(SaveCatalogFile(p));
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(ReadFile(p.catalog.CatalogFilePath), newCatalog);
    EXPECT_FALSE(p.catalog.TempCatalogOpen);
}

TEST_F(CatalogFileTest, SaveWithoutASearchResultReportsNoInformation) {
    p.catalog.TempCatalogOpen = false;
    EXPECT_FALSE(SaveCatalogFile(p));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "No information to process, command canceled");
    EXPECT_EQ(boxes.asked[0].flags, mb::ICONINFORMATION);
    EXPECT_EQ(boxes.asked[0].title, "ARKLIST");
    EXPECT_EQ(ReadFile(target), oldCatalog);
}

TEST_F(CatalogFileTest, FullDiskAnsweredYesSavesOnTheSecondTry) {
    // One write below "saved" fails with a full disk; the retry then copies from the start and
    // finds the disk writable.
    FailingCalls calls({Call::PWrite, ENOSPC, "saved", 1});
    platform::ScopedSystemCalls installed(calls);
    boxes.answers = {mb::IDYES};
    EXPECT_TRUE(SaveCatalogFile(p));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "Disk is full. Continue?");
    EXPECT_EQ(ReadFile(target), newCatalog);
    EXPECT_FALSE(p.catalog.TempCatalogOpen);
}

TEST_F(CatalogFileTest, FullDiskAnsweredNoKeepsTheOldCatalog) {
    // 100 failures are more than the save has tries, so no attempt can succeed.
    FailingCalls calls({Call::PWrite, ENOSPC, "saved", 100});
    platform::ScopedSystemCalls installed(calls);
    boxes.answers = {mb::IDNO};
    // The exception leaves SaveCatalogFile before the flag is cleared or the temporary file
    // deleted, so the search result survives the end of the program.
    EXPECT_THROW(SaveCatalogFile(p), platform::ProgramEnded);
    EXPECT_EQ(Copy(p.catalog.zrMBA.hBlock), 0);  // released before the end
    ExpectNothingChanged();
}

// Each failing step of the save, given up (code 1) or answered with an
// answer outside the table (code 3): the old catalog survives.
struct SaveFailure {
    const char* name;
    Call call;
    int error;
    // The error number expected in the title of the message box and in an error that is raised
    // again.
    int16_t number;
};

// Found by GoogleTest through its name, so a failure shows the case's name instead of the bytes of
// the struct.
void PrintTo(const SaveFailure& f, std::ostream* os) { *os << f.name; }

class SaveFailureTest : public CatalogFileTest, public testing::WithParamInterface<SaveFailure> {};

TEST_P(SaveFailureTest, GivingUpLeavesEverythingAsItWas) {
    const SaveFailure& f = GetParam();
    FailingCalls calls({f.call, f.error, "saved", 100});
    platform::ScopedSystemCalls installed(calls);
    // Retry/Cancel boxes have no give-up answer; Retry once, then Cancel
    // would end the program, so those cases are given up by a code 3 answer.
    boxes.answers = {mb::IDIGNORE};
    // The remainder by 8 keeps the button set and drops the icon, whose values are multiples of
    // 16: 16 + 5 gives 21, and 21 % 8 is 5, the Retry/Cancel set.
    if (FileErrorQuestionFor(f.number).flags % 8 == mb::RETRYCANCEL)
        boxes.answers = {mb::IDRETRY, 0};
    bool raised = false;
    try {
        EXPECT_FALSE(SaveCatalogFile(p));
    } catch (const platform::RuntimeError& e) {
        raised = true;
        EXPECT_EQ(e.number(), f.number);
    }
    EXPECT_EQ(boxes.asked.back().title, "Arklist Error #" + std::to_string(f.number));
    // Ignore gives up after one box and the save returns false. Retry fails a second time, and the
    // answer 0 then raises the error, so two boxes and a raised error go together.
    EXPECT_EQ(raised, boxes.asked.size() == 2);
    ExpectNothingChanged();
    EXPECT_EQ(frontend.captionCalls, 0);
}

// The error code, not the step, decides the number: EACCES gives 70 for the open and for the
// rename, while EROFS on the write and EBUSY on the rename both give 75.
INSTANTIATE_TEST_SUITE_P(Steps, SaveFailureTest,
                         testing::Values(SaveFailure{"CreateCopyDenied", Call::Open, EACCES, 70},
                                         SaveFailure{"WriteReadOnlyFs", Call::PWrite, EROFS, 75},
                                         SaveFailure{"FlushIoError", Call::FSync, EIO, 57},
                                         SaveFailure{"RenameDenied", Call::Rename, EACCES, 70},
                                         SaveFailure{"RenameBusy", Call::Rename, EBUSY, 75}),
                         [](const testing::TestParamInfo<SaveFailure>& tested) {
                             return std::string(tested.param.name);
                         });

TEST_F(CatalogFileTest, SaveIntoADirectoryWithoutWritePermission) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write any directory";
    // Readable and searchable but not writable: the old catalog can still be reached, but no copy
    // can be created beside it.
    fs::permissions(world.path() + "/saved", fs::perms::owner_read | fs::perms::owner_exec);
    boxes.answers = {mb::IDCANCEL};
    EXPECT_THROW(SaveCatalogFile(p), platform::ProgramEnded);
    // Given back before the checks, as the folder's contents could not be removed without write
    // permission.
    fs::permissions(world.path() + "/saved", fs::perms::owner_all);
    EXPECT_EQ(boxes.asked[0].title, "Arklist Error #70");
    ExpectNothingChanged();
}

// The same through the system-call seam, so that it holds for root as well:
// the copy beside the target may not be made.
class RefusedSaveTest : public CatalogFileTest, public testing::WithParamInterface<Refusal> {};

TEST_P(RefusedSaveTest, SaveIntoADirectoryWithoutWritePermission) {
    // Each refusal in the list must lead to the same number, 70, and to the same untouched files.
    FailingCalls calls({Call::Open, GetParam().error, "saved", 100});
    platform::ScopedSystemCalls installed(calls);
    boxes.answers = {mb::IDCANCEL};
    EXPECT_THROW(SaveCatalogFile(p), platform::ProgramEnded);
    EXPECT_EQ(boxes.asked[0].title, "Arklist Error #70");
    ExpectNothingChanged();
}

INSTANTIATE_TEST_SUITE_P(Errors, RefusedSaveTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& tested) {
                             return std::string(tested.param.name);
                         });

TEST_F(CatalogFileTest, DiscardDeletesTheTemporaryFile) {
    DiscardTempCatalog(p);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(p.catalog.TempCatalogOpen);
    EXPECT_EQ(frontend.captionCalls, 1);
}

TEST_F(CatalogFileTest, DiscardOfAVanishedFileSaysNothing) {
    // The delete now fails, but DeleteTempCatalogFile swallows the error, so the flag is still
    // cleared and the caption refreshed.
    fs::remove(temp);
    DiscardTempCatalog(p);
    EXPECT_FALSE(p.catalog.TempCatalogOpen);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(frontend.captionCalls, 1);
}

TEST_F(CatalogFileTest, DiscardWithoutASearchResultDoesNothing) {
    p.catalog.TempCatalogOpen = false;
    DiscardTempCatalog(p);
    // The path still names a file, but the flag alone decides, so the file stays.
    EXPECT_TRUE(fs::exists(temp));
    EXPECT_EQ(frontend.captionCalls, 0);
}

}  // namespace
