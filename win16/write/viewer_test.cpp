#include "win16/write/viewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "write_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

QString WriteDocument(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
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
    EXPECT_TRUE(plain.startsWith("Arklist help")) << plain.toStdString();
    EXPECT_TRUE(plain.contains("Open a catalog.")) << plain.toStdString();
}

TEST(WriteViewer, SaysSoWhenTheDocumentIsMissing) {
    App();
    QTemporaryDir dir;
    helpviewer::Viewer viewer;
    EXPECT_FALSE(viewer.Open(dir.filePath("missing.wri")));
    EXPECT_TRUE(viewer.text()->document()->toPlainText().startsWith("Cannot open "));
}

}  // namespace
