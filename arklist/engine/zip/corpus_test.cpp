// Every file of the peer corpus (ZIP files from the test suites of two ZIP
// libraries) is walked as a search reads an archive. The walk must give
// zipinfo's member count and names (zipinfo's count is 0 where it cannot
// list a file), or the tables below say why a walk from the first byte
// rightly differs from zipinfo's read from the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "arklist/engine/catalog/engine_test_support.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/shown/display_text.h"
#include "arklist/engine/shown/member_text.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/engine/zip/zip_reader.h"

namespace {

namespace fs = std::filesystem;
using enginetest::MemorySource;
using enginetest::SearchRun;
using enginetest::TestProgram;

const fs::path kCorpus = "/work/shared/corpus/peer";

// Files whose member count differs from zipinfo's, and why.
const std::map<std::string, const char*> kCountDiffers = {
    {"libzip/incons-eocd-magic-bad.zip",
     "the end record's signature is damaged: zipinfo finds no end record and lists nothing; "
     "the walk reads the whole local and central records before it and then reports the "
     "unknown signature"},
    {"libzip/testfile-truncated.zip",
     "cut before the end record: zipinfo lists nothing; the walk reads the whole central "
     "record and meets the end of the file"},
};

// Files with zipinfo's count whose names zipinfo shows differently.
const std::map<std::string, const char*> kNamesDiffer = {
    {"libzip/zip64-in-archive-comment.zip",
     "a ZIP64 archive hides in the archive comment behind an end record not marked for ZIP64: "
     "zipinfo reads that one, the reader passes that end record, whose directory does not "
     "check, and reads the outer one"},
    {"zip2/chinese.zip",
     "the stored name is GBK; zipinfo shows the Unicode path extra field (0x7075), the catalog "
     "keeps the stored bytes (the pane shows the field, tested below)"},
    {"zip2/windows-7zip.zip",
     "the stored name is Big5; zipinfo shows the Unicode path extra field, the catalog keeps "
     "the stored bytes (the pane shows the field, tested below)"},
    {"libzip/utf-8-standardization-output.zip",
     "a UTF-8 name without bit 11 that zipinfo re-encodes as if it were code page 437"},
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// zipinfo's count and printed names, by file.
struct Reference {
    std::map<std::string, size_t> counts;
    std::map<std::string, std::vector<std::string>> names;
};

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream s(line);
    std::string field;
    while (std::getline(s, field, '\t')) f.push_back(field);
    return f;
}

Reference LoadReference() {
    Reference r;
    std::ifstream tsv(kCorpus / "reference.tsv");
    std::string line;
    while (std::getline(tsv, line)) {
        const std::vector<std::string> f = Split(line);
        if (f.size() >= 4 && f[1] == "zipinfo -1") {
            r.counts[f[0]] = std::stoul(f[3]);
        }
    }
    std::ifstream names(kCorpus / "reference-names.tsv");
    while (std::getline(names, line)) {
        const std::vector<std::string> f = Split(line);
        if (f.size() >= 3 && f[1] == "zipinfo -1")
            r.names[f[0]].push_back(f.size() > 3 ? f[3] : "");
    }
    return r;
}

// The stored name as zipinfo prints it: up to its first zero byte, control
// characters as ^X, and bytes that are not UTF-8 either escaped as \xNN or
// read as code page 437 (zipinfo does one or the other by the writing host).
std::set<std::string> AsZipinfoPrints(std::string_view stored) {
    stored = stored.substr(0, stored.find('\0'));
    std::string escaped;
    for (unsigned char c : stored) {
        if (c < 0x20) {
            escaped += '^';
            escaped += static_cast<char>(c + 64);
        } else if (c >= 0x80) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            escaped += buf;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    std::string controls;
    for (unsigned char c : stored) {
        if (c < 0x20) {
            controls += '^';
            controls += static_cast<char>(c + 64);
        } else {
            controls += static_cast<char>(c);
        }
    }
    std::set<std::string> forms = {escaped};
    if (DisplayPath(controls) == controls) forms.insert(controls);  // valid UTF-8
    forms.insert(DisplayName(controls));
    return forms;
}

struct Walked {
    ZipReadResult result;
    std::vector<std::string> names;  // full stored names, from the catalog copies
    std::vector<bool> unicodePath;   // whether a sound Unicode Path field names each
    std::vector<std::string> shown;  // the names as the pane shows them, at code page 437
};

Walked Walk(const std::string& bytes, const std::string& name) {
    TestProgram t;
    SearchRun run(t);
    MemorySource source(bytes);
    Walked w;
    w.result = ReadZipDirectoryFrom(t.p, source, "/corpus/", name, ReadAs::Archive, &run.writer);
    run.writer.Flush();
    for (const ElementRecord& e : t.Elements()) {
        ByteCursor c(std::string_view(run.sink.bytes).substr(e.centralPos - 1));
        c.skip(SIG_LENGTH);
        const CentralHeader h = ReadCentralHeader(c);
        const std::string_view stored = c.bytes(h.nameLength);
        const CentralExtra extra = ReadCentralExtra(h, c.bytes(h.extraLength));
        w.names.emplace_back(stored);
        w.unicodePath.push_back(UnicodeTextFor(extra.unicodePath, stored).has_value());
        w.shown.push_back(ShownMemberName(h, stored, extra, platform::CodePage()));
    }
    EXPECT_EQ(w.result.elements, w.names.size());
    return w;
}

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    if (!fs::exists(kCorpus)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        if (name == "LICENSE" || name == "MANIFEST.md" || entry.path().extension() == ".tsv") {
            continue;
        }
        files.push_back(fs::relative(entry.path(), kCorpus).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(PeerCorpus, EveryFileGivesZipinfosMembersOrAKnownReason) {
    const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << kCorpus;
    const Reference ref = LoadReference();
    size_t compared = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const Walked w = Walk(ReadFile(kCorpus / file), fs::path(file).filename().string());
        EXPECT_NE(w.result.end, WalkEnd::GaveUp);
        const auto count = ref.counts.find(file);
        ASSERT_NE(count, ref.counts.end()) << "no zipinfo reference";
        if (kCountDiffers.count(file)) {
            EXPECT_NE(w.names.size(), count->second) << "listed as differing, but matches";
            continue;
        }
        ++compared;
        ASSERT_EQ(w.names.size(), count->second);
        if (kNamesDiffer.count(file)) continue;
        const auto listed = ref.names.find(file);
        const std::vector<std::string> printed =
            listed == ref.names.end() ? std::vector<std::string>{} : listed->second;
        ASSERT_EQ(printed.size(), w.names.size());
        for (size_t i = 0; i < printed.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(AsZipinfoPrints(w.names[i]).count(printed[i]), 1u) << printed[i];
        }
    }
    EXPECT_EQ(compared + kCountDiffers.size(), files.size());
}

}  // namespace

// Where a member has a Unicode Path field that belongs to its stored name,
// the name shown is the one zipinfo prints, which reads that field too.
TEST(PeerCorpus, SoundUnicodePathFieldsGiveTheNamesZipinfoPrints) {
    const std::vector<std::string> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << kCorpus;
    const Reference ref = LoadReference();
    std::set<std::string> withField;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        if (kCountDiffers.count(file)) continue;
        const Walked w = Walk(ReadFile(kCorpus / file), fs::path(file).filename().string());
        const auto listed = ref.names.find(file);
        for (size_t i = 0; i < w.names.size(); ++i) {
            if (!w.unicodePath[i]) continue;
            SCOPED_TRACE(i);
            withField.insert(file);
            ASSERT_NE(listed, ref.names.end());
            ASSERT_LT(i, listed->second.size());
            EXPECT_EQ(w.shown[i], listed->second[i]);
        }
    }
    const std::set<std::string> expected = {"libzip/test-cp437-fc-utf-8-filename.zip",
                                            "libzip/utf-8-standardization-input.zip",
                                            "zip2/chinese.zip", "zip2/windows-7zip.zip"};
    EXPECT_EQ(withField, expected);
}
