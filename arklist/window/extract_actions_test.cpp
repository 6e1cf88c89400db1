// Extract... and Open over a member table made in the test whose archives
// are copies of tests/fixtures/extract, with the questions scripted.
#include "arklist/window/extract_actions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QWidget>
#include <deque>
#include <filesystem>

#include "arklist/platform/scripted_services.h"
#include "arklist/platform/testing_support.h"
#include "arklist/window/find_window.h"
#include "arklist/window/window_test_support.h"

namespace {

namespace fs = std::filesystem;
namespace mb = platform::mb;
using platform_testing::ReadFile;
using window::ExtractActions;

// Answers from its fields instead of asking. Passphrases are used up from the front, and an empty
// queue acts as a cancelled question; `asked` records the archive and the `again` flag of each
// call.
class ScriptedExtractDialogs : public window::ExtractDialogs {
  public:
    std::optional<std::string> Folder(QWidget*) override { return folder; }
    std::optional<std::string> Passphrase(QWidget*, const std::string& archive,
                                          bool again) override {
        asked.push_back({archive, again});
        if (passphrases.empty()) return std::nullopt;
        std::string next = passphrases.front();
        passphrases.pop_front();
        return next;
    }
    std::optional<std::string> folder;
    std::deque<std::string> passphrases;
    std::vector<std::pair<std::string, bool>> asked;
};

// Each test gets its own temporary folder with copies of two archives and a table of four members.
// Tests pick by index in the order of the AddMember calls: 0 and 1 lie in methods.zip, 2 is the
// encrypted one in zipcrypto.zip, and 3 belongs to gone.zip.
class ExtractActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zips = dir.path() + "/zips";
        out = dir.path() + "/out";
        fs::create_directories(zips);
        fs::create_directories(out);
        for (const char* name : {"methods.zip", "zipcrypto.zip"}) {
            fs::copy_file(std::string(ARKLIST_SOURCE_DIR) + "/tests/fixtures/extract/" + name,
                          zips + "/" + name);
        }
        MemberTableBuilder b;
        const uint32_t methods = b.AddArchive(zips + "/methods.zip", zips + "/methods.zip");
        const uint32_t crypto = b.AddArchive(zips + "/zipcrypto.zip", zips + "/zipcrypto.zip");
        // This archive is in the table but not on disk, so Enable finds it offline.
        const uint32_t gone = b.AddArchive(zips + "/gone.zip", zips + "/gone.zip");
        b.AddMember(methods, "lzma.txt", {.size = 7200, .crc32 = 0x4C5AA724, .method = 14}, "");
        b.AddMember(methods, "docs/small.txt", {.size = 6, .crc32 = 0xB61C02A7}, "");
        b.AddMember(crypto, "docs/small.txt", {.size = 6, .crc32 = 0xB61C02A7, .flags = 1}, "");
        b.AddMember(gone, "x.txt", {}, "");
        table = b.Build();
        dialogs.folder = out;
        // `owner` is the parent and deletes the actions. The lambda reads `picked` at each call,
        // so a test changes the picks by assigning the field.
        actions = new ExtractActions(owner, boxes, urls, [this] {
            return std::pair{&table, picked};
        });
        actions->SetDialogs(&dialogs);
    }

    platform_testing::TempDir dir;
    std::string zips, out;
    MemberTable table;
    std::vector<uint32_t> picked;
    QWidget owner;
    platform::ScriptedMessageBoxes boxes;
    window::testing::RecordingUrlOpener urls;
    ScriptedExtractDialogs dialogs;
    ExtractActions* actions = nullptr;
};

TEST_F(ExtractActionsTest, ExtractsIntoTheChosenFolderAndAsksBeforeReplacingAFile) {
    picked = {0, 1};
    actions->actExtract->trigger();
    EXPECT_EQ(ReadFile(out + "/lzma.txt").size(), 7200u);
    EXPECT_EQ(ReadFile(out + "/docs/small.txt"), "small\n");
    // The output folder started empty, so there was nothing to ask about.
    EXPECT_TRUE(boxes.asked.empty());

    platform_testing::WriteFile(out + "/docs/small.txt", "mine");
    picked = {1};
    // The file written above now stands in the way. Answering no must leave its text "mine", and
    // answering yes must bring back the archive's "small\n", the 6 bytes given in SetUp.
    boxes.answers = {mb::IDNO};
    actions->actExtract->trigger();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "docs/small.txt exists. Replace it?");
    EXPECT_EQ(ReadFile(out + "/docs/small.txt"), "mine");
    boxes.answers = {mb::IDYES};
    actions->actExtract->trigger();
    EXPECT_EQ(ReadFile(out + "/docs/small.txt"), "small\n");
}

