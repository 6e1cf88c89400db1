/*
 * Checks opening, one-based reading and writing, copying, replacing and deleting of files, mostly
 * against real files in a temporary directory. The fixture writes a ten-byte file before each test
 * and can list the directory, which lets a test show that no partial copy stayed behind. Where a
 * failure is hard to arrange on disk, a test makes a substitute for the system calls and puts it
 * in place with ScopedSystemCalls for the length of a scope. ErrorOf turns what an operation
 * raises into its number, with 0 for an operation that raises nothing.
 */
#include "arklist/platform/binary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "arklist/platform/failing_calls_testing.h"
#include "arklist/platform/partial_copy.h"
#include "arklist/platform/testing_support.h"

namespace platform {
namespace {

using platform_testing::ErrorOf;
using platform_testing::Exists;
using platform_testing::ReadFile;
using platform_testing::TempDir;
using platform_testing::WriteFile;
using testkit::Call;
using testkit::FailingCalls;

class BinaryFileTest : public ::testing::Test {
  protected:
    // The byte at position p is the digit p - 1, so an expected text can be read off the position.
    void SetUp() override { WriteFile(dir / "ten.bin", "0123456789"); }
    // The names in the test directory, so a test sees any file left behind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        // The iterator leaves out "." and "..", and the set makes the order in which entries come
        // irrelevant.
        for (const auto& e : std::filesystem::directory_iterator(dir / ""))
            names.insert(e.path().filename().string());
        return names;
    }
    TempDir dir;
    // Declared after the directory, so it is destroyed before it.
    BinaryFile file;
};

TEST_F(BinaryFileTest, ReadsAtOneBasedPositions) {
    file.Open(dir / "ten.bin", OpenMode::Read);
    char b[4] = {};
    // Position 1 is the first byte of the file, so position 8 below is the digit 7 and a read
    // there finds positions 8, 9 and 10.
    ASSERT_EQ(file.Read(1, b, 3), 3u);
    EXPECT_EQ(std::string(b, 3), "012");
    ASSERT_EQ(file.Read(8, b, 4), 3u);  // only three bytes are left
    EXPECT_EQ(std::string(b, 3), "789");
    EXPECT_EQ(file.Length(), 10u);
}

TEST_F(BinaryFileTest, ReadAtOrBeyondTheEndGivesNothingWithoutError) {
    file.Open(dir / "ten.bin", OpenMode::Read);
    char b[4];
    // With ten bytes, 11 is the first position past the end, the closest case to a valid read; the
    // next line tries one far away.
    EXPECT_EQ(file.Read(11, b, 4), 0u);
    EXPECT_EQ(file.Read(1000000, b, 4), 0u);
}

TEST_F(BinaryFileTest, ReadExactRaises62WhenTheFileIsShort) {
    file.Open(dir / "ten.bin", OpenMode::Read);
    char b[4];
    // Four bytes from position 8 would need position 11, one past the end. From position 7 they
    // end exactly at 10, so the next call raises nothing.
    EXPECT_EQ(ErrorOf([&] { file.ReadExact(8, b, 4); }), err::PAST_END);
    EXPECT_EQ(ErrorOf([&] { file.ReadExact(7, b, 4); }), 0);
}

TEST_F(BinaryFileTest, ALargeReadIsOneSystemCall) {
    std::string big(3 << 20, 'x');
    WriteFile(dir / "big.bin", big);
    FailingCalls calls;
    // In place before Open, so that the calls made for this file go through the counting object,
    // which is given no failure to inject here.
    ScopedSystemCalls seam(calls);
    file.Open(dir / "big.bin", OpenMode::Read);
    std::string out(big.size(), '\0');
    EXPECT_EQ(file.Read(1, out.data(), out.size()), big.size());
    // The 3 MiB arrive in one pread, which shows that Read hands the whole request on and neither
    // splits it into pieces nor probes for the end afterwards.
    EXPECT_EQ(calls.preads, 1);
    EXPECT_EQ(out, big);
}

TEST_F(BinaryFileTest, ReadWriteCreatesAMissingFileAndWritesAtPositions) {
    file.Open(dir / "new.ark", OpenMode::ReadWrite);
    // The three writes give "abc" at 1 to 3, then Z at 6 with a gap at 4 and 5, then B over the b
    // at 2: six bytes in all.
    file.Write(1, "abc", 3);
    file.Write(6, "Z", 1);  // past the end: the gap reads as zero bytes
    file.Write(2, "B", 1);
    file.Close();
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    EXPECT_EQ(ReadFile(dir / "new.ark"), std::string("aBc\0\0Z", 6));
}

TEST_F(BinaryFileTest, ReadWriteKeepsAnExistingFile) {
    file.Open(dir / "ten.bin", OpenMode::ReadWrite);
    EXPECT_EQ(file.Length(), 10u);
    // Length plus one is the position that appends, here 11 after ten bytes.
    file.Write(11, "!", 1);
    file.Close();
    EXPECT_EQ(ReadFile(dir / "ten.bin"), "0123456789!");
}

TEST_F(BinaryFileTest, OpenRaisesTheNumberOfItsFailure) {
    struct Case {
        const char* name;
        // A std::string, not a C string, so that the name with a NUL inside reaches Open with all
        // its three characters.
        std::string path;
        OpenMode mode;
        int16_t number;
    };
    ::mkdir((dir / "sub").c_str(), 0700);
    ::mkfifo((dir / "fifo").c_str(), 0600);
    // The number tells how far the path could be followed. A missing last name gives 53, a missing
    // directory or a file used as one gives 76, and something that exists but is no regular file
    // gives 75, in either mode tried.
    const Case cases[] = {
        {"missing file", dir / "absent.zip", OpenMode::Read, 53},
        {"missing directory", dir / "nodir/absent.zip", OpenMode::Read, 76},
        {"missing directory, create", dir / "nodir/new.ark", OpenMode::ReadWrite, 76},
        {"empty name", "", OpenMode::Read, 64},
        {"name with NUL", std::string("a\0b", 3), OpenMode::Read, 64},
        {"a directory", dir / "sub", OpenMode::Read, 75},
        {"a FIFO, which must not block", dir / "fifo", OpenMode::Read, 75},
        {"a FIFO, read and write", dir / "fifo", OpenMode::ReadWrite, 75},
        {"a device", "/dev/null", OpenMode::Read, 75},
        {"through a file", dir / "ten.bin/x", OpenMode::Read, 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so that an open which wrongly succeeds cannot make the next
        // case raise "already open" instead of its own number.
        BinaryFile f;
        EXPECT_EQ(ErrorOf([&] { f.Open(c.path, c.mode); }), c.number);
        EXPECT_FALSE(f.IsOpen());
    }
    // The count spans all BinaryFile objects, so 0 shows that no refused open is still counted.
    // The fixture's own file is not opened in this test.
    EXPECT_EQ(OpenFileCount(), 0u);
}

TEST_F(BinaryFileTest, InjectedSystemFailuresRaiseTheirNumbers) {
    struct Case {
        const char* name;
        Call call;
        int errnoValue;
        int16_t number;
    };
    // The number follows from errno, not from the call: EIO gives 57 from a read and from a flush,
    // ENOSPC gives 61 from a write and from a close.
    const Case cases[] = {
        {"open EACCES", Call::Open, EACCES, 70},    {"open EMFILE", Call::Open, EMFILE, 67},
        {"read EIO", Call::PRead, EIO, 57},         {"write ENOSPC", Call::PWrite, ENOSPC, 61},
        {"write EDQUOT", Call::PWrite, EDQUOT, 61}, {"flush EIO", Call::FSync, EIO, 57},
        {"close ENOSPC", Call::Close, ENOSPC, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These locals go in reverse order: the file first, then the seam, and last the object the
        // seam was given.
        FailingCalls calls({c.call, c.errnoValue});
        ScopedSystemCalls seam(calls);
        BinaryFile f;
        // One whole life of a file, so that each case meets its failing call on the way; the steps
        // before it succeed and those after it are skipped. Close is called openly because its
        // failure has to reach ErrorOf as a raised number.
        const int16_t n = ErrorOf([&] {
            f.Open(dir / "ten.bin", OpenMode::ReadWrite);
            char b[2];
            f.Read(1, b, 2);
            f.Write(1, "x", 1);
            f.Flush();
            f.Close();
        });
        EXPECT_EQ(n, c.number);
    }
}

// The order matters: the first call needs the file closed, and the later ones need it open for
// reading only.
TEST_F(BinaryFileTest, MisuseRaisesItsNumber) {
    char b[1];
    EXPECT_EQ(ErrorOf([&] { file.Read(1, b, 1); }), err::BAD_FILE_NAME_OR_NUMBER);
    file.Open(dir / "ten.bin", OpenMode::Read);
    EXPECT_EQ(ErrorOf([&] { file.Open(dir / "ten.bin", OpenMode::Read); }), err::FILE_ALREADY_OPEN);
    EXPECT_EQ(ErrorOf([&] { file.Write(1, "x", 1); }), err::BAD_FILE_MODE);
    // Position 0 lies before the first byte and is an error, unlike positions past the end, which
    // read as nothing.
    EXPECT_EQ(ErrorOf([&] { file.Read(0, b, 1); }), err::INVALID_CALL);
    // None of the refused calls may have touched the content.
    EXPECT_EQ(ReadFile(dir / "ten.bin"), "0123456789");
}

TEST_F(BinaryFileTest, CloseAllFilesClosesEveryOpenFile) {
    BinaryFile a, b;
    a.Open(dir / "ten.bin", OpenMode::Read);
    // This file does not exist yet, so ReadWrite creates it and the two objects are open in
    // different modes.
    b.Open(dir / "other.bin", OpenMode::ReadWrite);
    EXPECT_EQ(OpenFileCount(), 2u);
    CloseAllFiles();
    EXPECT_FALSE(a.IsOpen());
    EXPECT_FALSE(b.IsOpen());
    EXPECT_EQ(OpenFileCount(), 0u);
    a.Close();  // closing again does nothing
}

TEST_F(BinaryFileTest, CopyReplacesTheTarget) {
    WriteFile(dir / "old.ark", "a much longer old catalog");
    // The old content is 25 bytes and the new one 10, so a copy that wrote over the old bytes
    // without cutting the file would leave a tail.
    CopyFile(dir / "ten.bin", dir / "old.ark");
    EXPECT_EQ(ReadFile(dir / "old.ark"), "0123456789");
    // Here the target does not exist beforehand, so there is nothing to replace.
    CopyFile(dir / "ten.bin", dir / "fresh.ark");
    EXPECT_EQ(ReadFile(dir / "fresh.ark"), "0123456789");
    EXPECT_EQ(Names(), (std::set<std::string>{"ten.bin", "old.ark", "fresh.ark"}));
}

TEST_F(BinaryFileTest, CopyKeepsTheReplacedFilesModeAndTheUsersOtherFiles) {
    WriteFile(dir / "old.ark", "old catalog");
    ::chmod((dir / "old.ark").c_str(), 0640);
    // A file of the user's that happens to carry a name like the copy's.
    WriteFile(dir / "old.ark.arklist-copy", "keep me");
    CopyFile(dir / "ten.bin", dir / "old.ark");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "old.ark").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. A
    // new file takes the old one's place, so its mode has to be carried over.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(dir / "old.ark"), "0123456789");
    EXPECT_EQ(ReadFile(dir / "old.ark.arklist-copy"), "keep me");
}

// The copy's own name does not grow with the target's, so any name the file
// system takes can be saved to.
TEST_F(BinaryFileTest, CopyToANameNearTheLengthLimit) {
    for (const size_t length : {200u, 250u, 255u}) {
        SCOPED_TRACE(length);
        // The four characters of ".ARK" are taken off first, so the name has exactly the wanted
        // length.
        const std::string name = std::string(length - 4, 'n') + ".ARK";
        WriteFile(dir / name, "old");
        EXPECT_EQ(ErrorOf([&] { CopyFile(dir / "ten.bin", dir / name); }), 0);
        EXPECT_EQ(ReadFile(dir / name), "0123456789");
        // One character more gives 201, 251 and 256. The first two still fit and create a new
        // file, while 256 is over the limit of 255 and must be refused as a bad name.
        EXPECT_EQ(ErrorOf([&] { CopyFile(dir / "ten.bin", dir / (name + "x")); }),
                  length == 255 ? err::BAD_FILE_NAME : 0);
        ::unlink((dir / name).c_str());
        ::unlink((dir / (name + "x")).c_str());
        // Both targets were unlinked above, so the next length starts from the same listing, and a
        // leftover partial copy would show here.
        EXPECT_EQ(Names(), (std::set<std::string>{"ten.bin"}));
    }
}

// A save into a directory removes the partial copies that killed saves left
// there, once their writers are provably gone; everything else stays.
TEST_F(BinaryFileTest, CopyRemovesStalePartialCopiesOfItsDirectory) {
    const pid_t gone = ::fork();
    // _exit ends the child without running the exit handlers and test code it inherited.
    if (gone == 0) ::_exit(0);
    // Must come before waitpid: an ended child that has not been waited for still has its process
    // entry, and with it a start time to read. After waitpid the process is gone, which is what
    // makes its copy stale.
    const std::optional<uint64_t> goneStart = ProcessStartTime(gone);
    ::waitpid(gone, nullptr, 0);
    ASSERT_TRUE(goneStart.has_value());
    // Starts from this process's own identity and changes only the pid and start time, so anything
    // else in it stays as for a real writer here.
    CopyWriter dead = ThisCopyWriter();
    dead.pid = gone;
    dead.start = *goneStart;
    const std::string stale = PartialCopyName(dead, 1);
    // Its writer is this running test process, so the sweep must leave it even though the name has
    // the same form as the stale one.
    const std::string live = PartialCopyName(ThisCopyWriter(), 999);
    WriteFile(dir / stale, "half a catalog");
    WriteFile(dir / live, "being written");
    WriteFile(dir / "old.ark", "old catalog");
    CopyFile(dir / "ten.bin", dir / "old.ark");
    EXPECT_EQ(Names(), (std::set<std::string>{"ten.bin", "old.ark", live}));
}

TEST_F(BinaryFileTest, CopyWritesThroughASymbolicLink) {
    WriteFile(dir / "real.ark", "old catalog");
    ASSERT_EQ(::symlink((dir / "real.ark").c_str(), (dir / "link.ark").c_str()), 0);
    CopyFile(dir / "ten.bin", dir / "link.ark");
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and could not tell whether the link had
    // been replaced by a file.
    ASSERT_EQ(::lstat((dir / "link.ark").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(dir / "real.ark"), "0123456789");
}

TEST_F(BinaryFileTest, CopyOntoItselfKeepsTheFile) {
    CopyFile(dir / "ten.bin", dir / "ten.bin");
    EXPECT_EQ(ReadFile(dir / "ten.bin"), "0123456789");
    ::symlink((dir / "ten.bin").c_str(), (dir / "link.bin").c_str());
    // The same file under two different paths, so comparing the path strings would not be enough
    // to notice it.
    CopyFile(dir / "link.bin", dir / "ten.bin");
    EXPECT_EQ(ReadFile(dir / "ten.bin"), "0123456789");
}

TEST_F(BinaryFileTest, AFailedCopyKeepsTheOldTargetAndLeavesNoTemporaryFile) {
    WriteFile(dir / "old.ark", "old catalog");
    FailingCalls calls({Call::PWrite, ENOSPC});
    {
        // The inner scope takes the failing calls away again before the checks, so the last copy
        // fails only because its source is missing.
        ScopedSystemCalls seam(calls);
        EXPECT_EQ(ErrorOf([&] { CopyFile(dir / "ten.bin", dir / "old.ark"); }), err::DISK_FULL);
    }
    EXPECT_EQ(ReadFile(dir / "old.ark"), "old catalog");
    EXPECT_EQ(Names(), (std::set<std::string>{"ten.bin", "old.ark"}));
    EXPECT_EQ(ErrorOf([&] { CopyFile(dir / "absent", dir / "old.ark"); }), err::FILE_NOT_FOUND);
}

// The writer of a replacement that is dropped, or ended by a signal, leaves
// the old target and no partial copy; a failed commit keeps the old target.
TEST_F(BinaryFileTest, AReplacementReplacesItsTargetOnlyWhenCommitted) {
    WriteFile(dir / "old.ark", "old catalog");
    // Writes straight to the replacement's descriptor, as its user does. ASSERT_EQ returns from
    // the function it stands in, so a failure ends this lambda and not the test.
    const auto write = [](const FileReplacement& r, const std::string& text) {
        ASSERT_EQ(::write(r.Descriptor(), text.data(), text.size()), ssize_t(text.size()));
    };
    {
        FileReplacement dropped(dir / "old.ark");
        write(dropped, "new");
        // The third name is the partial copy, which therefore lies in the target's own directory
        // while it is being written.
        EXPECT_EQ(Names().size(), 3u);
    }
    EXPECT_EQ(ReadFile(dir / "old.ark"), "old catalog");
    EXPECT_EQ(Names(), (std::set<std::string>{"ten.bin", "old.ark"}));
    {
        FileReplacement ended(dir / "old.ark");
        write(ended, "new");
        // Called while the replacement is still alive, so its destructor runs afterwards and has
        // to cope with a partial copy that is already gone.
        RemoveFilesNamedForSignals();
        EXPECT_EQ(Names(), (std::set<std::string>{"ten.bin", "old.ark"}));
    }
    {
        // Declared before the failing calls, so it is destroyed after them and cleans up with the
        // real ones. A flush that fails in Commit must stop it before the target is replaced.
        FileReplacement failing(dir / "old.ark");
        write(failing, "new");
        FailingCalls calls({Call::FSync, EIO});
        ScopedSystemCalls seam(calls);
        EXPECT_EQ(ErrorOf([&] { failing.Commit(); }), err::DEVICE_IO);
    }
    EXPECT_EQ(ReadFile(dir / "old.ark"), "old catalog");
    EXPECT_EQ(Names(), (std::set<std::string>{"ten.bin", "old.ark"}));
    FileReplacement committed(dir / "old.ark");
    write(committed, "new");
    committed.Commit();
    EXPECT_EQ(ReadFile(dir / "old.ark"), "new");
    // The committed object still exists here, so it is Commit itself, not the destructor, that
    // leaves no second name.
    EXPECT_EQ(Names(), (std::set<std::string>{"ten.bin", "old.ark"}));
}

// A FIFO or a device is no file of the user's to replace: renaming over
// /dev/null would put a regular file in its place.
TEST_F(BinaryFileTest, OnlyARegularFileIsReplaced) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A link to the FIFO checks that the refusal looks at what the link leads to.
    ASSERT_EQ(::symlink((dir / "fifo").c_str(), (dir / "to-fifo").c_str()), 0);
    ::mkdir((dir / "sub").c_str(), 0700);
    std::vector<std::string> targets{"fifo", "to-fifo", "sub"};
    // As root a device node of the test's own shows that no device (such as
    // /dev/null behind a link) is replaced.
    if (::geteuid() == 0 && ::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets.push_back("null");
    // Taken after all targets are made, so that any name added or lost by the refused copies shows
    // at the end.
    const std::set<std::string> before = Names();
    for (const std::string& name : targets) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ErrorOf([&] { CopyFile(dir / "ten.bin", dir / name); }), err::PATH_FILE_ACCESS);
        // The constructor alone must refuse, before a caller has written anything.
        EXPECT_EQ(ErrorOf([&] { FileReplacement r(dir / name); }), err::PATH_FILE_ACCESS);
    }
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // Four targets mean that the device node could be made; without root there are only the three
    // fixed ones.
    if (targets.size() == 4) {
        ASSERT_EQ(::lstat((dir / "null").c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    EXPECT_EQ(Names(), before);
}

TEST_F(BinaryFileTest, DeleteRemovesAFileAndRaisesForWhatItCannot) {
    DeleteFile(dir / "ten.bin");
    EXPECT_FALSE(Exists(dir / "ten.bin"));
    EXPECT_EQ(ErrorOf([&] { DeleteFile(dir / "ten.bin"); }), err::FILE_NOT_FOUND);
    ::mkdir((dir / "sub").c_str(), 0700);
    EXPECT_EQ(ErrorOf([&] { DeleteFile(dir / "sub"); }), err::PATH_FILE_ACCESS);
    // A missing directory on the way has its own number, apart from the one for a missing last
    // name checked above.
    EXPECT_EQ(ErrorOf([&] { DeleteFile(dir / "nodir/x"); }), err::PATH_NOT_FOUND);
}

// The ways the copy's bytes can go, each forced by what the seam offers:
// the clone, copy_file_range, and the buffer when neither is offered.
class CopyPathCalls : public SystemCalls {
  public:
    CopyPathCalls(int cloneError, int rangeError)
        : cloneErrno(cloneError), rangeErrno(rangeError) {}
    // 0 passes the call on to the real one; any other value is put into errno and the call returns
    // -1 without touching the files.
    const int cloneErrno, rangeErrno;
    // The counters go up before the outcome is decided, so refused attempts count too.
    int clones = 0, ranges = 0, writes = 0;
    int CloneFile(int out, int in) override {
        ++clones;
        if (cloneErrno) {
            errno = cloneErrno;
            return -1;
        }
        return SystemCalls::CloneFile(out, in);
    }
    ssize_t CopyFileRange(int in, off_t* inOffset, int out, off_t* outOffset, size_t n) override {
        ++ranges;
        if (rangeErrno) {
            errno = rangeErrno;
            return -1;
        }
        return SystemCalls::CopyFileRange(in, inOffset, out, outOffset, n);
    }
    // Never made to fail: a count above zero shows that bytes went through the buffer.
    ssize_t PWrite(int fd, const void* b, size_t n, off_t o) override {
        ++writes;
        return SystemCalls::PWrite(fd, b, n, o);
    }
};

TEST_F(BinaryFileTest, CopyGoesTheFastestWayTheFileSystemOffers) {
    std::string big(3 << 20, '\0');
    // i * 7 repeats every 256 bytes and the shift adds one per 4096, so neighbouring pages differ:
    // byte 0 is 0 and byte 4096 is 28673 mod 256 = 1. Pages swapped with their neighbours would
    // show in the comparison.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + (i >> 12));
    WriteFile(dir / "big.bin", big);
    // The error numbers here mean that a way is not offered, so the copy moves on to the next one
    // and succeeds. With 0 and 0 either in-kernel way may serve, and the case only demands that
    // nothing was written through the buffer.
    struct Case {
        const char* name;
        int cloneErrno, rangeErrno;
        bool buffered;
    } cases[] = {
        {"clone or range, as offered", 0, 0, false},          {"no clone", EOPNOTSUPP, 0, false},
        {"no clone across file systems", EXDEV, 0, false},    {"neither", EOPNOTSUPP, ENOSYS, true},
        {"neither across file systems", ENOTTY, EXDEV, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyPathCalls calls(c.cloneErrno, c.rangeErrno);
        {
            ScopedSystemCalls seam(calls);
            CopyFile(dir / "big.bin", dir / "copy.ark");
        }
        EXPECT_EQ(ReadFile(dir / "copy.ark"), big);
        // The clone is tried once for the whole file, whether or not it is offered.
        EXPECT_EQ(calls.clones, 1);
        EXPECT_EQ(calls.writes > 0, c.buffered);
    }
}

TEST_F(BinaryFileTest, AFailedInKernelCopyRaisesItsNumberAndKeepsTheOldTarget) {
    WriteFile(dir / "old.ark", "old catalog");
    // These errors are real failures and must end the copy. In the first case the range copy would
    // be passed on to the real call, so falling back to it would hide the full disk and raise
    // nothing.
    struct Case {
        const char* name;
        int cloneErrno, rangeErrno;
        int16_t number;
    } cases[] = {
        {"clone ENOSPC", ENOSPC, 0, err::DISK_FULL},
        {"range EIO", EOPNOTSUPP, EIO, 57},
        {"range ENOSPC", EOPNOTSUPP, ENOSPC, err::DISK_FULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyPathCalls calls(c.cloneErrno, c.rangeErrno);
        {
            ScopedSystemCalls seam(calls);
            EXPECT_EQ(ErrorOf([&] { CopyFile(dir / "ten.bin", dir / "old.ark"); }), c.number);
        }
        // The old target is written once before the loop, so each case also relies on the one
        // before having kept it.
        EXPECT_EQ(ReadFile(dir / "old.ark"), "old catalog");
        EXPECT_EQ(Names(), (std::set<std::string>{"ten.bin", "old.ark"}));
    }
}

}  // namespace
}  // namespace platform
