/*
 * Shows one Markdown file in a read-only browser that fills the window. The constructor sets up
 * the browser and the menu; Open then replaces the browser's content with the document or with an
 * error text, and the caption with it.
 */
#include "win16/write/viewer.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QTextBrowser>
#include <QTextDocument>

namespace helpviewer {

Viewer::Viewer(QWidget* parent) : QMainWindow(parent), text_(new QTextBrowser(this)) {
    text_->setReadOnly(true);
    // Links in a help text lead to other documents; the viewer shows one.
    text_->setOpenLinks(false);
    text_->setOpenExternalLinks(false);
    setCentralWidget(text_);
    QMenu* file = menuBar()->addMenu("&File");
    QAction* exit = file->addAction("E&xit");
    exit->setShortcut(QKeySequence::Quit);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    resize(720, 640);
}

bool Viewer::Open(const QString& path) {
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        setWindowTitle("Write");
        // Plain text, so that characters in the path are not taken for markup.
        text_->setPlainText("Cannot open " + path + ": " + file.errorString());
        return false;
    }
    text_->setMarkdown(QString::fromUtf8(file.readAll()));
    // Set after loading, on the document now shown.
    text_->document()->setDocumentMargin(12);
    setWindowTitle(name + " - Write");
    return true;
}

}  // namespace helpviewer
