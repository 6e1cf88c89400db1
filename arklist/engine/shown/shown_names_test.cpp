// The names and comments that the information pane and the list show for
// archives made by real tools (tests/fixtures/zip, the peer corpus): names
// in each code page, UTF-8 with and without bit 11, and the Unicode Path and
// Unicode Comment fields as written and with one defect each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>

#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/engine/catalog/file_errors.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/shown/element_info.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_reader.h"

namespace {

namespace fs = std::filesystem;
using enginetest::MemorySource;
using enginetest::SearchRun;
using enginetest::TestProgram;
using platform::CodePage;

const fs::path kFixtures = fs::path(ARKLIST_SOURCE_DIR) / "tests/fixtures/zip";
const fs::path kCorpus = "/work/shared/corpus/peer";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

CodePage Page(int number) { return CodePage::FromNumber(number).value(); }

// What the list line and the pane show of each member.
struct Shown {
    std::string listName;  // the list line's first field
    std::string element;   // the pane's Element value
    std::string comment;   // the pane's Comment value
};

// Walks `zip` as a search does and reads every element back from the
// catalog it wrote, at code page `page`.
std::vector<Shown> ShownAt(const std::string& zip, CodePage page) {
    TestProgram t;
    SearchRun run(t);
    MemorySource source(zip);
    ReadZipDirectoryFrom(t.p, source, "/fixtures/", "A.ZIP", ReadAs::Archive, &run.writer);
    run.writer.Flush();
    MemorySource catalog(run.sink.bytes);
    std::vector<Shown> out;
    for (const ElementRecord& e : t.Elements()) {
        const ElementInfo info = ReadElementInfoFrom(ProgramErrorPath(t.p), catalog, e, page);
        const std::string line = ListLine(e, page);
        out.push_back({line.substr(0, line.find('\t')), info.element, info.comment});
    }
    EXPECT_TRUE(t.boxes.asked.empty());
    return out;
}

struct NameCase {
    const char* file;
    int page;
    std::vector<std::pair<std::string, std::string>> names;  // list name, pane name
};

TEST(ShownNames, ReadRealArchivesInTheirCodePages) {
    const NameCase cases[] = {
        {"bsdtar-cp437.zip", 437, {{"╔═╗ box.txt", "╔═╗ box.txt"}}},
        {"bsdtar-cp850.zip", 850, {{"Größe Øl.txt", "Größe Øl.txt"}}},
        {"bsdtar-cp852.zip", 852, {{"Příliš žluťo", "Příliš žluťoučký.txt"}}},
        {"bsdtar-cp866.zip", 866, {{"Привет.txt", "Привет.txt"}}},
        {"bsdtar-cp932.zip",
         932,
         {{"日本語.txt", "日本語.txt"},
          {"ｶﾀｶﾅ.txt", "ｶﾀｶﾅ.txt"},
          // The record's 12 bytes end in the first byte of イ.
          {"1日本語ファ", "1日本語ファイル.txt"}}},
        {"bsdtar-cp936.zip", 936, {{"简体中文.txt", "简体中文.txt"}}},
        {"bsdtar-cp949.zip", 949, {{"한국어.txt", "한국어.txt"}}},
        {"bsdtar-cp950.zip", 950, {{"繁體中文.txt", "繁體中文.txt"}}},
        {"bsdtar-cp1250.zip", 1250, {{"Żółć.txt", "Żółć.txt"}}},
        {"bsdtar-cp1251.zip", 1251, {{"Съешь.txt", "Съешь.txt"}}},
        {"bsdtar-cp1252.zip", 1252, {{"Café €5.txt", "Café €5.txt"}}},
        // In ISO-8859-1 the euro sign's byte is a C1 control.
        {"bsdtar-cp1252.zip", 28591, {{"Café \uFFFD5.txt", "Café \uFFFD5.txt"}}},
        {"bsdtar-iso-8859-1.zip", 28591, {{"Ñandú.txt", "Ñandú.txt"}}},
        // The Unicode Path field gives the pane its name at any code page;
        // the list shows the record's stored bytes in the code page.
        {"sevenzip-cp866-unicode-path.zip",
         437,
         {{"î¿α.txt", "Мир.txt"}, {"Åα¿óÑΓ.txt", "Привет.txt"}}},
        {"sevenzip-cp866-unicode-path.zip",
         866,
         {{"Мир.txt", "Мир.txt"}, {"Привет.txt", "Привет.txt"}}},
        {"sevenzip-cp932-unicode-path.zip", 1252, {{"“ú–{Œê.txt", "日本語.txt"}}},
        {"sevenzip-cp932-unicode-path.zip", 932, {{"日本語.txt", "日本語.txt"}}},
        // UTF-8 reads as UTF-8 at every code page, with bit 11 or without;
        // the list's 12 bytes end on whole characters here.
        {"infozip-utf8-noflag.zip", 932, {{"Привет", "Привет.txt"}, {"日本語.tx", "日本語.txt"}}},
        {"infozip-utf8-noflag.zip", 437, {{"Привет", "Привет.txt"}, {"日本語.tx", "日本語.txt"}}},
        {"infozip-utf8-flag.zip", 866, {{"Привет", "Привет.txt"}, {"日本語.tx", "日本語.txt"}}},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.page));
        const std::string zip = ReadFile(kFixtures / c.file);
        ASSERT_FALSE(zip.empty());
        const std::vector<Shown> shown = ShownAt(zip, Page(c.page));
        ASSERT_EQ(shown.size(), c.names.size());
        const std::vector<Shown> at437 = ShownAt(zip, CodePage());
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shown[i].listName, c.names[i].first);
            EXPECT_EQ(shown[i].element, c.names[i].second);
            // A name in another code page reads otherwise at the default.
            if (std::string(c.file).starts_with("bsdtar-") && c.page != 437) {
                EXPECT_NE(at437[i].element, c.names[i].second);
            }
        }
    }
}

