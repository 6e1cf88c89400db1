/*
 * Works out where the program keeps its settings, modules, data and Windows folder: either around
 * the executable, or spread over the user's configuration directory and an installed tree.
 * ThisProcess gathers the executable's directory and the environment, and DecideLayout turns them
 * into paths, checking the disk but creating nothing. The functions that return one directory run
 * both afresh on each call, so a changed variable or override takes effect at once. Folders are
 * made only when WindowsDirectory or SettingsDirectory is asked for them.
 */
#include "win16/program_layout.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "win16/printdlg.h"
#include "win16/profile.h"
#include "win16/system.h"

namespace win16 {

const char* InstalledDataDir() { return ARKLIST_INSTALLED_DATA_DIR; }
const char* InstalledModuleDir() { return ARKLIST_INSTALLED_MODULE_DIR; }

}  // namespace win16

namespace {

// The static inside the function is built on first use and shared by ProgramDirectory and
// ScopedProgramDirectory; nullopt means no override.
std::optional<std::string>& ProgramDirectoryOverride() {
    static std::optional<std::string> dir;
    return dir;
}

// An empty `dir` becomes "/", the root, so a value that may be empty has to be tested before it
// gets here.
std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// "bin/../share/arklist" shown as ".../share/arklist/": the program's
// directory is a real path, so dropping ".." lexically changes nothing.
std::string Normalised(const std::string& dir) {
    return WithSlash(std::filesystem::path(dir).lexically_normal().string());
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a directory counts; a failing stat counts as no directory.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> NonEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::string PasswordFileHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The call returns 0 with `found` null when the user has no entry, so both are tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr)
        return "/";
    // pw_dir points into `buffer`; the returned string is a copy that outlives it.
    return found->pw_dir;
}

// mkdir -p with `mode` for every directory it makes; existing ones stay as
// they are.
void MakeDirectories(const std::string& dir, mode_t mode) {
    std::string path;
    // "/home/a/.config/" tries "/home", "/home/a" and "/home/a/.config"; the empty piece before
    // the first slash is skipped. Results of mkdir are ignored, since existing parents fail too.
    for (size_t start = 0; start < dir.size();) {
        const size_t slash = dir.find('/', start);
        const size_t end = slash == std::string::npos ? dir.size() : slash;
        path = dir.substr(0, end);
        if (!path.empty()) ::mkdir(path.c_str(), mode);
        start = end + 1;
    }
}

// A new installed user's system profile names the PDF printer, so that the
// first printout works without any printer set up.
void SeedSystemProfile(const std::string& windowsDir) {
    const std::string winIni = windowsDir + "WIN.INI";
    struct stat st {};
    // Only ENOENT leads to a write: an existing file, or one that cannot be examined, is left
    // alone.
    if (::stat(winIni.c_str(), &st) == 0 || errno != ENOENT) return;
    const std::string device =
        std::string(win16::PDF_DEVICE) + "," + win16::PDF_DRIVER + "," + win16::PDF_FILE_PORT;
    WritePrivateProfileString("windows", "device", device.c_str(), winIni.c_str());
}

}  // namespace

namespace win16 {

std::string ProgramDirectory() {
    if (const std::optional<std::string>& dir = ProgramDirectoryOverride()) return *dir;
    char path[PATH_MAX];
    // readlink adds no NUL, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "./";
    const std::string exe(path, size_t(n));
    // Keeps the last slash: "/opt/app/bin/x" gives "/opt/app/bin/".
    return exe.substr(0, exe.rfind('/') + 1);
}

LayoutEnvironment ThisProcess() {
    LayoutEnvironment env;
    env.programDir = ProgramDirectory();
    env.windir = NonEmptyVariable("WINDIR");
    env.xdgConfigHome = NonEmptyVariable("XDG_CONFIG_HOME");
    const std::optional<std::string> home = NonEmptyVariable("HOME");
    env.home = home ? *home : PasswordFileHome();
    return env;
}

ProgramLayout DecideLayout(const LayoutEnvironment& env) {
    ProgramLayout layout;
    layout.programDir = WithSlash(env.programDir);
    const std::string dataDir = Normalised(layout.programDir + InstalledDataDir());
    const std::optional<std::string> windir =
        env.windir && !env.windir->empty() ? std::optional(WithSlash(*env.windir)) : std::nullopt;
    // The subfolder beside the executable wins even when installed data exists. Once
    // WindowsDirectory has created it there, later calls keep choosing this layout.
    if (IsDirectory(layout.programDir + ARKLIST_WINDOWS_SUBDIR) || !IsDirectory(dataDir)) {
        layout.kind = LayoutKind::ProgramFolder;
        layout.settingsDir = layout.programDir;
        layout.windowsDir = windir ? *windir : layout.programDir + ARKLIST_WINDOWS_SUBDIR "/";
        layout.moduleDir = layout.windowsDir;
        layout.dataDir = layout.programDir;
        layout.defaultStartDir = layout.programDir;
        return layout;
    }
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask; with home "/home/a" the
    // settings then go to "/home/a/.config/arklist/".
    const bool xdgUsable =
        env.xdgConfigHome && !env.xdgConfigHome->empty() && env.xdgConfigHome->front() == '/';
    const std::string configHome =
        xdgUsable ? WithSlash(*env.xdgConfigHome) : WithSlash(env.home) + ".config/";
    layout.kind = LayoutKind::Installed;
    layout.settingsDir = configHome + "arklist/";
    layout.windowsDir = windir ? *windir : layout.settingsDir + ARKLIST_WINDOWS_SUBDIR "/";
    layout.moduleDir = Normalised(layout.programDir + InstalledModuleDir());
    layout.dataDir = dataDir;
    layout.defaultStartDir = WithSlash(env.home);
    return layout;
}

ProgramLayout CurrentLayout() { return DecideLayout(ThisProcess()); }

std::string WindowsDirectory() {
    const LayoutEnvironment env = ThisProcess();
    const ProgramLayout layout = DecideLayout(env);
    // A folder named by WINDIR is neither seeded nor given missing parents.
    if (layout.kind == LayoutKind::Installed && !env.windir) {
        // The user's own folder, private as the XDG Base
        // Directory rules ask for folders it makes.
        MakeDirectories(layout.windowsDir, 0700);
        // Must follow the directory's creation, or WIN.INI would have nowhere to go.
        SeedSystemProfile(layout.windowsDir);
    } else {
        ::mkdir(layout.windowsDir.c_str(),
                0777);  // the first use creates it; an existing one stays
    }
    return layout.windowsDir;
}

std::string SettingsDirectory() {
    const ProgramLayout layout = CurrentLayout();
    if (layout.kind == LayoutKind::Installed) MakeDirectories(layout.settingsDir, 0700);
    return layout.settingsDir;
}

std::string ModuleDirectory() {
    const ProgramLayout layout = CurrentLayout();
    // Outside an installation the modules share the Windows folder, and going through
    // WindowsDirectory also creates it.
    return layout.kind == LayoutKind::Installed ? layout.moduleDir : WindowsDirectory();
}

}  // namespace win16

namespace win16_testing {

// The old override is saved before the body replaces it, so nested scopes restore correctly when
// destroyed in reverse order.
ScopedProgramDirectory::ScopedProgramDirectory(const std::string& dir)
    : previous_(ProgramDirectoryOverride()) {
    ProgramDirectoryOverride() = dir;
}

ScopedProgramDirectory::~ScopedProgramDirectory() { ProgramDirectoryOverride() = previous_; }

}  // namespace win16_testing
