// The catalog file type as a desktop sees it: Qt reads the MIME package
// the way the shared-mime-info database does.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QMimeDatabase>
#include <QMimeType>
#include <filesystem>

#include "arklist/platform/testing_support.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCatalogType = "application/x-arklist-catalog";

// A data folder holding only this project's MIME package, made the only
// one a QMimeDatabase of this process reads.
class MimeTypeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new platform_testing::TempDir;
        fs::create_directories(*dir_ / "mime/packages");
        fs::copy_file(fs::path(ARKLIST_SOURCE_DIR) / "desktop/arklist.xml",
                      *dir_ / "mime/packages/arklist.xml");
        fs::create_directories(*dir_ / "home");
        ::setenv("XDG_DATA_DIRS", dir_->path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (*dir_ / "home").c_str(), 1);
    }
    static void TearDownTestSuite() { delete dir_; }
    static inline platform_testing::TempDir* dir_ = nullptr;
};

TEST_F(MimeTypeTest, CatalogNamesMatchInAnyLetterCase) {
    QMimeDatabase db;
    for (const char* name : {"x.ark", "X.ARK", "Backups.Ark", "/home/u/old.aRk"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(db.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name(), kCatalogType);
    }
    EXPECT_NE(db.mimeTypeForFile("x.ark.zip", QMimeDatabase::MatchExtension).name(), kCatalogType);
    EXPECT_NE(db.mimeTypeForFile("xark", QMimeDatabase::MatchExtension).name(), kCatalogType);
    EXPECT_EQ(db.mimeTypeForName(kCatalogType).comment(), "Arklist catalog");
}

TEST_F(MimeTypeTest, TheStartDirectoryRecordMarksACatalogByItsContent) {
    QMimeDatabase db;
    const struct {
        QByteArray data;
        bool catalog;
    } cases[] = {
        {QByteArray("PKef\x05\x00/home", 10), true},
        {QByteArray("PKef"), true},
        {QByteArray("PK\x03\x04\x14\x00", 6), false},  // a ZIP archive
        {QByteArray("xPKef"), false},                  // only at offset 0
        {QByteArray("PKe"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.toHex().toStdString());
        EXPECT_EQ(db.mimeTypeForData(c.data).name() == kCatalogType, c.catalog);
    }
    // A file without the extension is recognised by its first bytes.
    const std::string file = *dir_ / "renamed-catalog";
    platform_testing::WriteFile(file, std::string("PKef\x05\x00/home", 10));
    EXPECT_EQ(db.mimeTypeForFile(QString::fromStdString(file)).name(), kCatalogType);
}

}  // namespace
