// The "Code Page" dialog of the Options menu: the user picks the code page
// in which names and comments stored without the UTF-8 flag are read, from
// the offered code pages, each shown by its number and what it is.
#pragma once

#include <QDialog>
#include <optional>

#include "arklist/platform/code_page.h"
#include "arklist/window/window_services.h"

class QListWidget;

namespace window {

class CodePageDialog : public QDialog {
    Q_OBJECT
  public:
    // One line per offered code page, in OfferedCodePages order, the line
    // of `current` chosen.
    explicit CodePageDialog(platform::CodePage current, QWidget* parent = nullptr);

    // The code page of the chosen line.
    platform::CodePage Chosen() const;

    // Named controls, for tests.
    QListWidget* lstCodePages = nullptr;
};

// The text of a code page's line: "866 — DOS Cyrillic (Russian)", and the
// iconv name where it is not "CP" and the number: "28591 — ISO Latin 1
// (ISO-8859-1)".
QString CodePageLine(platform::CodePage page);

// The real dialog behind the window's seam.
class QtCodePageChooser : public CodePageChooser {
  public:
    std::optional<platform::CodePage> Choose(platform::CodePage current, QWidget* owner) override;
};

}  // namespace window
