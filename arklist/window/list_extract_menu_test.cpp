// Open from the main list's context menu, after a search of a folder that
// holds a copy of tests/fixtures/extract/methods.zip.
#include "arklist/window/list_extract_menu.h"

#include <QAction>

#include "arklist/window/arklist_window_test_fixture.h"
#include "arklist/window/catalog_list.h"
#include "arklist/window/tab_list_box.h"

namespace {

using namespace window;
using namespace window::testing;
using ListExtractTest = WindowTest;

TEST_F(ListExtractTest, OpenTakesTheSelectedElementOutOfItsArchive) {
    fs::copy_file(std::string(ARKLIST_SOURCE_DIR) + "/tests/fixtures/extract/methods.zip",
                  root_ / "zips" / "methods.zip");
    RecordingUrlOpener urls;
    services_.urls = &urls;
    SearchZipsOnly();
    Arklist& w = Start();
    w.StartDiskSearch();
    auto* open = w.List().lstZipNames->findChild<QAction*>("actOpen");
    ASSERT_NE(open, nullptr);
    // Sorted by element name: bzip2.txt, deflate.txt, lzma.txt, ...
    w.List().SelectLine(2);
    open->trigger();
    ASSERT_EQ(urls.opened.size(), 1u);
    const std::string path = urls.opened[0].toLocalFile().toStdString();
    EXPECT_EQ(fs::path(path).filename(), "lzma.txt");
    EXPECT_EQ(ReadFile(path).size(), 7200u);
    EXPECT_EQ(fs::path(path).parent_path().parent_path(), root_ / "tmp");
}

}  // namespace
