// The project's web page as the AppStream data and the Debian package name
// it: the build's setting, or nothing, never a made-up address.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "arklist/platform/testing_support.h"

namespace {

using platform_testing::ReadFile;

// The setting run through the build's own rule: the status of the run and
// what it gave ("url=..." and the AppStream elements).
struct Fields {
    int status;
    std::string text;
};

Fields FieldsOf(const std::string& homepage) {
    platform_testing::TempDir dir;
    const std::string out = dir / "fields";
    const std::string command = std::string(ARKLIST_CMAKE) + " '-DARKLIST_HOMEPAGE=" + homepage +
                                "' -DOUT=" + out + " -P " + ARKLIST_SOURCE_DIR +
                                "/cmake/ArklistHomepage.cmake >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out)};
}

TEST(HomepageTest, TheSettingNamesThePageAndItsScreenshotOrNothing) {
    const Fields none = FieldsOf("");
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.text, "url=\n");
    const Fields given = FieldsOf("https://codeberg.org/arklist/arklist");
    EXPECT_EQ(given.status, 0);
    EXPECT_EQ(given.text.rfind("url=https://codeberg.org/arklist/arklist/\n", 0), 0u) << given.text;
    EXPECT_NE(given.text.find("<url type=\"homepage\">https://codeberg.org/arklist/arklist/</url>"),
              std::string::npos);
    EXPECT_NE(given.text.find(">https://codeberg.org/arklist/arklist/screenshots/arklist.png<"),
              std::string::npos);
}

TEST(HomepageTest, APlaceholderOrNoWebAddressStopsTheBuild) {
    for (const char* homepage : {"https://example.org/arklist/", "http://www.EXAMPLE.com/",
                                 "https://arklist.example/", "ftp://host/arklist/", "arklist"}) {
        SCOPED_TRACE(homepage);
        EXPECT_NE(FieldsOf(homepage).status, 0);
    }
}

// What this build wrote: the page of its setting, or none.
TEST(HomepageTest, TheBuildsMetadataNamesNoExampleDomain) {
    const std::string metainfo = ReadFile(ARKLIST_METAINFO);
    const std::string cpack = ReadFile(ARKLIST_CPACK_CONFIG);
    ASSERT_FALSE(metainfo.empty());
    ASSERT_FALSE(cpack.empty());
    EXPECT_EQ(metainfo.find("example."), std::string::npos);
    EXPECT_EQ(metainfo.find("@ARKLIST"), std::string::npos);
    const std::string url = ARKLIST_HOMEPAGE_URL;
    EXPECT_EQ(metainfo.find("<url type=\"homepage\">" + url + "</url>") != std::string::npos,
              !url.empty());
    const size_t field = cpack.find("CPACK_DEBIAN_PACKAGE_HOMEPAGE");
    EXPECT_EQ(field != std::string::npos, !url.empty());
    if (field != std::string::npos) {
        EXPECT_EQ(cpack.substr(field, cpack.find('\n', field) - field),
                  "CPACK_DEBIAN_PACKAGE_HOMEPAGE \"" + url + "\")");
    }
}

}  // namespace
