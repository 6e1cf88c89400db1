// The window shows engine texts (bytes) through the engine's decoding.
#pragma once

#include <QString>
#include <string>

#include "arklist/engine/shown/display_text.h"

namespace window {

// A path or message of the engine, as the window shows it.
inline QString Shown(const std::string& bytes) {
    return QString::fromStdString(DisplayPath(bytes));
}

}  // namespace window
