// The layer rule of docs/architecture.md, read off the includes of the whole
// source tree: which layer's files may include which layer's headers. A
// failure names the file and the line of the include across the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks that the source tree's includes keep to a table of layers. A path is mapped to a folder
// entry and so to a layer, and BreakOfTheRule judges a pair of paths by text alone, giving a
// reason when the include is not allowed. SourceFiles and IncludesOf feed it the real tree, with
// bare quoted names first turned into paths from the root, because the judgement matches on such
// paths. The parameterised cases put fixed pairs through the same judgement, so the tables are
// tested apart from what the tree happens to contain.
enum class Layer {
    Text,
    Export,
    CatalogExport,
    Library,
    Win16,
    Bvapi,
    Platform,
    PlatformGui,
    Engine,
    Window,
    Cli,
    Program,
    Tools,
    Desktop,
    TreeTests
};

// Ties a stretch of the tree to a layer. Several folders may share one layer, as bench/ and fuzz/
// do, and they may then include each other's headers freely.
struct Folder {
    // The last character selects the comparison in FolderOf: "fuzz/" covers everything below it,
    // while "arklist/main.cpp" matches that one path and no other. It must not be empty, since
    // FolderOf reads its last character.
    const char* prefix;  // from the tree's root; a file's whole path, or a folder ending in "/"
    Layer layer;
    // The wording used for the layer in failure messages; it plays no part in the matching.
    const char* name;
};

// Where each layer lies, the longer prefix first.
const Folder kFolders[] = {
    {"win16/", Layer::Win16, "win16"},
    {"bvapi/", Layer::Bvapi, "bvapi"},
    {"arklist/platform/gui/", Layer::PlatformGui, "platform/gui"},
    {"arklist/platform/", Layer::Platform, "platform"},
    {"arklist/engine/", Layer::Engine, "engine"},
    {"arklist/window/", Layer::Window, "window"},
    {"arklist/cli/", Layer::Cli, "cli"},
    {"arklist/export/", Layer::Export, "export"},
    {"arklist/text/", Layer::Text, "text"},
    {"arklist/catalog_export/", Layer::CatalogExport, "catalog_export"},
    {"arklist/library/", Layer::Library, "library"},
    {"arklist/main.cpp", Layer::Program, "the program's main"},
    {"bench/", Layer::Tools, "bench"},
    {"fuzz/", Layer::Tools, "fuzz"},
    {"desktop/", Layer::Desktop, "desktop"},
    {"tests/", Layer::TreeTests, "tests"},
};

// One layer's permissions. They are not transitive: Window lists Platform, and Platform lists
// Win16, yet window code including a win16 header is still a break.
struct Rule {
    Layer layer;
    // An initializer_list does not own its elements. They live as long as the table here because
    // each Rule is brace-initialised in place in a namespace-scope array; a Rule assigned from a
    // temporary list would be left pointing at dead elements.
    std::initializer_list<Layer> mayInclude;  // besides its own headers
};

// The rule: what the code of each layer may include.
const Rule kRules[] = {
    {Layer::Engine, {Layer::Platform, Layer::Bvapi, Layer::Text}},
    {Layer::Window,
     {Layer::Engine, Layer::Export, Layer::CatalogExport, Layer::Library, Layer::Platform,
      Layer::PlatformGui, Layer::Bvapi, Layer::Text}},
    {Layer::Cli,
     {Layer::Engine, Layer::Export, Layer::CatalogExport, Layer::Library, Layer::Platform,
      Layer::Text}},
    {Layer::Export, {Layer::Text}},
    {Layer::CatalogExport,
     {Layer::Engine, Layer::Export, Layer::Platform, Layer::Bvapi, Layer::Text}},
    {Layer::Library,
     {Layer::Engine, Layer::Export, Layer::CatalogExport, Layer::Platform, Layer::Bvapi,
      Layer::Text}},
    {Layer::Platform, {Layer::Win16, Layer::Bvapi, Layer::Text}},
    {Layer::PlatformGui, {Layer::Platform, Layer::Win16, Layer::Bvapi, Layer::Text}},
    {Layer::Bvapi, {Layer::Win16}},
    {Layer::Win16, {}},
    {Layer::Text, {}},
    {Layer::Program,
     {Layer::Window, Layer::Engine, Layer::Platform, Layer::PlatformGui, Layer::Text}},
    {Layer::Tools,
     {Layer::Engine, Layer::Window, Layer::Export, Layer::CatalogExport, Layer::Library,
      Layer::Platform, Layer::PlatformGui, Layer::Bvapi, Layer::Text}},
    {Layer::Desktop, {}},
    {Layer::TreeTests, {}},
};

