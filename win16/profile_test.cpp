#include "win16/profile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

#include "arklist/platform/failing_calls_testing.h"
#include "arklist/platform/testing_support.h"
#include "win16/system_calls.h"

namespace {

using platform_testing::ReadFile;
using platform_testing::RunningAsRoot;
using platform_testing::ScopedEnv;
using platform_testing::TempDir;
using platform_testing::WriteFile;
using testkit::Call;
using testkit::FailingCalls;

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

// The same refusals through the system-call seam, so that they happen for
// root as well, at each step of the replacement: the file keeps its text
// and nothing of the new file stays beside it.
TEST_F(ProfileTest, AWriteRefusedAtAnyStepLeavesTheFileAsItWas) {
    struct Case {
        const char* what;
        Call call;
        int error;
    } cases[] = {
        {"no file may be made beside it", Call::MkStemp, EACCES},
        {"no file may be made beside it, by policy", Call::MkStemp, EPERM},
        {"the new file may not take its mode", Call::FChmod, EPERM},
        {"the new file may not take its name", Call::Rename, EACCES},
        {"the new file may not take its name, by policy", Call::Rename, EPERM},
    };
    const std::string before = ReadFile(ini);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingCalls calls({c.call, c.error});
        {
            win16::ScopedSystemCalls seam(calls);
            EXPECT_FALSE(WritePrivateProfileString("Arklist", "SORT", "3", ini.c_str()));
        }
        EXPECT_EQ(ReadFile(ini), before);
        size_t entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
            ++entries;
        EXPECT_EQ(entries, 1u);
    }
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

// Runs `body` in a child process that may take at most 10 seconds and 256 MiB
// more address space than this one has; true when it returned true. A body
// that blocks or eats memory is thus a failure, not a test that hangs or a
// machine that swaps.
template <class F>
bool RunsBounded(F body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);
        size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = pages * size_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
        const rlimit bound{limit, limit};
        ::setrlimit(RLIMIT_AS, &bound);
        try {
            ::_exit(body() ? 0 : 1);
        } catch (...) {  // out of memory: the child must not go on as the test
            ::_exit(2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What is no settings file is read as a missing one and never written over:
// a FIFO would block for ever, a device never ends, and a file beyond the
// size any settings file has would only be read into memory. The devices are
// nodes of the test's own (root may make them), reached through links as a
// settings file linked to /dev/zero would be: a fault that wrote through a
// link must never reach the system's devices.
TEST_F(ProfileTest, OnlyARegularFileOfBoundedSizeIsReadOrWritten) {
    std::vector<std::string> names = {"fifo.ini", "folder.ini", "huge.ini"};
    ::mkfifo((dir / "fifo.ini").c_str(), 0644);
    ::mkdir((dir / "folder.ini").c_str(), 0755);
    WriteFile(dir / "huge.ini", "[Arklist]\nSORT=4\n" + std::string(size_t(1) << 21, ';'));
    if (::mknod((dir / "zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0 &&
        ::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        ::symlink((dir / "zero").c_str(), (dir / "zero.ini").c_str());
        ::symlink((dir / "null").c_str(), (dir / "null.ini").c_str());
        names.insert(names.end(), {"zero.ini", "null.ini", "zero"});
    } else {
        std::printf("devices not tried: no device node can be made here (%s)\n",
                    std::strerror(errno));
    }
    // Everything in the folder, as it was before any write was tried.
    auto state = [&] {
        std::map<std::string, std::tuple<ino_t, mode_t, off_t>> files;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            struct stat st {};
            ::lstat(e.path().c_str(), &st);
            files[e.path().filename().string()] = {st.st_ino, st.st_mode, st.st_size};
        }
        return files;
    };
    const auto before = state();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string file = dir / name;
        EXPECT_TRUE(RunsBounded([&] {
            return Get("Arklist", "SORT", "default", file) == "default" &&
                   !WritePrivateProfileString("Arklist", "SORT", "1", file.c_str());
        }));
    }
    EXPECT_EQ(state(), before);
}

// Two processes write different keys into one file at the same time; each
// write holds the file's lock from reading it to replacing it, so no write
// works on a text that another one is about to replace.
TEST_F(ProfileTest, TwoWritersAtOnceLoseNoKey) {
    constexpr int kKeys = 200;
    const std::string shared = dir / "shared.ini";
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        if (writers[w] == 0) {
            ::close(start[1]);
            char go;
            (void)::read(start[0], &go, 1);  // both begin when the pipe closes
            int failed = 0;
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = std::string(1, char('A' + w)) + std::to_string(k);
                failed += !WritePrivateProfileString("Arklist", key.c_str(),
                                                     std::to_string(k).c_str(), shared.c_str());
            }
            ::_exit(failed > 0 ? 1 : 0);
        }
    }
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t writer : writers) {
        int status = 0;
        ::waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write reported failure";
    }
    int missing = 0;
    for (int w = 0; w < 2; ++w)
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = std::string(1, char('A' + w)) + std::to_string(k);
            missing += Get("Arklist", key.c_str(), "", shared) != std::to_string(k);
        }
    EXPECT_EQ(missing, 0);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2u);  // Arklist.ini and shared.ini: no lock or temporary file stays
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
