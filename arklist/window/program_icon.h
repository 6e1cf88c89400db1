// The program's icon (32 x 32, 16 colours), built into the program. The
// same image lies beside the program as Arklist.ico.
#pragma once

#include <QIcon>
#include <QImage>

namespace window {

// The built-in image.
QImage ProgramIconImage();
// The built-in image as a window icon.
QIcon ProgramIcon();

}  // namespace window