// Tests of a layer may also include these: bvapi's tests bind the library
// through the platform layer, as the program does.
const Rule kTestRules[] = {
    {Layer::Bvapi, {Layer::Platform}},
};

// The length test must come first: with a shorter `s` the unsigned subtraction would wrap round
// and substr would throw out_of_range.
bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Returns a view into the caller's characters, so the path must outlive the result. A path without
// a slash is its own file name.
std::string_view FileName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Headers made for tests only: the test support of a layer. Only tests and
// tools include them, and the source that implements one: x.cpp beside its
// x_testing.h.
bool IsTestSupport(std::string_view path) {
    // Only the last part of the path is looked at, so a folder whose name contains "_test_" does
    // not turn its headers into test support.
    const std::string_view name = FileName(path);
    // "testing_support.h" is named outright because it fits neither pattern: it has no
    // "_testing.h" ending and no "_test_" inside. "engine_test_support.h" and
    // "search_test_cases.h" pass by the "_test_" part.
    return EndsWith(name, ".h") && (EndsWith(name, "_testing.h") || name == "testing_support.h" ||
                                    name.find("_test_") != std::string_view::npos);
}

// Compares whole paths, so the source and the header must lie in the same folder.
bool ImplementsTestSupport(std::string_view path, std::string_view header) {
    if (!EndsWith(path, ".cpp")) return false;
    // Dropping the four characters of ".cpp" turns "win16/system.cpp" into "win16/system", which
    // then gives "win16/system_testing.h".
    return std::string(path.substr(0, path.size() - 4)) + "_testing.h" == header;
}

// Tests, test support and the sources of the test-support kit (x_testing.cpp,
// built into arklist_test_support, never into a layer's library).
bool IsTest(std::string_view path) {
    // Test support counts as a test itself, which lets one support header include another and
    // gives it the extra permissions of kTestRules.
    return EndsWith(path, "_test.cpp") || EndsWith(path, "_testing.cpp") || IsTestSupport(path);
}

// The first matching entry wins, which is why the table's order matters: with "arklist/platform/"
// ahead of "arklist/platform/gui/", printer.h of the gui folder would be taken for plain Platform
// and the engine could include it.
const Folder* FolderOf(std::string_view path) {
    for (const Folder& f : kFolders) {
        const std::string_view prefix = f.prefix;
        // substr clamps its length, so a path shorter than the prefix compares unequal instead of
        // throwing.
        if (prefix.back() == '/' ? path.substr(0, prefix.size()) == prefix : path == prefix)
            return &f;
    }
    // Reached by system and third-party headers such as "vector" or "gtest/gtest.h", and by a
    // source in a folder the table does not know.
    return nullptr;
}

// The first rule found for `from` decides, so a second entry for the same layer further down would
// have no effect. Permissions of one layer belong in one entry.
bool Listed(const Rule* rules, size_t n, Layer from, Layer to) {
    for (size_t i = 0; i < n; ++i)
        if (rules[i].layer == from)
            return std::find(rules[i].mayInclude.begin(), rules[i].mayInclude.end(), to) !=
                   rules[i].mayInclude.end();
    // A layer without an entry gets nothing from this table. For kTestRules that is the usual
    // case, as it has an entry for Bvapi alone.
    return false;
}

// Whether the file `path` may include `header` (both from the tree's root);
// why not otherwise. A header of no layer is not the rule's to judge.
std::optional<std::string> BreakOfTheRule(std::string_view path, std::string_view header) {
    const Folder* from = FolderOf(path);
    const Folder* to = FolderOf(header);
    // A source outside every layer is let through here too, so it would escape the rule unnoticed;
    // EverySourceFileLiesInALayer is what catches it.
    if (from == nullptr || to == nullptr) return std::nullopt;
    const bool test = IsTest(path);
    // Test support is settled before the layers are compared, and both outcomes return. A window
    // test may therefore include "win16/printdlg_testing.h" although Window does not list Win16,
    // and ordinary code is refused even the support header of its own layer.
    if (IsTestSupport(header)) {
        if (test || from->layer == Layer::Tools || ImplementsTestSupport(path, header))
            return std::nullopt;
        return std::string(from->name) + " code may not include test support";
    }
    // Headers of the same layer are allowed here, so the tables need not list a layer under
    // itself.
    if (from->layer == to->layer) return std::nullopt;
    if (Listed(kRules, std::size(kRules), from->layer, to->layer)) return std::nullopt;
    // Test rules only add to the ordinary ones. "bvapi/mba_test_support.h" may include a platform
    // header by this line, while "bvapi/mba_insert.cpp" may not.
    if (test && Listed(kTestRules, std::size(kTestRules), from->layer, to->layer))
        return std::nullopt;
    // Reads, for example, "engine may not include win16", or "window tests may not include win16"
    // when the including file is a test.
    return std::string(from->name) + (test ? " tests" : "") + " may not include " + to->name;
}

