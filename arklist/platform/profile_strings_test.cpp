/*
 * Runs the two profile functions on a settings file written afresh for each test in a temporary
 * directory. Reads go through a table of names, defaults and buffer sizes, while writes are
 * compared with the full text of the file, so that a change to any other line shows too.
 */
#include "arklist/platform/profile_strings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "arklist/platform/failing_calls_testing.h"
#include "arklist/platform/system_calls.h"
#include "arklist/platform/testing_support.h"

namespace platform {
namespace {

using platform_testing::ReadFile;
using platform_testing::TempDir;
using platform_testing::WriteFile;
using testkit::Call;
using testkit::FailingCalls;

class ProfileStringsTest : public ::testing::Test {
  protected:
    void SetUp() override { WriteFile(ini, "[Arklist]\nSTARTDIR = /home/anna/Zips \nSORT=2\n"); }
    TempDir dir;
    // Must stay below dir: members are initialised in the order of their declaration, and this
    // path is built from it.
    const std::string ini = dir / "Arklist.ini";
};

TEST_F(ProfileStringsTest, ReadsAValueOrTheDefaultCutToTheBuffer) {
    // One byte of the buffer goes to the terminator: a size of 6 cuts /home/anna/Zips to /home,
    // and 3 cuts the default Arial to Ar.
    const struct {
        const char* what;
        const char* section;
        const char* key;
        const char* def;
        int16_t bufferSize;
        const char* value;
    } cases[] = {
        {"a value, trimmed", "Arklist", "STARTDIR", "", 128, "/home/anna/Zips"},
        {"a section of another case", "ARKLIST", "sort", "", 128, "2"},
        {"a missing key", "Arklist", "FONTNAME", "Arial", 128, "Arial"},
        {"a missing section", "Other", "SORT", "1", 128, "1"},
        {"a value longer than the buffer", "Arklist", "STARTDIR", "", 6, "/home"},
        {"a default longer than the buffer", "Arklist", "NONE", "Arial", 3, "Ar"},
        {"a buffer of one byte", "Arklist", "SORT", "", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetProfileValue(c.section, c.key, c.def, ini, c.bufferSize), c.value);
    }
    EXPECT_EQ(GetProfileValue("Arklist", "SORT", "9", dir / "absent.ini", 128), "9");
}

TEST_F(ProfileStringsTest, WritesAValueAndKeepsTheOtherLines) {
    EXPECT_TRUE(WriteProfileValue("Arklist", "SORT", "4", ini));
    // This key is new and lands after the section's last line, whereas SORT above is replaced
    // where it stands.
    EXPECT_TRUE(WriteProfileValue("Arklist", "FONTNAME", "Courier New", ini));
    EXPECT_EQ(ReadFile(ini),
              "[Arklist]\nSTARTDIR = /home/anna/Zips \nSORT=4\nFONTNAME=Courier New\n");
}

TEST_F(ProfileStringsTest, AWriteThatFailsAnswersFalseAndChangesNothing) {
    const std::string before = ReadFile(ini);
    FailingCalls calls({Call::Rename, EACCES});
    {
        // Lives only in this block, so it is gone before the file is read back.
        ScopedSystemCalls seam(calls);
        EXPECT_FALSE(WriteProfileValue("Arklist", "SORT", "4", ini));
    }
    EXPECT_EQ(ReadFile(ini), before);
    ::mkdir((dir / "folder.ini").c_str(), 0755);
    // Here the failure needs no scripted call: a directory already holds the file's name.
    EXPECT_FALSE(WriteProfileValue("Arklist", "SORT", "4", dir / "folder.ini"));
}

}  // namespace
}  // namespace platform
