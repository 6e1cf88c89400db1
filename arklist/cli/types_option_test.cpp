// arklist-cli search and find --start with --types: which archives the
// search reads, as a program run on a tree of real archives of several
// formats.
#include "arklist/cli/types_option.h"

#include <gtest/gtest.h>

#include <set>

#include "arklist/cli/cli_run_test_support.h"

namespace {

using namespace search_test;
using cli_test::CliRun;

class TypesCliTest : public cli_test::CliRunTest {
  protected:
    void SetUp() override {
        CliRunTest::SetUp();
        const std::string formats = std::string(ARKLIST_SOURCE_DIR) + "/tests/fixtures/formats/";
        WriteFile(root + "/sevenzip.7z", ReadFile(formats + "sevenzip.7z"));
        // A name that the element's 12 characters hold whole.
        WriteFile(root + "/g.tar.gz", ReadFile(formats + "gnutar.tar.gz"));
        WriteFile(root + "/jdk.jar", ReadFile(formats + "jdk.jar"));
        WriteFile(root + "/a.zip", FixtureBytes("infozip.zip"));
    }
    // The archives of the list lines (name TAB archive TAB ...), each once.
    static std::set<std::string> Archives(const std::string& out) {
        std::set<std::string> archives;
        for (const std::string& line : Lines(out)) {
            const size_t tab = line.find('\t');
            archives.insert(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
        }
        return archives;
    }
};

TEST_F(TypesCliTest, TypesChooseTheArchivesTheSearchReads) {
    struct Row {
        const char* types;
        std::set<std::string> archives;
    };
    const std::vector<Row> rows = {
        {"", {"a.zip"}},
        {" --types zip,7z", {"a.zip", "sevenzip.7z"}},
        {" --types jar,tar.gz", {"jdk.jar", "g.tar.gz"}},
        {" --types all", {"a.zip", "sevenzip.7z", "g.tar.gz", "jdk.jar"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.types);
        const CliRun r = Cli(std::string("search --start ") + root + row.types);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Archives(r.out), row.archives);
    }
    const CliRun found = Cli("find --start " + root + " --types 7z,tar.gz hello.txt");
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(Lines(found.out).size(), 2u);  // one member of each
}

TEST_F(TypesCliTest, ATypeThatIsNoneIsAUsageError) {
    for (const char* args :
         {"search --types zip,arj", "search --types ''", "find x --types 7z x.ARK"}) {
        SCOPED_TRACE(args);
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage: arklist-cli"), std::string::npos);
    }
}

}  // namespace
