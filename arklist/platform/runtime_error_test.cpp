/*
 * Pins the numbers and texts of run-time errors from the outside: errno values to numbers, numbers
 * to descriptions, and both together in a raised exception. The expected values are mostly written
 * as plain numbers, so a changed constant in err shows up as a failure. ENOENT has tests of its
 * own, with a temporary directory, because its number depends on what exists on disk.
 */
#include "arklist/platform/runtime_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "arklist/platform/failing_calls_testing.h"
#include "arklist/platform/testing_support.h"

namespace platform {
namespace {

using platform_testing::TempDir;
using testkit::Call;
using testkit::FailingCalls;

// The name is kept beside the value so that a failure can say which errno it was.
struct ErrnoCase {
    int errnoValue;
    const char* name;
    int16_t number;
};

TEST(ErrorNumberForErrno, MapsEveryErrnoOfTheTable) {
    const ErrnoCase cases[] = {
        {EIO, "EIO", 57},
        {EEXIST, "EEXIST", 58},
        {ENOSPC, "ENOSPC", 61},
        {EDQUOT, "EDQUOT", 61},
        {ENAMETOOLONG, "ENAMETOOLONG", 64},
        {EMFILE, "EMFILE", 67},
        {ENFILE, "ENFILE", 67},
        {ETIMEDOUT, "ETIMEDOUT", 68},
        {ESTALE, "ESTALE", 68},
        {EHOSTDOWN, "EHOSTDOWN", 68},
        {ENETDOWN, "ENETDOWN", 68},
        {ENETUNREACH, "ENETUNREACH", 68},
        {EACCES, "EACCES", 70},
        {EPERM, "EPERM", 70},
        {ENXIO, "ENXIO", 71},
        {ENODEV, "ENODEV", 71},
        {ENOMEDIUM, "ENOMEDIUM", 71},
        {EISDIR, "EISDIR", 75},
        {EROFS, "EROFS", 75},
        {ELOOP, "ELOOP", 75},
        {EBUSY, "EBUSY", 75},
        {ETXTBSY, "ETXTBSY", 75},
        {EINVAL, "EINVAL (anything else)", 75},
        {ENOTDIR, "ENOTDIR", 76},
    };
    // Target and path stay at their defaults, as only ENOENT looks at them. The EINVAL row stands
    // for values in no row of the table, which fall through to 75.
    for (const ErrnoCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorNumberForErrno(c.errnoValue), c.number);
    }
}

// The first two names have a directory part that exists, or none at all, which means the current
// directory. In the third, "no-dir" is missing. The last gives 76 although its parent exists,
// because a Directory target is itself the missing directory.
TEST(ErrorNumberForErrno, MissingFileIs53AndMissingDirectoryIs76) {
    TempDir dir;
    EXPECT_EQ(ErrorNumberForErrno(ENOENT, Target::File, dir / "absent.zip"), 53);
    EXPECT_EQ(ErrorNumberForErrno(ENOENT, Target::File, "absent.zip"), 53);
    EXPECT_EQ(ErrorNumberForErrno(ENOENT, Target::File, dir / "no-dir/absent.zip"), 76);
    EXPECT_EQ(ErrorNumberForErrno(ENOENT, Target::Directory, dir / "absent"), 76);
}

// The directory part is looked at through the system-call seam: one that
// vanished as the file was missed makes the error 76.
TEST(ErrorNumberForErrno, AsksTheSystemWhetherTheDirectoryIsThere) {
    TempDir dir;
    // The temporary directory does exist, so a check that bypassed the seam would give 53 here.
    // calls is declared before seam and therefore outlives it.
    FailingCalls calls({Call::Stat, ENOENT});
    ScopedSystemCalls seam(calls);
    EXPECT_EQ(ErrorNumberForErrno(ENOENT, Target::File, dir / "absent.zip"), 76);
}

TEST(ErrorDescription, GivesTheStandardTexts) {
    const std::pair<int16_t, const char*> cases[] = {
        {5, "Invalid procedure call"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {64, "Bad file name"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {380, "Invalid property value"},
        {482, "Printer error"},
    };
    for (const auto& [number, text] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(ErrorDescription(number), text);
    }
    // 1234 is in no row, so the general text is expected.
    EXPECT_EQ(ErrorDescription(1234), "Application-defined or object-defined error");
}

TEST(RuntimeError, CarriesItsNumberAndDetail) {
    try {
        RaiseErrno(ENOSPC, "/mnt/full/x.ark");
        // Reached only if nothing was thrown; without it a silent return would pass the test.
        FAIL() << "RaiseErrno returned";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::DISK_FULL);
        EXPECT_EQ(e.detail(), "/mnt/full/x.ark");
        // what() joins description and detail with a colon and a space.
        EXPECT_STREQ(e.what(), "Disk full: /mnt/full/x.ark");
    }
}

TEST(CheckFileName, RefusesEmptyNamesAndNamesWithNul) {
    // The length 3 is needed: built from the literal alone, the string would stop at the NUL and
    // be the valid name "a".
    const std::string cases[] = {"", std::string("a\0b", 3)};
    for (const std::string& name : cases) {
        // Traces the size, 0 or 3, since neither name prints legibly.
        SCOPED_TRACE(name.size());
        EXPECT_EQ(platform_testing::ErrorOf([&] { CheckFileName(name); }), err::BAD_FILE_NAME);
    }
    EXPECT_NO_THROW(CheckFileName("plain.zip"));
}

}  // namespace
}  // namespace platform