// The peer corpus's files with Unicode fields (skipped without the corpus).
TEST(ShownNames, ReadThePeerCorpussUnicodeFields) {
    if (!fs::exists(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
    const struct {
        const char* file;
        int page;
        const char* element;
        const char* comment;
    } cases[] = {
        // GBK and Big5 names with Unicode Path fields.
        {"zip2/chinese.zip", 437, "七个房间.txt", "n/a"},
        {"zip2/windows-7zip.zip", 437, "你好.txt", "n/a"},
        // A code page 437 name with its field: the field wins at 866.
        {"libzip/utf-8-standardization-input.zip", 866, "ibm437-üéâäàåçêëè.txt", "n/a"},
        // A Unicode Comment field whose CRC-32 is that of the member's name,
        // not of its comment: ignored.
        {"libzip/incons-central-file-comment-utf8-ascii.zip", 437, "test", "file comment"},
        {"libzip/test-cp437-comment-utf-8.zip", 866,
         "\u2401\u2402\u2403\u2404\u2405\u2406\u2407"
         "\u2408\u2409\u240A\u240B\u240C\u240D\u240E"
         "\u240F\u2410",
         "ÄÖÜßäöü"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<Shown> shown = ShownAt(ReadFile(kCorpus / c.file), Page(c.page));
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].element, c.element);
        EXPECT_EQ(shown[0].comment, c.comment);
    }
}

// The offset in `zip` of the first field with `tag` in the extra field of
// the central record of `member` (its stored name); npos when none.
size_t CentralFieldAt(const std::string& zip, std::string_view member, uint16_t tag) {
    for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos;
         at = zip.find("PK\x01\x02", at + 1)) {
        ByteCursor c(std::string_view(zip).substr(at + SIG_LENGTH));
        const CentralHeader h = ReadCentralHeader(c);
        if (c.bytes(h.nameLength) != member) continue;
        const size_t extraAt = at + SIG_LENGTH + CENTRAL_HEADER_LENGTH + h.nameLength;
        for (size_t f = extraAt; f + EXTRA_FIELD_HEADER_LENGTH <= extraAt + h.extraLength;) {
            ByteCursor field(std::string_view(zip).substr(f));
            const uint16_t fieldTag = field.u16();
            if (fieldTag == tag) return f;
            f += EXTRA_FIELD_HEADER_LENGTH + field.u16();
        }
    }
    return std::string::npos;
}

using Patch = void (*)(std::string& zip, size_t field);

struct PatchCase {
    const char* defect;
    Patch patch;
    const char* at437;  // the pane at 437
    const char* at866;  // and at 866
};

// The field's bytes: tag 0-1, length 2-3, version 4, CRC-32 5-8, text 9-.
void Nothing(std::string&, size_t) {}
void CrcOneBitOff(std::string& zip, size_t field) { zip[field + 5] ^= 1; }
void Version2(std::string& zip, size_t field) { zip[field + 4] = 2; }
void LengthPastTheEnd(std::string& zip, size_t field) { ++zip[field + 2]; }
void LengthTooShortForTheCrc(std::string& zip, size_t field) {
    zip[field + 2] = 4;
    zip[field + 3] = 0;
}
void TextNotUtf8(std::string& zip, size_t field) { zip[field + 9] = '\xFF'; }

