// The help viewer's window: one Markdown document, read-only, with the
// document's file name in the caption.
#pragma once

#include <QMainWindow>
#include <QString>

class QTextBrowser;

namespace helpviewer {

class Viewer : public QMainWindow {
    Q_OBJECT
  public:
    explicit Viewer(QWidget* parent = nullptr);

    // Shows the document at `path`. False when it cannot be read; the
    // window then says so in place of the document.
    bool Open(const QString& path);

    QTextBrowser* text() const { return text_; }

  private:
    QTextBrowser* text_;
};

}  // namespace helpviewer
