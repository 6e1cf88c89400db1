// arklist-cli extract run as a program, on a catalog that a search of
// copies of tests/fixtures/extract wrote.
#include "arklist/cli/extract_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "arklist/cli/cli_run_test_support.h"

namespace {

using namespace cli_test;
using platform_testing::Exists;

class ExtractCliTest : public CliRunTest {
  protected:
    void SetUp() override {
        CliRunTest::SetUp();
        // The archives are copied so that a test can delete one, as the offline case does, and
        // leave the fixture alone. The search then records the paths of the copies in the catalog.
        for (const char* name : {"methods.zip", "unsafe-names.zip", "zipcrypto.zip"}) {
            fs::copy_file(std::string(ARKLIST_SOURCE_DIR) + "/tests/fixtures/extract/" + name,
                          root + "/" + name);
        }
        catalog = world.path() + "/cat.ARK";
        out = world.path() + "/out";
        fs::create_directories(out);
        ASSERT_EQ(Cli("search --start " + root + " -o " + catalog).status, 0);
    }
    std::string catalog, out;
};

TEST_F(ExtractCliTest, MatchingMembersKeepTheirPathBelowDirAndUnsafeOnesAreReported) {
    const CliRun r = Cli("extract " + catalog + " --glob '*.txt' -C " + out);
    // One refused or skipped member is enough for status 1, although other members of the same run
    // were written.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFile(out + "/ok/fine.txt"), "x\n");
    EXPECT_EQ(ReadFile(out + "/lzma.txt").size(), 7200u);
    EXPECT_NE(r.out.find(out + "/docs/small.txt\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("unsafe-names.zip: ../up.txt: refused"), std::string::npos) << r.err;
    // The encrypted copy of docs/small.txt finds the plain one there.
    EXPECT_NE(r.err.find("zipcrypto.zip: docs/small.txt: not overwritten"), std::string::npos)
        << r.err;
    // Joined to the output folder, "../up.txt" would land here, one level above it.
    EXPECT_FALSE(Exists(world.path() + "/up.txt"));
}

TEST_F(ExtractCliTest, AnExistingFileIsReplacedOnlyWithOverwrite) {
    fs::create_directories(out + "/docs");
    WriteFile(out + "/docs/small.txt", "mine");
    // The pattern fits docs/small.txt in both methods.zip and zipcrypto.zip, so two members
    // compete for one target path.
    const std::string args = "extract " + catalog + " --regex '^docs/small' -C " + out;
    const CliRun kept = Cli(args);
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(ReadFile(out + "/docs/small.txt"), "mine");
    const std::string passphrase = world.path() + "/pass";
    WriteFile(passphrase, "SECRET\n");
    // The passphrase is needed because the encrypted copy matches too. Both copies hold the same
    // text, so the content check holds whichever is written last.
    const CliRun replaced = Cli(args + " --overwrite --password-file " + passphrase);
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(ReadFile(out + "/docs/small.txt"), "small\n");
}

TEST_F(ExtractCliTest, AnEncryptedMemberWantsThePassphraseFileAndNothingMatchedIsAFailure) {
    const CliRun none = Cli("extract " + catalog + " nothing-like-this -C " + out);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "arklist-cli: no member matches nothing-like-this\n");
    const std::string passphrase = world.path() + "/pass";
    WriteFile(passphrase, "WRONG\n");
    // The catalog was written in SetUp and still lists this archive's members, so they match and
    // fail only when the archive is opened.
    fs::remove(root + "/methods.zip");  // offline
    const CliRun r =
        Cli("extract " + catalog + " small -C " + out + " --password-file " + passphrase);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("zipcrypto.zip: docs/small.txt: the passphrase is wrong"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("methods.zip: docs/small.txt: the archive cannot be read"),
              std::string::npos)
        << r.err;
    // The plain copy is offline and the encrypted one has the wrong passphrase, so neither may
    // leave a file behind, not even a partial one.
    EXPECT_FALSE(Exists(out + "/docs/small.txt"));
}

}  // namespace
