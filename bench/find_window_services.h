// What the Find window needs beside it in a benchmark: message boxes that
// answer OK and a desktop that opens nothing.
#pragma once

#include <QUrl>
#include <string>

#include "arklist/platform/services.h"
#include "arklist/window/window_services.h"

namespace bench {

class NoBoxes : public platform::MessageBoxes {
  public:
    int16_t MsgBox(const std::string&, int16_t, const std::string&) override { return 1; }
};

class NoUrls : public window::UrlOpener {
  public:
    bool Open(const QUrl&) override { return false; }
};

}  // namespace bench
