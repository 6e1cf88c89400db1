#include "arklist/platform/program_layout.h"

#include "win16/program_layout.h"
#include "win16/system.h"

namespace platform {

ProgramLayout CurrentLayout() {
    const win16::ProgramLayout layout = win16::CurrentLayout();
    return {layout.kind == win16::LayoutKind::Installed, layout.settingsDir, layout.moduleDir,
            layout.dataDir, layout.defaultStartDir};
}

std::string SettingsDirectory() { return win16::SettingsDirectory(); }

std::string WindowsDirectory() {
    // As the system gives it, through the buffer of a path's size the
    // program has always asked with; a longer one is taken whole.
    char buffer[145];
    const UINT n = GetWindowsDirectory(buffer, sizeof buffer);
    return n < sizeof buffer ? std::string(buffer, n) : win16::WindowsDirectory();
}

}  // namespace platform
