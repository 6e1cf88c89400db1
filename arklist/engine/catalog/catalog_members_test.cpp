// The members of a catalog file against the elements a load of the same file
// makes and against an independent reading of its bytes: every field, the
// positions, the archive, for a searched tree of real archives, the peer
// corpus and damaged catalogs.
#include "arklist/engine/catalog/catalog_members.h"

#include <gtest/gtest.h>

#include <memory>

#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/catalog/element_length.h"
#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/engine/catalog/search_test_support.h"
#include "arklist/engine/search/search_tree_test_support.h"
#include "arklist/engine/search/search_world_test_support.h"
#include "arklist/engine/zip/zip_reader.h"

namespace {

using namespace search_test;

// Holds the walk against two other readings of the same catalog: the elements the search put into
// the store, and the records that ParseCatalog finds in the file's bytes. A mistake shared by the
// walk and the store would still show against the parsed bytes.
class CatalogMembersTest : public SearchWorldTest {
  protected:
    // Every member of the catalog just searched, against the store's
    // elements and the bytes at their positions.
    void ExpectMembersOfTheSearch() {
        SearchDisks(p, SearchJobOf(p.settings));
        const std::string bytes = ReadFile(p.catalog.TempCatalogPath);
        const ParsedCatalog parsed = ParseCatalog(bytes);
        ASSERT_TRUE(parsed.ok);
        // The nested archives are flattened into two parallel lists in file order, so that one
        // index, m.number, finds a member and the archive it belongs to. The pointers stay good
        // because parsed is const and outlives the walk.
        std::vector<const search_test::CatalogMember*> expected;
        std::vector<const CatalogArchive*> archiveOf;
        for (const CatalogArchive& a : parsed.archives) {
            for (const search_test::CatalogMember& m : a.members) {
                expected.push_back(&m);
                archiveOf.push_back(&a);
            }
        }
        const std::vector<ElementRecord> elements = Elements();
        // The visitor indexes both lists with the same number, so the sizes must agree before the
        // walk starts. The check for an empty list keeps the test from passing with nothing
        // compared.
        ASSERT_EQ(elements.size(), expected.size());
        ASSERT_FALSE(elements.empty());
        const CatalogMembersResult r =
            ForEachCatalogMemberOf(p.catalog.TempCatalogPath, [&](const ::CatalogMember& m) {
                SCOPED_TRACE(m.number);
                // An ASSERT returns void and cannot stand in a lambda that returns bool. The check
                // is therefore an expectation followed by a return of false, which ends the walk
                // before the lists are indexed out of range.
                EXPECT_LT(m.number, expected.size());
                if (m.number >= expected.size()) return false;
                const ElementRecord& e = elements[m.number];
                const search_test::CatalogMember& x = *expected[m.number];
                EXPECT_EQ(m.centralPos, Copy(e.centralPos));
                EXPECT_EQ(m.archivePos, Copy(e.archivePos));
                EXPECT_EQ(static_cast<size_t>(m.centralPos), x.pos);
                EXPECT_EQ(static_cast<size_t>(m.archivePos), archiveOf[m.number]->pos);
                EXPECT_EQ(m.record, x.bytes);
                EXPECT_EQ(m.storedName, x.name);
                EXPECT_EQ(m.archiveDir, archiveOf[m.number]->dir);
                EXPECT_EQ(m.archiveName, archiveOf[m.number]->name);
                // The element is expected to hold no more than the first 12 bytes of the archive's
                // name: "LONGARCHIVE.ZIP" would be compared as "LONGARCHIVE.". The full name is
                // compared with the parsed bytes just above.
                EXPECT_EQ(m.archiveName.substr(0, 12), Trimmed(e.zipName));
                // Comparing the raw bytes covers every header field at once, with no list of
                // fields to keep in step with the struct.
                EXPECT_EQ(std::memcmp(&m.header, &x.header, sizeof m.header), 0);
                EXPECT_EQ(m.header.modDate, Copy(e.fileDate));
                // The walk gives the 64-bit size, so it goes through LengthKey before it is
                // compared with the length held by the element.
                EXPECT_EQ(LengthKey(m.extraFields.sizes.uncompressed), Copy(e.fileLength));
                // The views must be exactly as long as the header says, which catches an extra
                // field or comment that starts or ends at the wrong byte.
                EXPECT_EQ(m.extra.size(), x.header.extraLength);
                EXPECT_EQ(m.comment.size(), x.header.commentLength);
                return true;
            });
        EXPECT_EQ(r.members, expected.size());
        // End and not Skipped: the search must have closed its catalog with an end record.
        EXPECT_EQ(r.end, ScanStep::Kind::End);
        EXPECT_FALSE(r.stopped);
        EXPECT_EQ(r.startDir, root);
    }
};

TEST_F(CatalogMembersTest, TheFixtureTreeGivesEveryElementWithEveryField) {
    BuildTree(root);
    for (const char* name :
         {"zip64.zip", "streamed.zip", "controls.zip", "bsdtar.zip", "infozip-pipe.zip"}) {
        Put(std::string("more/") + name, FixtureBytes(name));
    }
    ExpectMembersOfTheSearch();
}

TEST_F(CatalogMembersTest, ThePeerCorpusGivesEveryElementWithEveryField) {
    // Skips where the corpus is absent, so the suite still passes on a machine without it.
    if (!PutPeerCorpus()) GTEST_SKIP() << "no peer corpus on this machine";
    ExpectMembersOfTheSearch();
}

TEST_F(CatalogMembersTest, GivesTheZip64SizesAndTheUnicodePathField) {
    Put("z/zip64.zip", FixtureBytes("zip64.zip"));
    Put("u/unicode.zip", FixtureBytes("sevenzip-cp866-unicode-path.zip"));
    SearchDisks(p, SearchJobOf(p.settings));
    bool unicode = false;
    ForEachCatalogMemberOf(p.catalog.TempCatalogPath, [&](const ::CatalogMember& m) {
        // SizesOf works the sizes out again from the header and the raw extra field, which checks
        // the values the walk has already read into extraFields.
        const MemberSizes sizes = SizesOf(m.header, m.extra);
        EXPECT_EQ(m.extraFields.sizes.uncompressed, sizes.uncompressed);
        EXPECT_EQ(m.extraFields.sizes.compressed, sizes.compressed);
        // One member with the field is enough; the "or" keeps the flag set through the members
        // that follow.
        if (m.archiveName == "unicode.zip") unicode = unicode || m.extraFields.unicodePath;
        return true;
    });
    // This fails as well when no member of unicode.zip was visited, since the flag then stays
    // false.
    EXPECT_TRUE(unicode);
}

TEST(CatalogMembers, AVisitorStopsTheRead) {
    enginetest::TestProgram t;
    std::string catalog;
    // The two records carry different directories, so the visitor's check of "/data/" shows that a
    // member takes its directory from the archive record and not from the start directory.
    AppendPathRecord(catalog, SIG_STARTDIR, "/start/", "");
    AppendPathRecord(catalog, SIG_ARCHIVE, "/data/", "A.ZIP");
    for (int i = 0; i < 5; ++i)
        catalog += enginetest::Central("m" + std::to_string(i), "", "", 0, 8, 1, 2);
    AppendEndRecord(catalog);
    MemorySource source(catalog);
    int seen = 0;
    const CatalogMembersResult r = ForEachCatalogMember(source, [&](const ::CatalogMember& m) {
        EXPECT_EQ(m.archiveDir, "/data/");
        EXPECT_EQ(m.archiveName, "A.ZIP");
        EXPECT_EQ(m.storedName, "m" + std::to_string(m.number));
        // Gives true at 1 and 2 and false at 3, so two of the five members are left unread.
        return ++seen < 3;
    });
    EXPECT_EQ(seen, 3);
    // The member whose visit returned false counts too: 3, not 2.
    EXPECT_EQ(r.members, 3u);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.startDir, "/start/");
}

