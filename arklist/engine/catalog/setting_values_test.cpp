/*
 * Checks how setting texts are parsed, how flags and strings pass through a real ini file, and how
 * the fixed drive list is built. The parsing tests are plain tables of input and expected result.
 * SettingFiles gives each test its own directory, and DrivesVariable replaces the machine's drives
 * through an environment variable, so results do not depend on the host. Both fixtures undo their
 * changes in TearDown.
 */
#include "arklist/engine/catalog/setting_values.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/platform/drives.h"

namespace {

using enginetest::TestProgram;

TEST(SortOptionOfSetting, ReadsTheLeadingNumberRoundedHalfToEven) {
    // The number ends at the first character that cannot continue it: "1e9" reads as 1 and "0x3"
    // as 0. "7", "-1" and "4.6" (rounded to 5) are numbers outside the rows and give 1, while
    // texts without digits give 0.
    const struct {
        const char* text;
        int16_t sort;
    } cases[] = {
        {"0", 0},   {"3", 3},   {" 4", 4},  {"2.4", 2}, {"3abc", 3}, {"+1", 1},
        {"7", 1},   {"-1", 1},  {"abc", 0}, {"", 0},    {"0x3", 0},  {"nan", 0},
        {"inf", 0}, {"-", 0},   {".", 0},   {"1e9", 1}, {"4.6", 1},  {"99999999999999999999", 1},
        {"2.6", 3}, {"2.5", 2}, {"3x", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SortOptionOfSetting(c.text), c.sort);
    }
}

TEST(CodePageOfSetting, ReadsTheNumberOrTheNameElse437) {
    // Blanks around a number are accepted, but trailing letters or a sign are not: " 932 " gives
    // 932, "866x" and "-866" give 437. "1200" and "utf-8" show that a well-formed name or number
    // still falls back when that page is not offered.
    const struct {
        const char* text;
        int number;
    } cases[] = {{"437", 437},          {"866", 866},     {" 932 ", 932}, {"cp1251", 1251},
                 {"ISO-8859-1", 28591}, {"28591", 28591}, {"", 437},      {"1200", 437},
                 {"utf-8", 437},        {"866x", 437},    {"-866", 437},  {"CP850", 850}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CodePageOfSetting(c.text).Number(), c.number);
    }
}

TEST(VersionText, ShowsTwoDecimals) {
    EXPECT_EQ(VersionText(1.4), "1.40");
    EXPECT_EQ(VersionText(Program{}.values.AppVersion), "1.40");
    EXPECT_EQ(VersionText(2.0), "2.00");
}

namespace fs = std::filesystem;

namespace fs = std::filesystem;

class SettingFiles : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep test processes running at the same time out of each
        // other's directory.
        dir_ = fs::temp_directory_path() /
               ("arklist-settings-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id and test name may have left
        // behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ini_ = (dir_ / "Arklist.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. Each call replaces the whole file.
    void WriteIni(const std::string& text) { std::ofstream(ini_) << text; }

    fs::path dir_;
    std::string ini_;
};

TEST_F(SettingFiles, GetIniStringKeepsTheCaseOfTheValue) {
    WriteIni("[Arklist]\nSTARTDIR=/home/User/Archives/\nFONTNAME=courier new\n");
    EXPECT_EQ(GetIniString("Arklist", "STARTDIR", "", ini_), "/home/User/Archives/");
    // Section and key are found whatever their case; only the value's case matters.
    EXPECT_EQ(GetIniString("arklist", "fontname", "", ini_), "courier new");
    EXPECT_EQ(GetIniString("Arklist", "SORT", "1", ini_), "1");
    EXPECT_EQ(GetIniString("Arklist", "SORT", "1", ini_ + ".missing"), "1");
}

TEST_F(SettingFiles, GetIniStringSeesAtMost127Bytes) {
    WriteIni("[Arklist]\nSTARTDIR=/" + std::string(200, 'd') + "\n");
    // The slash and 126 letters make up the 127 bytes that fit; the other 74 letters are cut off
    // without an error.
    EXPECT_EQ(GetIniString("Arklist", "STARTDIR", "", ini_), "/" + std::string(126, 'd'));
}

