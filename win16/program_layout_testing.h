// The program's two layouts built in a temporary directory, and the table of
// where every file lies in each, for the tests of win16 and of the program:
// a program folder or an installed prefix, $XDG_CONFIG_HOME set or not,
// $WINDIR set or not.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "arklist/platform/testing_support.h"
#include "win16/program_layout.h"

namespace layout_testing {

namespace fs = std::filesystem;

// The folders a location is given from.
enum class Root {
    Program,  // the program's directory (a program folder, or the prefix's bin/)
    Home,     // $HOME
    Xdg,      // $XDG_CONFIG_HOME
    Windir,   // $WINDIR
    Data,     // the installed data folder
    Modules,  // the installed module folder
};

struct Place {
    Root root;
    const char* path;  // below the root, without a leading "/"
};

struct LayoutCase {
    const char* name;
    bool installed;
    bool xdgSet;
    bool windirSet;
    Place settingsFile;
    Place winIni;
    Place drivers;  // the folder PDF.DRV is loaded from
    Place viewer;
    Place helpDocument;
    Place icon;
};

inline std::ostream& operator<<(std::ostream& out, const LayoutCase& c) { return out << c.name; }

// Where each file is read and written: the case, installed, $XDG_CONFIG_HOME
// set, $WINDIR set; then the settings file, WIN.INI, the drivers' folder,
// the viewer, the help document and the icon.
// clang-format off
inline const LayoutCase kLayoutCases[] = {
    {"ProgramFolder", false, false, false,
     {Root::Program, "Arklist.ini"}, {Root::Program, "windows/WIN.INI"}, {Root::Program, "windows/"},
     {Root::Program, "windows/write.exe"}, {Root::Program, "Arklist.wri"}, {Root::Program, "Arklist.ico"}},
    {"ProgramFolderWithXdg", false, true,  false,
     {Root::Program, "Arklist.ini"}, {Root::Program, "windows/WIN.INI"}, {Root::Program, "windows/"},
     {Root::Program, "windows/write.exe"}, {Root::Program, "Arklist.wri"}, {Root::Program, "Arklist.ico"}},
    {"ProgramFolderWithWindir", false, false, true,
     {Root::Program, "Arklist.ini"}, {Root::Windir, "WIN.INI"}, {Root::Windir, ""},
     {Root::Windir, "write.exe"}, {Root::Program, "Arklist.wri"}, {Root::Program, "Arklist.ico"}},
    {"ProgramFolderWithXdgAndWindir", false, true,  true,
     {Root::Program, "Arklist.ini"}, {Root::Windir, "WIN.INI"}, {Root::Windir, ""},
     {Root::Windir, "write.exe"}, {Root::Program, "Arklist.wri"}, {Root::Program, "Arklist.ico"}},
    {"Installed", true,  false, false,
     {Root::Home, ".config/arklist/Arklist.ini"}, {Root::Home, ".config/arklist/windows/WIN.INI"}, {Root::Modules, ""},
     {Root::Modules, "write.exe"}, {Root::Data, "Arklist.wri"}, {Root::Data, "Arklist.ico"}},
    {"InstalledWithXdg", true,  true,  false,
     {Root::Xdg, "arklist/Arklist.ini"}, {Root::Xdg, "arklist/windows/WIN.INI"}, {Root::Modules, ""},
     {Root::Modules, "write.exe"}, {Root::Data, "Arklist.wri"}, {Root::Data, "Arklist.ico"}},
    {"InstalledWithWindir", true,  false, true,
     {Root::Home, ".config/arklist/Arklist.ini"}, {Root::Windir, "WIN.INI"}, {Root::Modules, ""},
     {Root::Modules, "write.exe"}, {Root::Data, "Arklist.wri"}, {Root::Data, "Arklist.ico"}},
    {"InstalledWithXdgAndWindir", true,  true,  true,
     {Root::Xdg, "arklist/Arklist.ini"}, {Root::Windir, "WIN.INI"}, {Root::Modules, ""},
     {Root::Modules, "write.exe"}, {Root::Data, "Arklist.wri"}, {Root::Data, "Arklist.ico"}},
};
// clang-format on

// One world of a case: the program's folders in a temporary directory, and
// the environment and program directory pointing at them, for as long as it
// lives. Every folder a driver or the viewer could be read from holds its
// own copy, so a test sees which one was used; the help document and the
// icon lie where the layout puts them.
class LayoutWorld {
  public:
    explicit LayoutWorld(const LayoutCase& c)
        : prefix_(dir_ / "prefix"),
          program_(prefix_ + "/bin/"),
          home_(dir_ / "home"),
          xdg_(dir_ / "xdg"),
          windir_(dir_ / "windir"),
          envHome_("HOME", home_),
          envXdg_("XDG_CONFIG_HOME", c.xdgSet ? std::optional(xdg_) : std::nullopt),
          envWindir_("WINDIR", c.windirSet ? std::optional(windir_) : std::nullopt),
          programDir_(program_) {
        fs::create_directories(program_);
        fs::create_directories(home_);
        fs::create_directories(windir_);
        PlaceModules(windir_ + "/");
        if (c.installed) {
            fs::create_directories(DataDir());
            fs::create_directories(ModuleDir());
            PlaceModules(ModuleDir());
            PlaceDocuments(DataDir());
        } else {
            fs::create_directories(program_ + "windows");
            PlaceModules(program_ + "windows/");
            PlaceDocuments(program_);
        }
    }

