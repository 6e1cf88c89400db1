/*
 * Checks how paths and names are taken apart, shortened for display and completed with a slash.
 * The text functions run on tables of input and expected output, while FileExists works on a
 * temporary directory and WindowsDir on an environment variable. The ShortenPath tests go from
 * plain ASCII paths, through names too long for any head, to multi-byte text where bytes and
 * characters differ.
 */
#include "arklist/engine/catalog/file_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "arklist/platform/testing_support.h"

namespace {

// Both separators count, even mixed in one path: "a/b\c/d" gives "d". A path that ends in a
// separator has an empty name.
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

// The first dot decides, so "ARC.OLD.ZIP" gives "OLD.ZIP". In "a.zip " the trailing space is
// dropped before the comparison, and the UTF-8 bytes ahead of the dot play no part.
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

// Here the end of the name decides, not the first dot. ".zip" alone fails because the name must be
// longer than the suffix, and "a.zip " fails because, unlike in FileExtension, trailing spaces are
// not removed.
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

// In the first case the path has 39 characters and its last separator is the 31st, so the tail
// "...\UTIL.ZIP" takes 12. That leaves 16 for the head, and the scan back from there stops at the
// separator in position 12, giving "C:\PROGRAMS\". The second case finds no separator in that room
// and keeps one character. The last three sit around the limit: 27 and 28 characters stay whole,
// 29 are shortened.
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

TEST(ShortenPath, ClipsWhenTheLastComponentLeavesNoRoom) {
    // These are 48 characters, and the tail from the only separator would need 48 too, so no head
    // fits. The result is "..." and the last 25 characters: 21 of the n's and ".txt".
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
    auto times = [](const std::string& s, int n) {
        std::string out;
        while (n-- > 0) out += s;
        return out;
    };
    // Characters of two, three and four bytes, so a count or cut by bytes would give other results
    // than one by characters.
    const std::string ae = "\xC3\x84", oe = "\xC3\xB6", han = "\xE5\xAD\x97",
                      emoji = "\xF0\x9F\x93\xA6";
    // Six characters of two bytes each, so substr(0, 6) below takes the first three whole.
    const std::string umlauts = "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC";  // ÄÖÜäöü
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

// The lengths are passed explicitly because a std::string built from a bare literal would itself
// stop at the first NUL, leaving nothing to cut.
TEST(CutAtNul, KeepsTheTextBeforeTheFirstNul) {
    EXPECT_EQ(CutAtNul(std::string("abc\0def", 7)), "abc");
    EXPECT_EQ(CutAtNul("abc"), "abc");
    EXPECT_EQ(CutAtNul(std::string("\0abc", 4)), "");
}

TEST(WithTrailingSlash, AppendsTheSeparatorOnce) {
    EXPECT_EQ(WithTrailingSlash("/home/u"), "/home/u/");
    EXPECT_EQ(WithTrailingSlash("/home/u/"), "/home/u/");
    EXPECT_EQ(WithTrailingSlash("/"), "/");
    // The empty path is a case of its own, as there is no last character to look at.
    EXPECT_EQ(WithTrailingSlash(""), "/");
}

TEST(FileExists, OnlyForFiles) {
    const platform_testing::TempDir dir;
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is tested.
    std::ofstream(dir / "a.zip") << "x";
    EXPECT_TRUE(FileExists(dir / "a.zip"));
    EXPECT_FALSE(FileExists(dir / "b.zip"));
    EXPECT_FALSE(FileExists(dir.path()));
}

TEST(WindowsDir, EndsInASeparator) {
    ::setenv("WINDIR", "/opt/win", 1);
    // WINDIR was set without a trailing slash, so the one expected here must have been added.
    EXPECT_EQ(WindowsDir(), "/opt/win/");
    ::unsetenv("WINDIR");
    // The program's directory depends on where the test runs, so its last character is all that is
    // compared.
    EXPECT_EQ(ProgramDir().back(), '/');
}

}  // namespace