struct Include {
    std::string header;
    // Counted from 1, as editors and ADD_FAILURE_AT expect.
    int line;
};

// The includes of a source file that name a file of the tree, by its path
// from the root (a name without a folder lies beside the including file).
std::vector<Include> IncludesOf(std::istream& in, std::string_view path) {
    // Static, so that the expression is compiled once and not again for each file. Group 1 is the
    // opening delimiter, which tells quoted from angled includes, and group 2 the name. Anchoring
    // at the line's start keeps out an include standing behind "//".
    static const std::regex kInclude(R"(^\s*#\s*include\s*(["<])([^">]+)[">])");
    std::vector<Include> includes;
    std::string text;
    // The count advances in the loop header, so lines skipped by `continue` are still counted and
    // the reported numbers stay true.
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (!std::regex_search(text, m, kInclude)) continue;
        std::string header = m[2];
        // An angled name such as <vector> is left bare and later matches no folder. A quoted name
        // with a slash is taken as a path from the root already.
        if (m[1] == "\"" && header.find('/') == std::string::npos) {
            const size_t slash = path.rfind('/');
            // For an including file at the root there is no folder to put before the name, and a
            // header beside it would lie in no layer anyway.
            if (slash == std::string_view::npos) continue;
            // The slash is kept: "viewer.h" included from "win16/write/main.cpp" becomes
            // "win16/write/viewer.h". Without this step the bare name would match no layer and
            // pass unjudged.
            header = std::string(path.substr(0, slash + 1)) + header;
        }
        includes.push_back({header, line});
    }
    return includes;
}

