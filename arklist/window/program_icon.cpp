#include "arklist/window/program_icon.h"

#include <QPixmap>

namespace {
// Drawn by arklist/help/make_icon.py, which writes Arklist.ico from the same grid.
#include "arklist/window/program_icon.xpm"
}  // namespace

namespace window {

QImage ProgramIconImage() { return QImage(PROGRAM_ICON_XPM); }

QIcon ProgramIcon() { return QIcon(QPixmap::fromImage(ProgramIconImage())); }

}  // namespace window
