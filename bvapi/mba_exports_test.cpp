// The library's dynamic symbol table holds the export table's names and no
// others: no C++ internals, no version symbols.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// Defined dynamic symbols of `library` as nm lists them; `ran` is false when
// nm could not be run.
std::set<std::string> DefinedDynamicSymbols(const std::string& library, bool& ran) {
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only --format=posix '" + library + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    ran = pipe != nullptr;
    if (!ran) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string s(line);
        names.insert(s.substr(0, s.find(' ')));
    }
    ran = pclose(pipe) == 0;
    return names;
}

TEST(BvApiExports, ExactlyTheExportTableIsVisible) {
    bool ran = false;
    const std::set<std::string> names =
        DefinedDynamicSymbols(std::string(ARKLIST_BIN_DIR) + "/libbvapi.so", ran);
    if (!ran) GTEST_SKIP() << "nm is not available";
    const std::set<std::string> array = {"WEP",
                                         "MEMORYBLOCKINIT",
                                         "MEMORYBLOCKFREE",
                                         "MEMORYBLOCKINSERT",
                                         "MEMORYBLOCKGET",
                                         "MEMORYBLOCKPUT",
                                         "MEMORYBLOCKSEARCH",
                                         "MEMORYBLOCKSORT",
                                         "MEMORYBLOCKSORTEX"};
    for (const std::string& name : array) EXPECT_EQ(names.count(name), 1u) << name;
    // The dialog wrappers are the only other exports, all named BVS...
    for (const std::string& name : names)
        EXPECT_TRUE(array.count(name) == 1 || name.rfind("BVS", 0) == 0) << name;
}

}  // namespace
