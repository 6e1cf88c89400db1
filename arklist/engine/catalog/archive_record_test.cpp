/*
 * Writes small catalog files into a temporary directory and reads records back from chosen
 * positions, whole, cut short or out of range. Each read runs under an error path that fails the
 * test when asked, so a short or impossible read must end quietly with an empty or partial record.
 * The name comparison is tested without files, on records filled in by hand.
 */
#include "arklist/engine/catalog/archive_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "arklist/engine/zip/zip_format.h"
#include "arklist/platform/binary_file.h"
#include "arklist/platform/error_path.h"
#include "arklist/platform/testing_support.h"

namespace {

// An error path that fails the test: no read here may raise.
platform::ErrorPath NoErrors() {
    platform::ErrorPath errors;
    errors.ask = [](const platform::RuntimeError& error) {
        ADD_FAILURE() << "error " << error.number();
        return int16_t{1};
    };
    return errors;
}

// The record at `pos` of a file holding `bytes`.
ArchiveRecord RecordIn(const std::string& bytes, int32_t pos) {
    // Declared before the file, so it is destroyed after it.
    platform_testing::TempDir dir;
    platform_testing::WriteFile(dir / "catalog.ark", bytes);
    platform::BinaryFile file;
    file.Open(dir / "catalog.ark", platform::OpenMode::Read);
    return ArchiveRecordAt(NoErrors(), file, pos);
}

// A function cannot return a bare array; the struct carries one whose type still fits the char[12]
// reference of NamesArchive.
struct Field {
    char bytes[12];
};

// `name` as an element's zipName field holds it.
Field ZipNameField(const std::string& name) {
    Field f;
    // Blanks go in first, so "TOOLS.ZIP" ends in three of them, while a name over 12 bytes fills
    // the field and loses its tail.
    std::memset(f.bytes, ' ', sizeof f.bytes);
    std::memcpy(f.bytes, name.data(), std::min(name.size(), sizeof f.bytes));
    return f;
}

TEST(ArchiveRecordAt, ReadsTheRecordAtItsPosition) {
    std::string bytes;
    AppendPathRecord(bytes, SIG_STARTDIR, "/home/u/", "");
    // Positions are 1-based: the record appended next starts one past the current size.
    const auto at = static_cast<int32_t>(bytes.size() + 1);
    AppendPathRecord(bytes, SIG_ARCHIVE, "/home/u/zips/", "TOOLS.ZIP");
    const ArchiveRecord r = RecordIn(bytes, at);
    EXPECT_EQ(r.signature, SIG_ARCHIVE);
    EXPECT_EQ(r.dir, "/home/u/zips/");
    EXPECT_EQ(r.name, "TOOLS.ZIP");
    // ArchiveRecordAt returns other path records as well; telling the kinds apart is left to
    // whoever looks at the signature.
    EXPECT_EQ(RecordIn(bytes, 1).signature, SIG_STARTDIR);
}

TEST(ArchiveRecordAt, GivesAnEmptyRecordWhereThereIsNone) {
    std::string bytes;
    AppendPathRecord(bytes, SIG_ARCHIVE, "/z/", "A.ZIP");
    const struct {
        const char* name;
        std::string bytes;
        int32_t pos;
    } cases[] = {
        {"position 0: an element of a ZIP archive opened as a catalog", bytes, 0},
        {"a negative position", bytes, -5},
        {"beyond the end", bytes, static_cast<int32_t>(bytes.size() + 1)},
        {"cut inside the path header", bytes.substr(0, 6), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ArchiveRecord r = RecordIn(c.bytes, c.pos);
        // The file cut to 6 bytes still holds a full signature, yet it is not reported, since the
        // record is filled only once the whole head has been read.
        EXPECT_EQ(r.signature, 0u);
        EXPECT_EQ(r.dir + r.name, "");
    }
    // Cut inside the texts: what is there.
    const ArchiveRecord cut = RecordIn(bytes.substr(0, bytes.size() - 3), 1);
    // The head promises 3 + 5 text bytes and 5 are left: 3 go to the directory and 2 to the name.
    EXPECT_EQ(cut.signature, SIG_ARCHIVE);
    EXPECT_EQ(cut.dir, "/z/");
    EXPECT_EQ(cut.name, "A.");
}

TEST(NamesArchive, ComparesTheFileNameAsTheTwelveByteFieldHoldsIt) {
    // Both photos names shrink to "photos-2024." in the field and so count as equal. In the last
    // case the names agree as well, and only the signature makes the answer false.
    const struct {
        const char* name;
        uint32_t signature;
        std::string recordName;
        std::string element;  // the name the element's field was filled from
        bool names;
    } cases[] = {
        {"the same name", SIG_ARCHIVE, "TOOLS.ZIP", "TOOLS.ZIP", true},
        {"another name", SIG_ARCHIVE, "GAMES.ZIP", "TOOLS.ZIP", false},
        {"a name the field has cut", SIG_ARCHIVE, "photos-2024.zip", "photos-2024.zip", true},
        {"another name with the same first 12 bytes", SIG_ARCHIVE, "photos-2024.zip",
         "photos-2024.tar.zip", true},
        {"exactly 12 bytes", SIG_ARCHIVE, "ABCDEFGH.ZIP", "ABCDEFGH.ZIP", true},
        {"a prefix of the element's name", SIG_ARCHIVE, "TOOLS", "TOOLS.ZIP", false},
        {"longer than the element's name", SIG_ARCHIVE, "TOOLS.ZIPX", "TOOLS.ZIP", false},
        {"case differs", SIG_ARCHIVE, "tools.zip", "TOOLS.ZIP", false},
        {"an empty name", SIG_ARCHIVE, "", "TOOLS.ZIP", false},
        {"a start directory record", SIG_STARTDIR, "TOOLS.ZIP", "TOOLS.ZIP", false},
        {"no record", 0, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveRecord record;
        record.signature = c.signature;
        // The directory is set in every case to show that it plays no part in the comparison.
        record.dir = "/z/";
        record.name = c.recordName;
        EXPECT_EQ(NamesArchive(record, ZipNameField(c.element).bytes), c.names);
    }
}

}  // namespace
