// The world of the disk search tests: a directory tree built in a temporary
// folder from the small real archives of tests/fixtures/zip, an independent
// reader of catalog file bytes, and the kit's system calls that fail on
// request.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "arklist/engine/zip/byte_cursor.h"
#include "arklist/engine/zip/zip_format.h"
#include "arklist/platform/failing_calls_testing.h"
#include "arklist/platform/system_calls.h"
#include "arklist/platform/testing_support.h"

namespace search_test {

namespace fs = std::filesystem;

using platform_testing::ReadFile;
using platform_testing::WriteFile;
// A fresh folder, removed with everything in it at the end.
using TempFolder = platform_testing::TempDir;

// TMPDIR set to `dir` for as long as it lives (the temporary catalogs go
// there), then as it was.
class ScopedTmpDir {
  public:
    explicit ScopedTmpDir(const std::string& dir) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        setenv("TMPDIR", dir.c_str(), 1);
    }
    ~ScopedTmpDir() {
        if (old_.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", old_.c_str(), 1);
    }
    ScopedTmpDir(const ScopedTmpDir&) = delete;
    ScopedTmpDir& operator=(const ScopedTmpDir&) = delete;

  private:
    std::string old_;
};

inline std::string FixtureBytes(const std::string& name) {
    return ReadFile(std::string(ARKLIST_SOURCE_DIR) + "/tests/fixtures/zip/" + name);
}

// The central directory of a plain archive (no ZIP64): the bytes a search
// copies into the catalog file.
inline std::string CentralDirectoryOf(const std::string& archive) {
    const size_t end = archive.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos) return {};
    ByteCursor c(archive.data() + end + 4, archive.size() - end - 4);
    const EndRecord e = ReadEndRecord(c);
    return archive.substr(e.centralOffset, e.centralSize);
}

// The archives of the test tree: where each lies below the root, and the
// fixture it is a copy of.
struct TreeArchive {
    const char* path;
    const char* fixture;
    int members;
};

inline const std::vector<TreeArchive>& TreeArchives() {
    static const std::vector<TreeArchive> archives = {
        {"A.ZIP", "infozip.zip", 6},
        {"A.B.ZIP", "sevenzip.zip", 4},  // two dots: still an archive
        {"b.zip", "python.zip", 4},
        {"EMPTY.ZIP", "", 0},
        {"X.ZIP/inner.zip", "python.zip", 4},
        {"nested/deeper/deep.zip", "sevenzip.zip", 4},
        {"many/d10/last.zip", "sevenzip.zip", 4},
        {"na\xc3\xafve/\xc3\xbc"
         "ber.zip",
         "infozip.zip", 6},
    };
    return archives;
}

inline int TreeMembers() {
    int n = 0;
    for (const TreeArchive& a : TreeArchives()) n += a.members;
    return n;
}

// Builds the tree below `root` (no trailing "/"): the archives above, beside
// them files the search must pass (NOTES.TXT, a file named ZIP), a
// FIFO named F.ZIP, a symbolic link back to the root (a loop) and 12
// subdirectories in many/.
inline void BuildTree(const std::string& root) {
    for (const TreeArchive& a : TreeArchives()) {
        const fs::path target = fs::path(root) / a.path;
        fs::create_directories(target.parent_path());
        WriteFile(target.string(), *a.fixture ? FixtureBytes(a.fixture) : std::string());
    }
    for (int i = 0; i < 12; ++i) {
        fs::create_directories(fs::path(root) / "many" / ("d" + std::to_string(i)));
    }
    WriteFile(root + "/NOTES.TXT", "not an archive\n");
    WriteFile(root + "/ZIP", FixtureBytes("sevenzip.zip"));
    mkfifo((root + "/F.ZIP").c_str(), 0644);
    fs::create_directory_symlink(root, fs::path(root) / "loop");
}

// A catalog file taken apart by the format's tables, independently of the
// reader under test. Positions are 1-based.
struct CatalogMember {
    size_t pos;
    std::string bytes;  // signature, header, name, extra field, comment
    std::string name;
    CentralHeader header;
};
struct CatalogArchive {
    size_t pos;
    std::string dir, name;
    std::vector<CatalogMember> members;
    std::string CentralBytes() const {
        std::string out;
        for (const CatalogMember& m : members) out += m.bytes;
        return out;
    }
};
struct ParsedCatalog {
    bool ok = false;  // start record first, end record last, nothing after it
    std::string startDir;
    std::vector<CatalogArchive> archives;
    std::string endRecord;
};

inline ParsedCatalog ParseCatalog(const std::string& bytes) {
    ParsedCatalog out;
    ByteCursor c(bytes);
    if (c.u32() != SIG_STARTDIR) return out;
    PathHeader h = ReadPathHeader(c);
    out.startDir = std::string(c.bytes(h.dirLength));
    c.skip(h.nameLength);
    while (c.ok() && c.remaining() >= 4) {
        const size_t pos = c.offset() + 1;
        const uint32_t sig = c.u32();
        if (sig == SIG_ARCHIVE) {
            h = ReadPathHeader(c);
            CatalogArchive a{
                pos, std::string(c.bytes(h.dirLength)), std::string(c.bytes(h.nameLength)), {}};
            out.archives.push_back(a);
        } else if (sig == SIG_CENTRAL) {
            CatalogMember m{};
            m.pos = pos;
            m.header = ReadCentralHeader(c);
            m.name = std::string(c.bytes(m.header.nameLength));
            c.skip(m.header.extraLength + m.header.commentLength);
            m.bytes = bytes.substr(pos - 1, c.offset() - (pos - 1));
            if (out.archives.empty() || !c.ok()) return out;
            out.archives.back().members.push_back(m);
        } else if (sig == SIG_END) {
            out.endRecord = bytes.substr(pos - 1);
            out.ok = out.endRecord.size() == 22;
            return out;
        } else {
            return out;
        }
    }
    return out;
}

using testkit::Call;
using testkit::FailingCalls;
using testkit::kRefusals;
using testkit::Refusal;

}  // namespace search_test
