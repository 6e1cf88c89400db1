#include "win16/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "arklist/platform/testing_support.h"

namespace {

using platform_testing::ReadFile;
using platform_testing::RunningAsRoot;
using platform_testing::ScopedEnv;
using platform_testing::TempDir;
using platform_testing::WriteFile;

std::string Get(const char* section, const char* key, const char* def, const std::string& file,
                int16_t size = 128) {
    std::string buffer(size_t(size > 0 ? size : 1), '\x7F');
    const int16_t n = GetPrivateProfileString(section, key, def, buffer.data(), size, file.c_str());
    return buffer.substr(0, size_t(n));
}

class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteFile(ini,
                  "; settings\n[Arklist]\nSTARTDIR = /home/anna/Zips \nSORT=2\n\n[Other]\nx=1\n");
    }
    TempDir dir;
    std::string ini = dir / "Arklist.ini";
};

TEST_F(ProfileTest, ReadsValuesTrimmedWithTheirCaseAndMatchesNamesWithoutCase) {
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Arklist", "STARTDIR", "/home/anna/Zips"},
        {"ARKLIST", "startdir", "/home/anna/Zips"},
        {"Arklist", "SORT", "2"},
        {"Other", "X", "1"},
        {"Arklist", "x", "default"},  // a key of another section
        {"Missing", "SORT", "default"},
        {"Arklist", "FONTNAME", "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(Get(c.section, c.key, "default", ini), c.expected);
    }
    EXPECT_EQ(Get("Arklist", "SORT", "d", dir / "absent.ini"), "d");
    EXPECT_EQ(Get("Arklist", "NONE", nullptr, ini), "");
}

TEST_F(ProfileTest, ReadsCrLfLinesAsLfLines) {
    WriteFile(ini, "[Arklist]\r\nSORT=3\r\nFONTNAME=Courier New\r\n");
    EXPECT_EQ(Get("Arklist", "SORT", "", ini), "3");
    EXPECT_EQ(Get("Arklist", "FONTNAME", "", ini), "Courier New");
}

TEST_F(ProfileTest, CopiesAtMostSizeMinusOneBytes) {
    EXPECT_EQ(Get("Arklist", "STARTDIR", "", ini, 5), "/hom");
    char b[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetPrivateProfileString("Arklist", "STARTDIR", "", b, 1, ini.c_str()), 0);
    EXPECT_EQ(b[0], '\0');
    EXPECT_EQ(GetPrivateProfileString("Arklist", "STARTDIR", "", b, 0, ini.c_str()), 0);
}

TEST_F(ProfileTest, ListsKeysAndSectionsNulSeparated) {
    EXPECT_EQ(Get("Arklist", nullptr, "", ini), std::string("STARTDIR\0SORT\0", 14));
    EXPECT_EQ(Get(nullptr, nullptr, "", ini), std::string("Arklist\0Other\0", 14));
}

struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

