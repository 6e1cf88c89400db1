/*
 * Tests the catalog engine's small helpers: text formatting, settings parsing, path handling, ini
 * access, the fixed-drive list and the question asked after a file error. Many tests loop over a
 * table of cases, with SCOPED_TRACE naming the failing row. The error tests use a TestProgram
 * whose message box gives scripted answers and records what was asked. Tests that touch files or
 * ARKLIST_DRIVES use fixtures that undo their changes, since later tests may run in the same
 * process.
 */
#include "arklist/engine/catalog/common.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/platform/drives.h"
#include "arklist/platform/runtime_error.h"

namespace {

namespace mb = platform::mb;
using enginetest::TestProgram;

// The top seven bits hold the years since 1980, the next four the month and the low five the day.
// 0x1E21 gives 15, 1 and 1, hence 01-01-1995. Impossible values print as they are: 0x01A0 holds
// month 13 and day 0.
TEST(FormatDosDate, FormatsWithoutRangeChecks) {
    struct Case {
        uint16_t date;
        const char* text;
    } cases[] = {
        {0x1E21, "01-01-1995"}, {0x0000, "00-00-1980"}, {0xFFFF, "15-31-2107"},
        {0x8000, "00-00-2044"}, {0x01A0, "13-00-1980"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDosDate(c.date), c.text);
    }
}

// Text with no leading number gives 0, while a number that rounds to something outside 0 to 4
// gives 1. So 4.6 rounds to 5 and ends as 1, 2.5 goes to the even 2, and 0x3 stops at the x and
// reads as 0.
TEST(SortOptionOfSetting, ReadsTheLeadingNumberRoundedHalfToEven) {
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

// Blanks around a number and the case of a name don't matter, but the whole text must fit: 866x
// falls back to 437 and is not read as 866. So do 1200 and utf-8, although both denote real
// encodings.
TEST(CodePageOfSetting, ReadsTheNumberOrTheNameElse437) {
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

// Hours take the top five bits, minutes the next six, and the low five count seconds in steps of
// two. A stored 15 therefore shows as 30, and 0xFFFF ends in 62.
TEST(FormatDosTime, FormatsWithoutRangeChecks) {
    struct Case {
        uint16_t time;
        const char* text;
    } cases[] = {
        {0xFFFF, "31:63:62"},
        {0x0000, "00:00:00"},
        {0x8000, "16:00:00"},
        {(13 << 11) | (45 << 5) | 15, "13:45:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDosTime(c.time), c.text);
    }
}

// Both slashes count as separators, even mixed in one path, and the last of either kind decides. A
// path that ends in one gives an empty name.
TEST(FileNameOf, TakesTheTextAfterTheLastSeparator) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\A\\B.ZIP", "B.ZIP"},
        {"B.ZIP", "B.ZIP"},
        {"C:\\A\\", ""},
        {"a/b\\c/d", "d"},
        {"/home/u/x.zip", "x.zip"},
        {"", ""},
        {"SUB/DIR/FILE.TXT", "FILE.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNameOf(c.path), c.name);
    }
}

// The first dot decides, not the last, so the extension of A.B.ZIP is B.ZIP. Comparing the result
// with ZIP would miss such names, which IsArchiveName accepts. Trailing blanks are dropped.
TEST(FileExtension, UpperCasesTheTextAfterTheFirstDot) {
    struct Case {
        const char* name;
        const char* ext;
    } cases[] = {
        {"PKZ204G.ZIP", "ZIP"},      {"ARC.OLD.ZIP", "OLD.ZIP"}, {"ZIP", ""},
        {"a.zip ", "ZIP"},           {"A.B.ZIP", "B.ZIP"},       {"x.", ""},
        {"na\xC3\xAFve.zip", "ZIP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExtension(c.name), c.ext);
    }
}

// The last four characters decide, and at least one must stand before them, so .zip alone is no
// archive. Unlike in FileExtension, a trailing blank is not trimmed and makes the name fail.
TEST(IsArchiveName, IsTrueForNamesEndingInDotZipInAnyCase) {
    struct Case {
        const char* name;
        bool archive;
    } cases[] = {
        {"photos.2024.zip", true},
        {"app-v1.2.3.zip", true},
        {"backup.tar.zip", true},
        {"A.ZIP", true},
        {"a.Zip", true},
        {"A.B.ZIP", true},
        {"x.zip", true},
        {".zip", false},
        {"zip", false},
        {"", false},
        {"x.zipx", false},
        {"x.zip.bak", false},
        {"xzip", false},
        {"a.zip ", false},
        {"a.z1p", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsArchiveName(c.name), c.archive);
    }
}

// The result has at most 28 characters: a head that ends at a separator, three dots, and the last
// component with its separator. In the first row \UTIL.ZIP takes 9 and the dots 3, which leaves 16
// for the head; the last separator within those 16 closes C:\PROGRAMS\. The second row has no
// separator in its first 16 characters, so just the A is kept. The numbers beside the last rows
// are path lengths around the limit.
TEST(ShortenPath, KeepsHeadAndLastComponent) {
    struct Case {
        const char* path;
        const char* shown;
    } cases[] = {
        {"C:\\PROGRAMS\\ARCHIVES\\DOWNLOADS\\UTIL.ZIP", "C:\\PROGRAMS\\...\\UTIL.ZIP"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ\\UTIL.ZIP", "A...\\UTIL.ZIP"},
        {"/home/user/archives/downloads/util.zip", "/home/user/.../util.zip"},
        {"/usr/share/doc/abcdefghij/x", "/usr/share/doc/abcdefghij/x"},    // 27
        {"/usr/share/doc/abcdefghijk/x", "/usr/share/doc/abcdefghijk/x"},  // 28
        {"/usr/share/doc/abcdefghijkl/x", "/usr/share/doc/.../x"},         // 29
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ShortenPath(c.path), c.shown);
    }
}

// A last component too long for the room keeps its end, and with it the extension: 3 dots, 21
// letters and .txt make the 28 of SHORT_PATH_LIMIT.
TEST(ShortenPath, ClipsWhenTheLastComponentLeavesNoRoom) {
    const std::string longName = "dir/" + std::string(40, 'n') + ".txt";
    const std::string shown = ShortenPath(longName);
    EXPECT_EQ(shown, "..." + std::string(21, 'n') + ".txt");
    EXPECT_EQ(shown.size(), SHORT_PATH_LIMIT);
    // No separator at all: the end of the name is kept the same way.
    EXPECT_EQ(ShortenPath(std::string(30, 'a') + "bc"), "..." + std::string(23, 'a') + "bc");
}

// Characters of the shown text are counted and cut, not UTF-8 bytes: a name
// of 28 characters or fewer shows in full, and no cut breaks a character.
TEST(ShortenPath, CountsAndCutsCharactersNotBytes) {
    // Repeats a whole string, because a multi-byte character does not fit the single char that
    // std::string's fill constructor takes.
    auto times = [](const std::string& s, int n) {
        std::string out;
        while (n-- > 0) out += s;
        return out;
    };
    const std::string ae = "\xC3\x84", oe = "\xC3\xB6", han = "\xE5\xAD\x97",
                      emoji = "\xF0\x9F\x93\xA6";
    const std::string umlauts = "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC";  // ÄÖÜäöü
    // In the row with a head and tail of two-byte characters, the last component and its separator
    // take 13 characters, which leaves 12 for the head. The path through its second folder needs
    // 13, so the cut moves back to /home/.
    const struct {
        const char* label;
        std::string path, shown;
    } cases[] = {
        {"20 characters in 32 bytes", "dir/" + times(ae, 12) + ".txt",
         "dir/" + times(ae, 12) + ".txt"},
        {"23 characters in 38 bytes", umlauts + umlauts + umlauts.substr(0, 6) + "/abc.txt",
         umlauts + umlauts + umlauts.substr(0, 6) + "/abc.txt"},
        {"28 characters in 84 bytes", times(han, 28), times(han, 28)},
        {"29 characters, no separator", times(han, 29), "..." + times(han, 25)},
        {"head and tail of two-byte characters",
         "/home/j\xC3\xBCrgen/\xC3\xA4rchive/downloads/" + oe + "lf\xC3\xA4sser.zip",
         "/home/.../" + oe + "lf\xC3\xA4sser.zip"},
        {"a head that ends at a separator after multi-byte characters",
         "/" + times(ae, 4) + "/" + times(oe, 4) + "/abcdefghijklmnop/x.txt",
         "/" + times(ae, 4) + "/" + times(oe, 4) + "/.../x.txt"},
        {"a last component that leaves no room", "dir/" + times(ae, 30) + ".txt",
         "..." + times(ae, 21) + ".txt"},
        {"four-byte characters", times(emoji, 10) + "/" + times(emoji, 10) + "/" + times(emoji, 10),
         times(emoji, 10) + "/.../" + times(emoji, 10)},
        {"no separator in the head's room: its first character alone",
         times(ae, 18) + "/more/abc.txt", ae + ".../abc.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ShortenPath(c.path), c.shown);
    }
}

TEST(CutAtNul, KeepsTheTextBeforeTheFirstNul) {
    // The length is passed because a std::string built from the bare literal would stop at the NUL
    // and leave nothing to cut.
    EXPECT_EQ(CutAtNul(std::string("abc\0def", 7)), "abc");
    EXPECT_EQ(CutAtNul("abc"), "abc");
    EXPECT_EQ(CutAtNul(std::string("\0abc", 4)), "");
}

// Despite the name, the separator added here is a forward slash. An empty path becomes the root,
// not a relative path, which matters to a caller that appends a file name.
TEST(WithBackslash, AppendsTheSeparatorOnce) {
    EXPECT_EQ(WithBackslash("/home/u"), "/home/u/");
    EXPECT_EQ(WithBackslash("/home/u/"), "/home/u/");
    EXPECT_EQ(WithBackslash("/"), "/");
    EXPECT_EQ(WithBackslash(""), "/");
}

// The error number picks both text and buttons: 57, 68 and 70 offer Retry and Cancel, 61 asks Yes
// or No, and the other rows offer Abort, Retry and Ignore with the second button as default.
TEST(FileErrorAction, AsksTheTabledQuestion) {
    const int16_t ari = mb::ICONEXCLAMATION + mb::ABORTRETRYIGNORE + mb::DEFBUTTON2;
    const int16_t rc = mb::ICONEXCLAMATION + mb::RETRYCANCEL;
    struct Case {
        int16_t error;
        const char* text;
        int16_t flags;
    } cases[] = {
        {53, "File not found.", ari},
        {54, "Can't open file for that type of access.", ari},
        {55, "File is already open.", ari},
        {57, "Internal disk error.", rc},
        {61, "Disk is full. Continue?", mb::ICONEXCLAMATION + mb::YESNO},
        {62,
         "File has a nonstandard end-of-file marker. or an attempt was made to read beyond the "
         "end-of-file marker.",
         ari},
        {64, "Filename is illegal.", ari},
        {52, "Filename is illegal.", ari},
        {68, "Device appears unavailable.", rc},
        {70, "Permission to access file denied.", rc},
        {71, "Insert a disk in the drive and close the door.", ari},
        {75, "Path/File access error.", ari},
        {76, "Path doesn't exist.", ari},
        {380, "Invalid property value. Change Font Name, Size, etc.", ari},
        {482, "Printer Error.", ari},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        TestProgram t;
        // The fake box returns this answer even where the real one would have no Retry button, as
        // for 61, and it still maps to ACTION_RETRY.
        t.boxes.answers = {mb::IDRETRY};
        EXPECT_EQ(FileErrorAction(t.p, c.error), ACTION_RETRY);
        ASSERT_EQ(t.boxes.asked.size(), 1u);
        EXPECT_EQ(t.boxes.asked[0].text, c.text);
        EXPECT_EQ(t.boxes.asked[0].flags, c.flags);
        EXPECT_EQ(t.boxes.asked[0].title, "Arklist Error #" + std::to_string(c.error));
    }
}

// Numbers outside the table above take their text from platform::ErrorDescription. Both the
// literal and that call are compared, so a change to the shared descriptions shows up here too.
TEST(FileErrorAction, OtherNumbersShowTheStandardDescription) {
    const struct {
        int16_t error;
        const char* text;
    } cases[] = {
        {5, "Invalid procedure call"},
        {58, "File already exists"},
        {67, "Too many files"},
        {1234, "Application-defined or object-defined error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        TestProgram t;
        t.boxes.answers = {mb::IDIGNORE};
        EXPECT_EQ(FileErrorAction(t.p, c.error), ACTION_GIVE_UP);
        ASSERT_EQ(t.boxes.asked.size(), 1u);
        EXPECT_EQ(t.boxes.asked[0].text, c.text);
        EXPECT_EQ(t.boxes.asked[0].text, platform::ErrorDescription(c.error));
        EXPECT_EQ(t.boxes.asked[0].flags,
                  mb::ICONEXCLAMATION + mb::ABORTRETRYIGNORE + mb::DEFBUTTON2);
        EXPECT_EQ(t.boxes.asked[0].title, "Arklist Error #" + std::to_string(c.error));
    }
}

// The answer decides, not the buttons shown: 70 offers Retry and Cancel, yet OK counts as a retry.
// No and Cancel end the program as Abort does. An answer with no action of its own, here 0 and 8,
// gives ACTION_RAISE.
TEST(FileErrorAction, TurnsTheAnswerIntoTheActionCode) {
    struct Case {
        int16_t error;
        int16_t answer;
        int16_t action;
    } cases[] = {
        {61, mb::IDNO, ACTION_END},      {61, mb::IDYES, ACTION_RETRY},
        {57, mb::IDCANCEL, ACTION_END},  {53, mb::IDABORT, ACTION_END},
        {53, mb::IDRETRY, ACTION_RETRY}, {53, mb::IDIGNORE, ACTION_GIVE_UP},
        {70, mb::IDOK, ACTION_RETRY},    {53, 0, ACTION_RAISE},
        {53, 8, ACTION_RAISE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.error) + " answered " + std::to_string(c.answer));
        TestProgram t;
        t.boxes.answers = {c.answer};
        EXPECT_EQ(FileErrorAction(t.p, c.error), c.action);
    }
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The folder name combines process id and test name, so tests running in parallel do not share
// files. ini_ is just a path until WriteIni creates the file.
class CommonFiles : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("arklist-common-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ini_ = (dir_ / "Arklist.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is written out before the next line reads it.
    void WriteIni(const std::string& text) { std::ofstream(ini_) << text; }

    fs::path dir_;
    std::string ini_;
};

TEST_F(CommonFiles, FileExistsOnlyForFiles) {
    std::ofstream(dir_ / "a.zip") << "x";
    EXPECT_TRUE(FileExists((dir_ / "a.zip").string()));
    EXPECT_FALSE(FileExists((dir_ / "b.zip").string()));
    EXPECT_FALSE(FileExists(dir_.string()));
}

// Section and key match in any case, while the value keeps its own, which matters for paths on a
// case-sensitive file system. A missing key and a missing file both give the default.
TEST_F(CommonFiles, GetIniStringKeepsTheCaseOfTheValue) {
    WriteIni("[Arklist]\nSTARTDIR=/home/User/Archives/\nFONTNAME=courier new\n");
    EXPECT_EQ(GetIniString("Arklist", "STARTDIR", "", ini_), "/home/User/Archives/");
    EXPECT_EQ(GetIniString("arklist", "fontname", "", ini_), "courier new");
    EXPECT_EQ(GetIniString("Arklist", "SORT", "1", ini_), "1");
    EXPECT_EQ(GetIniString("Arklist", "SORT", "1", ini_ + ".missing"), "1");
}

// Of the 201 bytes stored, the slash and the first 126 letters come back, with no sign to the
// caller that the value was cut.
TEST_F(CommonFiles, GetIniStringSeesAtMost127Bytes) {
    WriteIni("[Arklist]\nSTARTDIR=/" + std::string(200, 'd') + "\n");
    EXPECT_EQ(GetIniString("Arklist", "STARTDIR", "", ini_), "/" + std::string(126, 'd'));
}

// The default applies to a missing key alone. A key that is present but empty, or holds T, 1 or
// Yes, gives false even when the default is true.
TEST_F(CommonFiles, ReadIniFlagIsTrueOnlyForTrue) {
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

// Nonzero values such as 5 are stored as True. The comment ahead of the section and the SORT key
// must survive both writes, so the file is edited in place of being rebuilt.
TEST_F(CommonFiles, WriteIniFlagWritesTrueOrFalseAndKeepsTheRest) {
    WriteIni("; kept\n[Arklist]\nSORT=2\n");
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

// The drives come from an environment variable, so each change is followed by ReloadDrives.
// TearDown does the same after removing the variable; otherwise later tests would see these
// drives.
class DrivesVariable : public testing::Test {
  protected:
    void Set(const char* value) {
        ::setenv("ARKLIST_DRIVES", value, 1);
        platform::ReloadDrives();
    }
    void TearDown() override {
        ::unsetenv("ARKLIST_DRIVES");
        platform::ReloadDrives();
    }
};

// A drive with no type after its path counts as fixed, so C, E and G are taken while D and F are
// skipped. Entries start at index 1, so three drives need a size of at least 4.
TEST_F(DrivesVariable, FixedDriveListTakesTheFixedDrivesInLetterOrder) {
    Set("C=/;D=/mnt/usb:removable;E=/srv/data;F=/net:remote;G=/home:fixed");
    TestProgram t;
    EXPECT_EQ(FixedDriveList(t.p), "/;/srv/data/;/home/");
    EXPECT_EQ(t.p.settings.DriveCount, 3);
    ASSERT_GE(t.p.settings.DriveList.size(), 4u);
    EXPECT_EQ(t.p.settings.DriveList[1], "/");
    EXPECT_EQ(t.p.settings.DriveList[3], "/home/");
}

// The 24 letters from C to Z outgrow the list once. Entry 11 is M, stored before the growth, and
// entry 24 is Z, stored after it, so both sides are checked.
TEST_F(DrivesVariable, FixedDriveListGrowsByTenAndKeepsItsEntries) {
    std::string drives;
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        drives += std::string(drives.empty() ? "" : ";") + letter + "=/d" + letter;
    }
    Set(drives.c_str());
    TestProgram t;
    FixedDriveList(t.p);
    EXPECT_EQ(t.p.settings.DriveCount, 24);
    EXPECT_EQ(t.p.settings.DriveList.size(), 31u);  // highest index 30 = 20 + 10
    EXPECT_EQ(t.p.settings.DriveList[11], "/dM/");
    EXPECT_EQ(t.p.settings.DriveList[24], "/dZ/");
}

TEST_F(DrivesVariable, NoFixedDriveGivesAnEmptyList) {
    Set("C=/media/cd:cdrom");
    TestProgram t;
    // A leftover count shows that the function sets it to 0 even when it finds no drive.
    t.p.settings.DriveCount = 4;
    EXPECT_EQ(FixedDriveList(t.p), "");
    EXPECT_EQ(t.p.settings.DriveCount, 0);
}

TEST(WindowsDir, EndsInASeparator) {
    ::setenv("WINDIR", "/opt/win", 1);
    EXPECT_EQ(WindowsDir(), "/opt/win/");
    ::unsetenv("WINDIR");
    EXPECT_EQ(ProgramDir().back(), '/');
}

// Abort on error 53 ends the program, which appears here as a ProgramEnded exception. By the time
// it is caught the store must be gone, which a block handle of 0 shows.
TEST(ProgramErrorPath, ReleasesTheStoreBeforeEnding) {
    TestProgram t;
    CreateMBA(t.p);
    t.boxes.answers = {mb::IDABORT};
    const platform::ErrorPath path = ProgramErrorPath(t.p);
    EXPECT_THROW(platform::RunUnderErrorPath(path, [] { throw platform::RuntimeError(53); }),
                 platform::ProgramEnded);
    EXPECT_EQ(t.p.catalog.zrMBA.hBlock, 0);
    EXPECT_EQ(t.boxes.asked[0].title, "Arklist Error #53");
}

// The question is the same for every file; what the error is about is there
// for a front end to show while it is asked, and only then.
TEST(ProgramErrorPath, TellsWhatTheErrorIsAboutWhileItAsks) {
    TestProgram t;
    CreateMBA(t.p);
    std::string seen;
    // The detail is copied during the question because it is cleared afterwards; reading it after
    // the call would show just the empty text.
    t.boxes.onAsk = [&](const platform::AskedBox&) { seen = t.p.catalog.FileErrorDetail; };
    t.boxes.answers = {mb::IDIGNORE};
    EXPECT_FALSE(platform::TryUnderErrorPath(
        ProgramErrorPath(t.p), [] { throw platform::RuntimeError(53, "/home/anna/x.zip"); }));
    EXPECT_EQ(seen, "/home/anna/x.zip");
    EXPECT_EQ(t.p.catalog.FileErrorDetail, "");
}

}  // namespace