// Damaged catalogs end where the load of the program ends, with the defect.
TEST(CatalogMembers, ADamagedCatalogEndsWithItsDefect) {
    std::string good;
    AppendPathRecord(good, SIG_STARTDIR, "/start/", "");
    AppendPathRecord(good, SIG_ARCHIVE, "/data/", "A.ZIP");
    for (int i = 0; i < 3; ++i)
        good += enginetest::Central("m" + std::to_string(i), "x", "", 0, 8, 1, 2);
    // Taken before the end record is appended, so cutting at this offset removes that record and
    // nothing else.
    const size_t end = good.size();
    AppendEndRecord(good);
    // The inner search finds the first member's signature, and the outer one starts a byte later
    // and so finds the second member's.
    const size_t second = good.find("PK\x01\x02", good.find("PK\x01\x02") + 1);
    const struct {
        const char* name;
        std::string bytes;
        uint64_t members;
        ScanStep::Kind end;
        ScanDefect defect;
    } cases[] = {
        {"whole", good, 3, ScanStep::Kind::End, ScanDefect::None},
        {"no end record", good.substr(0, end), 3, ScanStep::Kind::Skipped, ScanDefect::None},
        {"cut in the second member", good.substr(0, second + 20), 1, ScanStep::Kind::Bad,
         ScanDefect::RecordCutShort},
        {"second signature zeroed",
         good.substr(0, second) + std::string(4, '\0') + good.substr(second + 4), 1,
         ScanStep::Kind::Bad, ScanDefect::BadSignature},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySource source(c.bytes);
        const CatalogMembersResult r =
            ForEachCatalogMember(source, [](const ::CatalogMember&) { return true; });
        EXPECT_EQ(r.members, c.members);
        EXPECT_EQ(r.end, c.end);
        EXPECT_EQ(r.defect, c.defect);
        // Both defect cases break at the second member, so the 1-based position is that record's
        // offset plus 1.
        if (c.defect != ScanDefect::None) {
            EXPECT_EQ(r.defectPosition, c.members == 1 ? second + 1 : 0u);
        }
        // The elements a load of the same bytes makes.
        enginetest::TestProgram t;
        CreateMBA(t.p);
        MemorySource again(c.bytes);
        const ZipReadResult load =
            ReadZipDirectoryFrom(t.p, again, "", "/c/X.ARK", ReadAs::Catalog);
        EXPECT_EQ(load.elements, r.members);
        EXPECT_EQ(load.defect, r.defect);
    }
}

}  // namespace