TEST_F(ProfileTest, WritesKeepEveryOtherLineExactly) {
    const WriteCase cases[] = {
        {"replace in place", "; c\n[Arklist]\nSORT = 1\nFONT=x\n", "Arklist", "sort", "4",
         "; c\n[Arklist]\nSORT=4\nFONT=x\n"},
        {"append to its section", "[Arklist]\nSORT=1\n\n[Other]\nx=1\n", "ARKLIST", "FONTNAME",
         "Arial", "[Arklist]\nSORT=1\nFONTNAME=Arial\n\n[Other]\nx=1\n"},
        {"new section", "[Other]\nx=1\n", "Arklist", "SORT", "0",
         "[Other]\nx=1\n\n[Arklist]\nSORT=0\n"},
        {"new section after a last line without end", "[Other]\nx=1", "Arklist", "SORT", "0",
         "[Other]\nx=1\n\n[Arklist]\nSORT=0\n"},
        {"crlf file", "[Arklist]\r\nSORT=1\r\n", "Arklist", "ALLDRIVES", "True",
         "[Arklist]\r\nSORT=1\r\nALLDRIVES=True\r\n"},
        {"delete a key", "[Arklist]\nSORT=1\nFONT=x\n", "Arklist", "SORT", nullptr,
         "[Arklist]\nFONT=x\n"},
        {"delete a section", "[A]\na=1\n[Arklist]\nSORT=1\n[B]\nb=2\n", "Arklist", nullptr, nullptr,
         "[A]\na=1\n[B]\nb=2\n"},
        {"empty value", "[Arklist]\nSORT=1\n", "Arklist", "SORT", "", "[Arklist]\nSORT=\n"},
        {"value with case and bytes", "", "Arklist", "STARTDIR", "/home/Anna/caf\xC3\xA9",
         "[Arklist]\nSTARTDIR=/home/Anna/caf\xC3\xA9\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(ini, c.before);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, ini.c_str()));
        EXPECT_EQ(ReadFile(ini), c.after);
    }
}

TEST_F(ProfileTest, WriteCreatesTheFileAndReadsBack) {
    const std::string fresh = dir / "fresh.ini";
    EXPECT_TRUE(WritePrivateProfileString("Arklist", "SORT", "2", fresh.c_str()));
    EXPECT_EQ(ReadFile(fresh), "[Arklist]\nSORT=2\n");
    EXPECT_EQ(Get("Arklist", "SORT", "", fresh), "2");
}

TEST_F(ProfileTest, AllNullOnlyFlushes) {
    const std::string before = ReadFile(ini);
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, ini.c_str()));
    EXPECT_EQ(ReadFile(ini), before);
}

TEST_F(ProfileTest, RefusesNamesAndValuesThatWouldWriteLinesOfTheirOwn) {
    const std::string before = ReadFile(ini);
    EXPECT_FALSE(WritePrivateProfileString("Arklist", "STARTDIR", "/a\n[Evil]", ini.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("Arklist", "K=V", "1", ini.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("Ark]list", "K", "1", ini.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("Ark\rlist", "K", "1", ini.c_str()));
    EXPECT_EQ(ReadFile(ini), before);
}

TEST_F(ProfileTest, ReplacesTheFileWholeKeepingItsModeAndLeavingNoTemporaryFile) {
    ::chmod(ini.c_str(), 0640);
    struct stat before {};
    ::stat(ini.c_str(), &before);
    EXPECT_TRUE(WritePrivateProfileString("Arklist", "SORT", "3", ini.c_str()));
    struct stat after {};
    ::stat(ini.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino);  // a new file took the old one's place
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(ProfileTest, AFailedWriteLeavesTheFileAsItWas) {
    if (RunningAsRoot()) GTEST_SKIP() << "root may write into a read-only directory";
    const std::string before = ReadFile(ini);
    ::chmod(dir.path().c_str(), 0500);
    EXPECT_FALSE(WritePrivateProfileString("Arklist", "SORT", "3", ini.c_str()));
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(ReadFile(ini), before);
}

TEST_F(ProfileTest, AWriteThatCannotReplaceTheFileFailsAndLeavesNothingBehind) {
    const std::string folder = dir / "folder.ini";
    ::mkdir(folder.c_str(), 0755);
    EXPECT_FALSE(WritePrivateProfileString("Arklist", "SORT", "3", folder.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("Arklist", "SORT", "3", (dir / "absent/x.ini").c_str()));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2u);  // Arklist.ini and the folder
}

TEST_F(ProfileTest, WriteThroughALinkChangesTheLinkedFile) {
    const std::string link = dir / "link.ini";
    ::symlink(ini.c_str(), link.c_str());
    EXPECT_TRUE(WritePrivateProfileString("Arklist", "SORT", "4", link.c_str()));
    EXPECT_EQ(Get("Arklist", "SORT", "", ini), "4");
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(SystemProfile, IsWinIniInTheWindowsDirectory) {
    TempDir dir;
    ScopedEnv windir("WINDIR", dir.path());
    EXPECT_TRUE(WriteProfileString("windows", "device", "PDF Printer,PDF,FILE:"));
    EXPECT_EQ(ReadFile(dir / "WIN.INI"), "[windows]\ndevice=PDF Printer,PDF,FILE:\n");
    char b[64];
    const int16_t n = GetProfileString("Windows", "DEVICE", "", b, sizeof b);
    EXPECT_EQ(std::string(b, size_t(n)), "PDF Printer,PDF,FILE:");
}

}  // namespace