TEST_F(SettingFiles, ReadIniFlagIsTrueOnlyForTrue) {
    // Each default is the opposite of the expected flag, so a pass cannot come from the default
    // being returned. The empty value counts as present and reads as false even with a default of
    // true.
    struct Case {
        const char* value;
        bool def;
        bool flag;
    } cases[] = {
        {"True", false, true}, {"TRUE", false, true}, {"true", false, true}, {"T", true, false},
        {"1", true, false},    {"Yes", true, false},  {"", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        WriteIni(std::string("[Arklist]\nALLDRIVES=") + c.value + "\n");
        EXPECT_EQ(ReadIniFlag("Arklist", "ALLDRIVES", c.def, ini_), c.flag);
    }
    EXPECT_TRUE(ReadIniFlag("Arklist", "MISSING", true, ini_));
    EXPECT_FALSE(ReadIniFlag("Arklist", "MISSING", false, ini_));
}

TEST_F(SettingFiles, WriteIniFlagWritesTrueOrFalseAndKeepsTheRest) {
    WriteIni("; kept\n[Arklist]\nSORT=2\n");
    // Any nonzero value is stored as "True"; 5 shows that the number itself is not kept.
    WriteIniFlag("Arklist", "ALLDRIVES", 5, ini_);
    EXPECT_EQ(GetIniString("Arklist", "ALLDRIVES", "", ini_), "True");
    WriteIniFlag("Arklist", "ALLDRIVES", 0, ini_);
    EXPECT_EQ(GetIniString("Arklist", "ALLDRIVES", "", ini_), "False");
    EXPECT_EQ(GetIniString("Arklist", "SORT", "", ini_), "2");
    std::ifstream in(ini_);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "; kept");
}

class DrivesVariable : public testing::Test {
  protected:
    void Set(const char* value) {
        ::setenv("ARKLIST_DRIVES", value, 1);
        // Must follow the change of the variable, so that the drives are read again from the new
        // text.
        platform::ReloadDrives();
    }
    void TearDown() override {
        ::unsetenv("ARKLIST_DRIVES");
        // Reloads once the variable is gone, so that later tests do not see this test's drives.
        platform::ReloadDrives();
    }
};

TEST_F(DrivesVariable, FixedDriveListTakesTheFixedDrivesInLetterOrder) {
    // C and E carry no type and count as fixed, as G does with its explicit one; D and F are
    // passed over. The roots come back with a closing slash.
    Set("C=/;D=/mnt/usb:removable;E=/srv/data;F=/net:remote;G=/home:fixed");
    TestProgram t;
    EXPECT_EQ(FixedDriveList(t.p), "/;/srv/data/;/home/");
    EXPECT_EQ(t.p.settings.DriveCount, 3);
    // An assertion that stops the test, because index 3 is read below and needs four entries,
    // index 0 included.
    ASSERT_GE(t.p.settings.DriveList.size(), 4u);
    EXPECT_EQ(t.p.settings.DriveList[1], "/");
    EXPECT_EQ(t.p.settings.DriveList[3], "/home/");
}

TEST_F(DrivesVariable, FixedDriveListGrowsByTenAndKeepsItsEntries) {
    std::string drives;
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        // The std::string around the separator makes each + join text; with a bare literal, adding
        // the letter would move a pointer.
        drives += std::string(drives.empty() ? "" : ";") + letter + "=/d" + letter;
    }
    Set(drives.c_str());
    TestProgram t;
    FixedDriveList(t.p);
    EXPECT_EQ(t.p.settings.DriveCount, 24);
    EXPECT_EQ(t.p.settings.DriveList.size(), 31u);  // highest index 30 = 20 + 10
    // M is the 11th letter from C, so this is the first entry stored after the list grew past its
    // first ten.
    EXPECT_EQ(t.p.settings.DriveList[11], "/dM/");
    EXPECT_EQ(t.p.settings.DriveList[24], "/dZ/");
}

TEST_F(DrivesVariable, NoFixedDriveGivesAnEmptyList) {
    Set("C=/media/cd:cdrom");
    TestProgram t;
    // A stale count, to show that the call resets it even when it finds no fixed drive.
    t.p.settings.DriveCount = 4;
    EXPECT_EQ(FixedDriveList(t.p), "");
    EXPECT_EQ(t.p.settings.DriveCount, 0);
}

}  // namespace