    std::string At(const Place& place) const { return RootDir(place.root) + place.path; }

    // The installed folders (or the program folder): the prefix.
    const std::string& Prefix() const { return prefix_; }
    const std::string& ProgramDir() const { return program_; }

    // Every file below the prefix with its size and modification time.
    std::map<std::string, std::pair<uintmax_t, long>> PrefixSnapshot() const {
        std::map<std::string, std::pair<uintmax_t, long>> files;
        for (const auto& entry : fs::recursive_directory_iterator(prefix_)) {
            struct stat st {};
            ::lstat(entry.path().c_str(), &st);
            files[entry.path().string()] = {uintmax_t(st.st_size),
                                            long(st.st_mtim.tv_nsec) + long(st.st_mtime) * 1000};
        }
        return files;
    }

  private:
    std::string RootDir(Root root) const {
        switch (root) {
            case Root::Program:
                return program_;
            case Root::Home:
                return home_ + "/";
            case Root::Xdg:
                return xdg_ + "/";
            case Root::Windir:
                return windir_ + "/";
            case Root::Data:
                return DataDir();
            case Root::Modules:
                return ModuleDir();
        }
        return {};
    }
    std::string DataDir() const { return Normal(program_ + win16::InstalledDataDir()); }
    std::string ModuleDir() const { return Normal(program_ + win16::InstalledModuleDir()); }
    static std::string Normal(const std::string& dir) {
        std::string s = fs::path(dir).lexically_normal().string();
        return s.back() == '/' ? s : s + "/";
    }
    static void PlaceModules(const std::string& dir) {
        fs::copy_file(fs::path(ARKLIST_BIN_DIR) / "windows" / "PDF.DRV", dir + "PDF.DRV",
                      fs::copy_options::overwrite_existing);
        platform_testing::WriteFile(dir + "write.exe", "viewer");
    }
    static void PlaceDocuments(const std::string& dir) {
        platform_testing::WriteFile(dir + "Arklist.wri", "# help");
        fs::copy_file(fs::path(ARKLIST_BIN_DIR) / "Arklist.ico", dir + "Arklist.ico",
                      fs::copy_options::overwrite_existing);
    }

    platform_testing::TempDir dir_;
    std::string prefix_, program_, home_, xdg_, windir_;
    platform_testing::ScopedEnv envHome_, envXdg_, envWindir_;
    win16_testing::ScopedProgramDirectory programDir_;
};

}  // namespace layout_testing