TEST_F(ExtractActionsTest, AnEncryptedMemberAsksItsPassphraseAgainUntilItIsRight) {
    picked = {2};
    // The wrong passphrase is taken in the first round and the right one in the second, so the
    // second question must come with `again` set.
    dialogs.passphrases = {"WRONG", "SECRET"};
    actions->actExtract->trigger();
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_FALSE(dialogs.asked[0].second);
    EXPECT_TRUE(dialogs.asked[1].second);
    EXPECT_EQ(ReadFile(out + "/docs/small.txt"), "small\n");
    // Cancelled: nothing is written and nothing else is said.
    fs::remove_all(out + "/docs");
    // Both passphrases are used up, so this run meets an empty queue and counts as cancelled. The
    // folder was removed first, so that a file found afterwards could only come from this run.
    actions->actExtract->trigger();
    EXPECT_FALSE(fs::exists(out + "/docs/small.txt"));
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(ExtractActionsTest, OpenHandsAFileOfAPrivateTemporaryFolderToTheDesktop) {
    const std::string tmp = dir.path() + "/tmp";
    fs::create_directories(tmp);
    // Remembered apart from the value, because a variable that was not set has to be unset again
    // rather than left empty.
    const bool had = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray before = qgetenv("TMPDIR");
    // Qt takes its temporary folder from this variable on Unix, which moves the private folder
    // into the test's own directory.
    qputenv("TMPDIR", tmp.c_str());
    picked = {0};
    actions->actOpen->trigger();
    // Restored before the assertions, since a failing ASSERT leaves the test at once and would
    // hand the changed variable to later tests.
    if (had) {
        qputenv("TMPDIR", before);
    } else {
        qunsetenv("TMPDIR");
    }
    ASSERT_EQ(urls.opened.size(), 1u);
    const std::string path = urls.opened[0].toLocalFile().toStdString();
    // The file lies at tmp/arklist-open-<number>/lzma.txt, so two steps up must lead back to tmp.
    EXPECT_EQ(fs::path(path).parent_path().parent_path(), tmp);
    EXPECT_EQ(fs::path(path).filename(), "lzma.txt");
    EXPECT_EQ(ReadFile(path).size(), 7200u);
    struct stat st;
    ASSERT_EQ(stat(fs::path(path).parent_path().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ExtractActionsTest, OnlyMembersOfArchivesThatAreOnlineCanBeTakenOut) {
    // One online file allows both actions; two online members allow Extract alone. A member of the
    // missing archive disables both, even beside an online one as in {1, 3}, and so does an empty
    // pick.
    const struct {
        std::vector<uint32_t> picked;
        bool extract, open;
    } cases[] = {{{0}, true, true},
                 {{0, 2}, true, false},
                 {{3}, false, false},
                 {{}, false, false},
                 {{1, 3}, false, false}};
    for (const auto& c : cases) {
        picked = c.picked;
        actions->Enable();
        // The number of picks is printed on failure to help tell the cases apart.
        EXPECT_EQ(actions->actExtract->isEnabled(), c.extract) << c.picked.size();
        EXPECT_EQ(actions->actOpen->isEnabled(), c.open) << c.picked.size();
    }
}

// Checks only that the window has made the actions with their captions; nothing is triggered, so
// no dialogs need scripting.
TEST(FindWindowExtract, TheFindWindowOffersExtractAndOpen) {
    platform::ScriptedMessageBoxes boxes;
    window::testing::RecordingUrlOpener urls;
    window::FindWindow find(boxes, urls);
    ASSERT_NE(find.extract, nullptr);
    EXPECT_EQ(find.extract->actExtract->text(), "&Extract...");
    EXPECT_EQ(find.extract->actOpen->text(), "O&pen");
}

}  // namespace