// Every C++ source of the tree, by its path from the root; build folders
// (they hold a CMakeCache.txt) and hidden folders are passed over.
std::vector<std::string> SourceFiles(const fs::path& root) {
    std::vector<std::string> files;
    // The iterator is held explicitly because pruning a folder is a call on the iterator itself,
    // which a range-based loop would not give access to.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path& p = it->path();
        if (it->is_directory()) {
            // The descent must be called off before the loop's increment, which is what enters the
            // folder. The root itself is not among the entries, so a cache file lying directly in
            // it does not stop the walk.
            if (p.filename().string().front() == '.' || fs::exists(p / "CMakeCache.txt"))
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = p.extension().string();
        // The generic form has forward slashes on every platform, which the prefixes of kFolders
        // rely on.
        if (ext == ".cpp" || ext == ".h") files.push_back(fs::relative(p, root).generic_string());
    }
    // Directory order is unspecified; sorting makes failures come in the same order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// The macro must be defined by the build as a string naming the tree's root. Paths in this test
// are relative to it and joined to it again only for opening files and reporting.
const fs::path kRoot = ARKLIST_SOURCE_DIR;

TEST(LayerRuleTest, EveryIncludeOfTheTreeFollowsTheRule) {
    const std::vector<std::string> files = SourceFiles(kRoot);
    // Guards against an empty pass: with a wrong root or a walk that prunes too much, the loop
    // below would find few or no includes and report success.
    ASSERT_GT(files.size(), 100u);
    for (const std::string& path : files) {
        std::ifstream in(kRoot / path);
        for (const Include& include : IncludesOf(in, path)) {
            // The failure is non-fatal and placed at the offending include, so one run lists all
            // the breaks.
            if (const auto broken = BreakOfTheRule(path, include.header))
                ADD_FAILURE_AT((kRoot / path).c_str(), include.line)
                    << path << ":" << include.line << ": " << *broken << " (" << include.header
                    << ")";
        }
    }
}

// Makes a new top-level folder or a new file directly under arklist/ fail until kFolders has an
// entry for it, since BreakOfTheRule stays silent about paths it cannot place.
TEST(LayerRuleTest, EverySourceFileLiesInALayer) {
    for (const std::string& path : SourceFiles(kRoot))
        EXPECT_NE(FolderOf(path), nullptr) << path << " lies in no layer of the rule";
}

// The rule itself, case by case.
struct RuleCase {
    // Becomes part of the test's name, so GoogleTest needs it unique in the table and made of
    // letters, digits and underscores only.
    const char* name;
    // Neither this path nor the header's has to exist on disk, because the judgement never opens a
    // file.
    const char* file;
    const char* header;
    bool allowed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase. Without it a parameter would be printed as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class LayerRuleCaseTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(LayerRuleCaseTest, AllowsWhatTheRuleAllows) {
    const RuleCase& c = GetParam();
    const std::optional<std::string> broken = BreakOfTheRule(c.file, c.header);
    // The reason is added to the message, so a case that fails because an include was refused
    // shows which branch refused it.
    EXPECT_EQ(!broken.has_value(), c.allowed) << broken.value_or("allowed");
}

// clang-format off
const RuleCase kRuleCases[] = {
    {"EngineUsesThePlatform",        "arklist/engine/catalog/file_names.cpp",   "arklist/platform/drives.h",        true},
    {"EngineUsesTheLibrary",         "arklist/engine/catalog/store.h",          "bvapi/bvapi.h",                    true},
    {"EngineNotWin16",               "arklist/engine/catalog/file_names.cpp",   "win16/drives.h",                   false},
    {"EngineNotThePlatformGui",      "arklist/engine/catalog/program.h",        "arklist/platform/gui/printer.h",   false},
    {"EngineNotTheWindow",           "arklist/engine/catalog/file_names.cpp",   "arklist/window/startup.h",         false},
    {"WindowUsesTheEngine",          "arklist/window/startup.cpp",      "arklist/engine/catalog/program.h",         true},
    {"WindowUsesThePlatformGui",     "arklist/window/tab_list_box.h",   "arklist/platform/gui/tab_stops.h", true},
    {"WindowNotWin16",               "arklist/window/catalog_list.cpp", "win16/window.h",                   false},
    {"CliUsesTheEngine",             "arklist/cli/cli.cpp",             "arklist/engine/catalog/file_names.h",          true},
    {"CliNotThePlatformGui",         "arklist/cli/cli.cpp",             "arklist/platform/gui/printer.h",   false},
    {"CliUsesTheExport",             "arklist/cli/cli.cpp",             "arklist/export/streams/csv_writer.h",      true},
    {"EngineNotTheExport",           "arklist/engine/catalog/file_names.cpp",   "arklist/export/streams/csv_writer.h",      false},
    {"ExportStandsAlone",            "arklist/export/streams/csv_writer.cpp",   "arklist/engine/catalog/file_names.h",          false},
    {"ExportNotThePlatform",         "arklist/export/sqlite/sqlite_db.cpp",    "arklist/platform/binary_file.h",   false},
    {"CliNotTheWindow",              "arklist/cli/cli.cpp",             "arklist/window/startup.h",         false},
    {"PlatformUsesWin16",            "arklist/platform/drives.cpp",     "win16/drives.h",                   true},
    {"PlatformNotTheEngine",         "arklist/platform/drives.cpp",     "arklist/engine/catalog/file_names.h",          false},
    {"PlatformNotItsGui",            "arklist/platform/drives.cpp",     "arklist/platform/gui/tab_stops.h", false},
    {"PlatformGuiUsesThePlatform",   "arklist/platform/gui/printer.cpp", "arklist/platform/runtime_error.h", true},
    {"LibraryUsesWin16",             "bvapi/mba_insert.cpp",            "win16/globalmem.h",                true},
    {"LibraryNotThePlatform",        "bvapi/mba_insert.cpp",            "arklist/platform/drives.h",        false},
    {"Win16NotThePlatform",          "win16/profile.cpp",               "arklist/platform/system_calls.h",  false},
    {"MainWiresTheWindow",           "arklist/main.cpp",                "arklist/window/startup.h",         true},
    {"MainNotWin16",                 "arklist/main.cpp",                "win16/system.h",                   false},
    {"ToolsUseTheEngine",            "fuzz/zip_reader_fuzz.cpp",        "arklist/engine/zip/zip_reader.h",      true},
    {"ToolsUseTestSupport",          "bench/window_list_bench.cpp",     "arklist/engine/catalog/engine_test_support.h", true},
    {"ToolsNotWin16",                "bench/mba_bench.cpp",             "win16/globalmem.h",                false},
    {"TestsUseTheirLayer",           "arklist/engine/catalog/setting_values_test.cpp",  "arklist/platform/drives.h",        true},
    {"TestsUseAnyTestSupport",       "arklist/window/print_catalog_test.cpp", "win16/printdlg_testing.h",   true},
    {"TestCasesAreTestSupport",      "arklist/export/search/search_test_cases.h", "arklist/export/export_test_support.h", true},
    {"TestSupportUsesTestSupport",   "win16/program_layout_testing.h",  "arklist/platform/testing_support.h", true},
    {"TestsNotWin16",                "arklist/window/tab_stops_test.cpp", "win16/window.h",                 false},
    {"LibraryTestsBindThroughThePlatform", "bvapi/mba_test_support.h",  "arklist/platform/bvapi_binding.h", true},
    {"Win16TestsNotThePlatform",     "win16/drives_test.cpp",           "arklist/platform/drives.h",        false},
    {"CodeNotTestSupport",           "arklist/engine/catalog/file_names.cpp",   "arklist/engine/catalog/engine_test_support.h", false},
    {"CodeNotTestSupportBelow",      "arklist/platform/drives.cpp",     "win16/system_testing.h",           false},
    {"CodeImplementsItsTestSupport", "win16/system.cpp",                "win16/system_testing.h",           true},
    {"KitSourcesUseTestSupport",     "arklist/engine/zip/zip_builder_testing.cpp", "arklist/platform/testing_support.h", true},
    {"KitSourcesKeepTheirLayer",     "arklist/engine/zip/zip_builder_testing.cpp", "arklist/window/startup.h",  false},
    {"OwnFolderBesideTheFile",       "win16/write/viewer.cpp",          "win16/write/viewer.h",             true},
    {"EngineUsesText",               "arklist/engine/find/wildcard_pattern.cpp", "arklist/text/utf8.h",     true},
    {"ExportUsesText",               "arklist/export/text_encoding.cpp", "arklist/text/utf8.h",             true},
    {"PlatformUsesText",             "arklist/platform/text_decode.h",  "arklist/text/utf8.h",              true},
    {"WindowUsesText",               "arklist/window/find_window.cpp",  "arklist/text/utf8.h",              true},
    {"TextNotThePlatform",           "arklist/text/utf8.cpp",           "arklist/platform/code_page.h",     false},
    {"TextNotTheEngine",             "arklist/text/case_fold.cpp",      "arklist/engine/find/member_index.h", false},
    {"TextNotTheExport",             "arklist/text/utf8.cpp",           "arklist/export/text_encoding.h",   false},
    {"TextNotWin16",                 "arklist/text/utf8.cpp",           "win16/system.h",                   false},
    {"LibraryNotText",               "bvapi/mba_insert.cpp",            "arklist/text/utf8.h",              false},
    {"Win16NotText",                 "win16/profile.cpp",               "arklist/text/utf8.h",              false},
    {"OutsideTheTreeUnjudged",       "arklist/engine/catalog/file_names.cpp",   "gtest/gtest.h",                    true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rule, LayerRuleCaseTest, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& tested) {
                             // Replaces the default numbering, so a failing case is reported by
                             // its name and not by its index in the table.
                             return std::string(tested.param.name);
                         });

// Feeds IncludesOf from memory, with a path whose folder is needed to complete the last name.
TEST(LayerRuleTest, IncludesAreReadWithTheirLinesAndBesideTheirFile) {
    std::istringstream text(
        "// #include \"win16/not.h\" in a comment\n"
        "#include <vector>\n"
        "#include \"arklist/engine/catalog/file_names.h\"\n"
        "  #  include \"viewer.h\"\n");
    const std::vector<Include> includes = IncludesOf(text, "win16/write/main.cpp");
    // Four lines give three includes, as the commented one does not match. The assertion is fatal
    // because the elements are indexed next.
    ASSERT_EQ(includes.size(), 3u);
    EXPECT_EQ(includes[0].header, "vector");
    EXPECT_EQ(includes[1].header, "arklist/engine/catalog/file_names.h");
    EXPECT_EQ(includes[1].line, 3);
    // Also shows that blanks before and after the "#" are accepted.
    EXPECT_EQ(includes[2].header, "win16/write/viewer.h");
}

}  // namespace
