// Taking members out of the archives of tests/fixtures/extract (make.sh
// says how each was written) into a folder of the test's own.
#include "arklist/engine/extract/member_extract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "arklist/platform/testing_support.h"

namespace {

namespace fs = std::filesystem;
using platform_testing::ReadFile;

// Built from the source folder set at compile time, so the tests do not depend on the working
// directory.
std::string Fixture(const std::string& name) {
    return std::string(ARKLIST_SOURCE_DIR) + "/tests/fixtures/" + name;
}

// 200 lines of "a line of text that compresses well".
std::string Text() {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "a line of text that compresses well\n";
    return text;
}
// Belongs to exactly the bytes Text() returns; changing either means changing both, and the
// fixtures with them.
constexpr uint32_t kTextCrc = 0x4C5AA724;

// Stored and shown name are the same, which suits plain ASCII names. Without a CRC-32 only
// libarchive's own check of the data applies.
ExtractRequest Member(const std::string& name, std::optional<uint32_t> crc = std::nullopt) {
    return {.storedName = name, .shownName = name, .crc32 = crc};
}

// The target is a subfolder of the temporary folder, and Written() lists the whole temporary
// folder. A member that climbed one level out of the target would therefore show up in the list.
class ExtractTest : public testing::Test {
  protected:
    void SetUp() override {
        into = dir.path() + "/into";
        fs::create_directories(into);
        options.targetDir = into;
    }
    // Passes the fixture's `options` as they stand, so a test changes overwriting or the
    // passphrase between two calls.
    std::vector<ExtractOutcome> Extract(const std::string& archive,
                                        const std::vector<ExtractRequest>& wanted) {
        return ExtractMembers(archive, wanted, options);
    }
    // Every entry below the test's folder, as paths relative to it.
    std::vector<std::string> Written() const {
        std::vector<std::string> paths;
        // The iterator does not enter linked folders, so a link appears as one entry. Its order is
        // unspecified, hence the sort before comparing.
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
            paths.push_back(e.path().lexically_relative(dir.path()).string());
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    platform_testing::TempDir dir;
    std::string into;
    ExtractOptions options;
};

TEST_F(ExtractTest, EveryMethodIsInflatedAndItsCrcChecked) {
    const std::vector<std::string> names = {"deflate.txt", "bzip2.txt", "lzma.txt", "xz.txt"};
    std::vector<ExtractRequest> wanted;
    for (const std::string& name : names) wanted.push_back(Member(name, kTextCrc));
    // Lies in a folder that does not exist yet, so this also covers the making of parents. It
    // stays last in the list because the checks below reach it through back().
    wanted.push_back(Member("docs/small.txt", 0xB61C02A7));
    const std::vector<ExtractOutcome> out = Extract(Fixture("extract/methods.zip"), wanted);
    ASSERT_EQ(out.size(), wanted.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(out[i].fault, ExtractFault::None) << names[i] << ": " << out[i].detail;
        // On success the detail is the path written.
        EXPECT_EQ(out[i].detail, into + "/" + names[i]);
        EXPECT_EQ(ReadFile(into + "/" + names[i]), Text()) << names[i];
    }
    EXPECT_EQ(out.back().fault, ExtractFault::None) << out.back().detail;
    EXPECT_EQ(ReadFile(into + "/docs/small.txt"), "small\n");
    const ExtractOutcome zstd =
        Extract(Fixture("extract/zstd.zip"), {Member("zstd.txt", kTextCrc)})[0];
    EXPECT_EQ(zstd.fault, ExtractFault::None) << zstd.detail;
    EXPECT_EQ(ReadFile(into + "/zstd.txt"), Text());
    // The member's time, not the moment of extraction.
    EXPECT_EQ(fs::last_write_time(into + "/deflate.txt").time_since_epoch(),
              fs::last_write_time(into + "/docs/small.txt").time_since_epoch());
}

TEST_F(ExtractTest, NamesThatLeaveTheFolderAreRefusedAndTheOthersExtracted) {
    // In turn: climbing at once, an absolute path, climbing after going down, a drive, and
    // climbing by a backslash.
    const std::vector<std::string> unsafe = {"../up.txt", "/abs.txt", "a/../../up2.txt",
                                             "C:\\drive.txt", "..\\back.txt"};
    std::vector<ExtractRequest> wanted;
    for (const std::string& name : unsafe) wanted.push_back(Member(name));
    wanted.push_back(Member("ok/fine.txt"));
    const std::vector<ExtractOutcome> out = Extract(Fixture("extract/unsafe-names.zip"), wanted);
    for (size_t i = 0; i < unsafe.size(); ++i) {
        EXPECT_EQ(out[i].fault, ExtractFault::UnsafePath) << unsafe[i];
    }
    EXPECT_EQ(out.back().fault, ExtractFault::None) << out.back().detail;
    // The exact list shows both that nothing was written beside the target folder and that no
    // temporary was left.
    EXPECT_EQ(Written(), (std::vector<std::string>{"into", "into/ok", "into/ok/fine.txt"}));
}

TEST_F(ExtractTest, LinksOutsideAndPathsThroughAnEarlierLinkAreRefused) {
    std::vector<ExtractRequest> wanted;
    // The link okdir is accepted by itself, yet okdir/through.txt is refused: OpenParentFolder
    // follows no link, not even one that stays inside the folder.
    for (const char* name :
         {"inside", "ok/fine.txt", "up", "abs", "ok/deep", "okdir", "okdir/through.txt"}) {
        wanted.push_back(Member(name));
    }
    const std::vector<ExtractOutcome> out = Extract(Fixture("extract/links.zip"), wanted);
    const std::vector<ExtractFault> expected = {
        ExtractFault::None,        ExtractFault::None,        ExtractFault::LinkOutside,
        ExtractFault::LinkOutside, ExtractFault::LinkOutside, ExtractFault::None,
        ExtractFault::ThroughLink};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(out[i].fault, expected[i]) << wanted[i].shownName << ": " << out[i].detail;
    }
    // The link keeps the target text from the archive, relative as it was.
    EXPECT_EQ(fs::read_symlink(into + "/inside"), "ok/fine.txt");
    EXPECT_EQ(Written(), (std::vector<std::string>{"into", "into/inside", "into/ok",
                                                   "into/ok/fine.txt", "into/okdir"}));
}

TEST_F(ExtractTest, AnExistingFileIsReplacedOnlyWhenAsked) {
    fs::create_directories(into + "/docs");
    platform_testing::WriteFile(into + "/docs/small.txt", "mine");
    const std::vector<ExtractRequest> wanted = {Member("docs/small.txt")};
    // The refusal must leave the old content alone, which the next check reads back.
    EXPECT_EQ(Extract(Fixture("extract/methods.zip"), wanted)[0].fault, ExtractFault::Exists);
    EXPECT_EQ(ReadFile(into + "/docs/small.txt"), "mine");
    options.overwrite = true;
    EXPECT_EQ(Extract(Fixture("extract/methods.zip"), wanted)[0].fault, ExtractFault::None);
    EXPECT_EQ(ReadFile(into + "/docs/small.txt"), "small\n");
    // Neither the refused nor the replacing run may leave a temporary next to the file.
    EXPECT_EQ(Written(), (std::vector<std::string>{"into", "into/docs", "into/docs/small.txt"}));
}

TEST_F(ExtractTest, DataThatFailsItsCrcLeavesNoFile) {
    // The stored member's data changed by one byte in a copy of the
    // archive; then a member whose catalog CRC-32 is not the archive's.
    std::string bytes = ReadFile(Fixture("extract/methods.zip"));
    // This works because the member is stored without compression, so its text stands in the
    // archive as it is.
    const size_t data = bytes.find("small\n");
    ASSERT_NE(data, std::string::npos);
    // One letter replaces another, so all sizes and offsets in the archive stay valid and only the
    // CRC-32 no longer fits.
    bytes[data] = 'S';
    const std::string damaged = dir.path() + "/damaged.zip";
    platform_testing::WriteFile(damaged, bytes);
    // No CRC-32 is requested here, so the mismatch has to come from libarchive's own check.
    const std::vector<ExtractOutcome> byArchive = Extract(damaged, {Member("docs/small.txt")});
    EXPECT_EQ(byArchive[0].fault, ExtractFault::CrcMismatch) << byArchive[0].detail;
    // The data is good and the expected value differs in its lowest bit, so the comparison at the
    // end of WriteFile is what fails.
    const std::vector<ExtractOutcome> byCatalog =
        Extract(Fixture("extract/methods.zip"), {Member("deflate.txt", kTextCrc ^ 1)});
    EXPECT_EQ(byCatalog[0].fault, ExtractFault::CrcMismatch) << byCatalog[0].detail;
    // The folder docs remains because parents are made before the data is read; the temporary and
    // the member itself must be gone.
    EXPECT_EQ(Written(), (std::vector<std::string>{"damaged.zip", "into", "into/docs"}));
}

TEST_F(ExtractTest, EncryptedMembersNeedTheirPassphrase) {
    struct Case {
        std::string archive, member, content;
    };
    const Case cases[] = {{"extract/zipcrypto.zip", "docs/small.txt", "small\n"},
                          {"zip/sevenzip-aes.zip", "deflated.txt", [] {
                               // Builds six words parted by single spaces: the first has no space
                               // before it, and a line end follows the last.
                               std::string s;
                               for (int i = 0; i < 6; ++i) s += i ? " hello" : "hello";
                               return s + "\n";
                           }()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        // Each case starts with an empty target, so nothing from the case before can affect it.
        fs::remove_all(into);
        fs::create_directories(into);
        options.passphrase.clear();
        EXPECT_EQ(Extract(Fixture(c.archive), {Member(c.member)})[0].fault,
                  ExtractFault::NeedsPassphrase);
        options.passphrase = "WRONG";
        const ExtractOutcome wrong = Extract(Fixture(c.archive), {Member(c.member)})[0];
        EXPECT_EQ(wrong.fault, ExtractFault::BadPassphrase) << wrong.detail;
        // A failed try must leave no file, or the next one would stop at Exists before the
        // passphrase was used.
        EXPECT_FALSE(platform_testing::Exists(into + "/" + c.member));
        options.passphrase = "SECRET";
        const ExtractOutcome right = Extract(Fixture(c.archive), {Member(c.member)})[0];
        EXPECT_EQ(right.fault, ExtractFault::None) << right.detail;
        EXPECT_EQ(ReadFile(into + "/" + c.member), c.content);
    }
}

TEST_F(ExtractTest, AMemberTheArchiveNoLongerHoldsOrAMissingArchiveIsSaid) {
    EXPECT_EQ(Extract(Fixture("extract/methods.zip"), {Member("gone.txt")})[0].fault,
              ExtractFault::NotInArchive);
    // The archive file itself is missing, so opening it fails before libarchive is involved, and
    // the single request still gets an outcome.
    EXPECT_EQ(Extract(dir.path() + "/offline.zip", {Member("a")})[0].fault,
              ExtractFault::ArchiveUnreadable);
}

TEST(SafeMemberPath, KeepsThePartsBelowTheFolderAndRefusesTheRest) {
    using Parts = std::vector<std::string>;
    EXPECT_EQ(SafeMemberPath("a/b/c.txt"), (Parts{"a", "b", "c.txt"}));
    // Backslashes separate parts too, and the single dot, the doubled slash and the trailing slash
    // add none.
    EXPECT_EQ(SafeMemberPath("a\\.\\b//c/"), (Parts{"a", "b", "c"}));
    // Dots inside a longer part are harmless; only a part that is exactly two dots is refused.
    EXPECT_EQ(SafeMemberPath("a..b/..c"), (Parts{"a..b", "..c"}));
    // The length 3 is given because a plain literal would end at the NUL and test only the name a.
    for (const std::string& bad : std::vector<std::string>{
             "", "/", "./", "/etc/passwd", "\\x", "D:x", "a/../b", "..", std::string("a\0b", 3)}) {
        EXPECT_EQ(SafeMemberPath(bad), std::nullopt) << bad;
    }
    // A link named l in the folder a, so its targets are resolved from a depth of 1.
    const Parts link = {"a", "l"};
    EXPECT_TRUE(LinkStaysInside(link, "../b/c"));
    // The depth runs 2, 1, 0, 1: reaching the target folder itself is allowed.
    EXPECT_TRUE(LinkStaysInside(link, "x/../../y"));
    // The second step up would leave the folder, so the name after it no longer matters.
    EXPECT_FALSE(LinkStaysInside(link, "../../y"));
    EXPECT_FALSE(LinkStaysInside(link, "/y"));
    EXPECT_FALSE(LinkStaysInside(link, ""));
}

}  // namespace
