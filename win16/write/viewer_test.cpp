/*
 * Opens small Markdown files written to a temporary directory and examines the viewer's text,
 * caption and painted pixels. The text tests never show the window; the palette test does, since
 * it judges a picture of it.
 */
#include "win16/write/viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>

#include "arklist/platform/gui/palette_testing.h"

namespace {

// One application for the whole run, made before any test and destroyed
// after the last, not among the exit handlers.
class Application : public ::testing::Environment {
  public:
    void SetUp() override {
        if (QApplication::instance() == nullptr) app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    // Members, because QApplication goes on using argc and argv; they last until the environment
    // is deleted, after TearDown.
    int argc_ = 1;
    // Eleven characters and the terminating null fill the array exactly.
    char name_[12] = "write_tests";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};
[[maybe_unused]] ::testing::Environment* const kApplication =
    ::testing::AddGlobalTestEnvironment(new Application);

void App() { ASSERT_NE(QApplication::instance(), nullptr); }

QString WriteDocument(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    // The QFile closes as it goes out of scope, which writes out buffered text before the viewer
    // opens the path.
    return path;
}

TEST(WriteViewer, ShowsTheMarkdownDocumentReadOnly) {
    App();
    QTemporaryDir dir;
    const QString path =
        WriteDocument(dir, "Help File.wri", "# Arklist help\n\nOpen a *catalog*.\n");
    helpviewer::Viewer viewer;
    ASSERT_TRUE(viewer.Open(path));
    EXPECT_TRUE(viewer.text()->isReadOnly());
    EXPECT_EQ(viewer.windowTitle(), "Help File.wri - Write");
    const QString plain = viewer.text()->document()->toPlainText();
    // The heading mark is gone, which shows that the text was read as Markdown and not displayed
    // raw.
    EXPECT_TRUE(plain.startsWith("Arklist help")) << plain.toStdString();
    EXPECT_TRUE(plain.contains("Open a catalog.")) << plain.toStdString();
}

TEST(WriteViewer, SaysSoWhenTheDocumentIsMissing) {
    App();
    QTemporaryDir dir;
    helpviewer::Viewer viewer;
    // The directory is new and empty, so the name cannot exist.
    EXPECT_FALSE(viewer.Open(dir.filePath("missing.wri")));
    EXPECT_TRUE(viewer.text()->document()->toPlainText().startsWith("Cannot open "));
}

// The help text stands on the desktop's colours, a dark one included.
TEST(WriteViewer, TakesItsColoursFromThePalette) {
    App();
    using namespace palette_testing;
    // Declared before the viewer, so the viewer is built and destroyed while this object lives.
    const DarkDesktop dark;
    QTemporaryDir dir;
    // Heading, bold, code and table are all included, as each may be given a colour of its own.
    const QString path = WriteDocument(dir, "Arklist.wri",
                                       "# Arklist\n\nSome **help**, a `name`, a table:\n\n"
                                       "| Key | Value |\n|---|---|\n| SORT | 1 |\n");
    helpviewer::Viewer viewer;
    ASSERT_TRUE(viewer.Open(path));
    viewer.show();
    ExpectColoursOf(DarkPalette(), &viewer);
    const QImage picture = Picture(&viewer, "dark-help-viewer");
    EXPECT_LT(MeanLightness(picture), 90);
    // Text left in a default black would show up here, even where the picture is dark on average.
    EXPECT_EQ(CountPixels(picture, Qt::black), 0);
    // Guards against an empty picture, which would pass the two checks above.
    EXPECT_GT(CountPixels(picture, DarkPalette().color(QPalette::Text)), 0);
}

}  // namespace