// Applies each case's patch to the field at offset `field` of `made`; then
// `part` of member `index` must show as the case says at code pages 437
// and 866, and the other members as they did before the patch.
void ExpectPatchesShow(const std::string& made, size_t field, std::span<const PatchCase> cases,
                       size_t index, std::string Shown::*part) {
    const std::vector<Shown> before = ShownAt(made, CodePage());
    for (const PatchCase& c : cases) {
        SCOPED_TRACE(c.defect);
        std::string zip = made;
        c.patch(zip, field);
        const std::vector<Shown> at437 = ShownAt(zip, CodePage());
        const std::vector<Shown> at866 = ShownAt(zip, Page(866));
        ASSERT_EQ(at437.size(), before.size());
        ASSERT_EQ(at866.size(), before.size());
        ASSERT_LT(index, before.size());
        EXPECT_EQ(at437[index].*part, c.at437);
        EXPECT_EQ(at866[index].*part, c.at866);
        for (size_t i = 0; i < before.size(); ++i) {
            if (i != index) {
                EXPECT_EQ(at437[i].*part, before[i].*part) << i;
            }
        }
    }
}

TEST(ShownNames, TakeAUnicodePathOnlyWhenItIsSound) {
    const std::string stored = "\x8F\xE0\xA8\xA2\xA5\xE2.txt";  // Привет.txt in code page 866
    const PatchCase cases[] = {
        {"as written", Nothing, "Привет.txt", "Привет.txt"},
        {"a CRC-32 one bit off", CrcOneBitOff, "Åα¿óÑΓ.txt", "Привет.txt"},
        {"version 2", Version2, "Åα¿óÑΓ.txt", "Привет.txt"},
        {"a length past the end of the extra field", LengthPastTheEnd, "Åα¿óÑΓ.txt", "Привет.txt"},
        {"a length too short for the CRC-32", LengthTooShortForTheCrc, "Åα¿óÑΓ.txt", "Привет.txt"},
        {"a name that is not UTF-8", TextNotUtf8, "Åα¿óÑΓ.txt", "Привет.txt"},
    };
    const std::string made = ReadFile(kFixtures / "sevenzip-cp866-unicode-path.zip");
    const size_t field = CentralFieldAt(made, stored, EXTRA_UNICODE_PATH);
    ASSERT_NE(field, std::string::npos);
    ExpectPatchesShow(made, field, cases, 1, &Shown::element);
}

// A member renamed by a tool that kept the old field: its CRC-32 is that of
// the old name, so the new stored name is shown.
TEST(ShownNames, AStaleUnicodePathGivesWayToTheStoredName) {
    std::string zip = ReadFile(kFixtures / "sevenzip-cp866-unicode-path.zip");
    const std::string stored = "\x8F\xE0\xA8\xA2\xA5\xE2.txt";
    const size_t field = CentralFieldAt(zip, stored, EXTRA_UNICODE_PATH);
    ASSERT_NE(field, std::string::npos);
    const size_t name = zip.rfind(stored, field);
    ASSERT_NE(name, std::string::npos);
    zip[name + stored.size() - 1] = 'u';
    const std::vector<Shown> shown = ShownAt(zip, Page(866));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].element, "Привет.txu");
}

TEST(ShownNames, TakeAUnicodeCommentOnlyWhenItIsSound) {
    const PatchCase cases[] = {
        {"as written", Nothing, "Привет, мир", "Привет, мир"},
        {"a CRC-32 one bit off", CrcOneBitOff, "Åα¿óÑΓ, ¼¿α", "Привет, мир"},
        {"version 2", Version2, "Åα¿óÑΓ, ¼¿α", "Привет, мир"},
        {"a length past the end of the extra field", LengthPastTheEnd, "Åα¿óÑΓ, ¼¿α",
         "Привет, мир"},
    };
    const std::string made = ReadFile(kFixtures / "python-unicode-comment.zip");
    const size_t field = CentralFieldAt(made, "notes.txt", EXTRA_UNICODE_COMMENT);
    ASSERT_NE(field, std::string::npos);
    ExpectPatchesShow(made, field, cases, 0, &Shown::comment);
}

}  // namespace
