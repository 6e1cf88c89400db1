// Runs one command of the main window as a user would and ends the process,
// so that a whole-command timing (hyperfine) measures what the window does
// per record: the real window, its event processing and its painting, on
// the offscreen platform unless QT_QPA_PLATFORM names another.
//
//   window_command open CATALOG.ARK [--sort N]
//       File > Open Catalog, the file dialog confirmed with CATALOG.ARK.
//   window_command search DIR [--sort N] [-o FILE.ARK]
//       Search > Start Disk Search with DIR as the start directory (no
//       search of all drives); with -o, then File > Save Catalog As, the
//       dialog confirmed with FILE.ARK.
//
// With --stop-after MS, Search > Stop Current Process is chosen MS
// milliseconds after the command started, as a user's click comes: from
// outside the window's thread, at that moment, and taken up when the window
// next processes events. Standard output then also gets "stop MS" (how long
// after that moment the load returned, in milliseconds) or "stop none" (the
// load had ended before).
//
// Then File > Exit, which ends the process as the program does. The sort
// option (default 1, the program's) and the start directory come from a
// settings file in a temporary program folder made for the run, so that no
// settings file of the build is read or written. Message boxes are answered
// as the platform's scripted boxes answer an empty script (Cancel or OK
// where the box has it, else its first button: Yes to a question, Abort to
// an error, which ends the run), and each is printed on standard error as
// "TITLE: text". Standard output gets "elements N", "count TEXT" (the
// element count label) and "caption TEXT". The exit status is 0, or 3 when a
// box was shown before Exit.
#include <stdlib.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "arklist/engine/catalog/program.h"
#include "arklist/platform/build_library_testing.h"
#include "arklist/platform/gui/message_boxes.h"
#include "arklist/platform/paced_event_pump.h"
#include "arklist/platform/real_services.h"
#include "arklist/platform/scripted_services.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/main_menus.h"
#include "arklist/window/progress_lines.h"
#include "arklist/window/startup.h"
#include "arklist/window/window_services.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: window_command open CATALOG.ARK [--sort N]\n"
                 "       window_command search DIR [--sort N] [-o FILE.ARK]\n"
                 "       (either with --stop-after MS)\n");
    return 2;
}

// The catalog dialogs confirmed with the given paths: the path becomes
// p.dialogs.DialogFileName and its folder the current directory, as with the
// real dialogs.
class ScriptedCatalogDialogs : public window::CatalogDialogs {
  public:
    int16_t ChooseCatalogToOpen(Program& p) override { return Confirm(p, openPath); }
    int16_t ChooseCatalogToSave(Program& p) override { return Confirm(p, savePath); }
    std::string openPath, savePath;

  private:
    static int16_t Confirm(Program& p, const std::string& path) {
        if (path.empty()) return 0;
        p.dialogs.DialogFileName = path;
        fs::current_path(fs::path(path).parent_path());
        return 1;
    }
};

// No command of a run opens these.
class NoScopeDialogs : public window::ScopeDialogs {
  public:
    bool ChooseStartDirectory(Program&, QWidget*) override { return false; }
    bool ChooseDrives(Program&, QWidget*, std::string&) override { return false; }
    void ShowAbout(Program&, QWidget*) override {}
};

class NoStarter : public window::ProgramStarter {
  public:
    void Start(const std::vector<std::string>&) override {}
};

// The program's own ending, after the temporary program folder is removed;
// an ending with status 0 reports the boxes shown before Exit.
class RunEnding : public platform::Ending {
  public:
    [[noreturn]] void End(int exitCode) override {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
        real_.End(exitCode == 0 ? status : exitCode);
    }
    fs::path folder;
    int status = 0;

  private:
    platform::ProcessEnding real_;
};

// The seams of the program, but for the scripted boxes (an empty script,
// each box printed) and the ending of the run.
struct Seams {
    explicit Seams(Program& p) {
        p.services = {.boxes = &boxes, .ending = &ending, .events = &events, .pointer = &pointer};
        boxes.onAsk = [](const platform::AskedBox& box) {
            std::fprintf(stderr, "%s: %s\n", box.title.empty() ? "ARKLIST" : box.title.c_str(),
                         box.text.c_str());
        };
    }
    platform::ScriptedMessageBoxes boxes;
    RunEnding ending;
    platform::PacedEventPump events;
    platform::WaitCursorPointer pointer;
};

struct Run {
    std::string command;  // "open" or "search"
    std::string path;
    std::string output;
    int sort = 1;
    int stopAfterMs = -1;  // no Stop
};

bool ParseArgs(int argc, char** argv, Run& run) {
    if (argc < 3) return false;
    run.command = argv[1];
    if (run.command != "open" && run.command != "search") return false;
    std::error_code ec;
    run.path = fs::absolute(argv[2], ec).lexically_normal().string();
    if (ec) return false;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--sort" && i + 1 < argc && std::strlen(argv[i + 1]) == 1 &&
            argv[i + 1][0] >= '0' && argv[i + 1][0] <= '4') {
            run.sort = argv[++i][0] - '0';
        } else if (a == "--stop-after" && i + 1 < argc) {
            char* end = nullptr;
            const long ms = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || ms < 0 || ms > 3600000) return false;
            run.stopAfterMs = static_cast<int>(ms);
        } else if (a == "-o" && run.command == "search" && i + 1 < argc) {
            run.output = fs::absolute(argv[++i], ec).lexically_normal().string();
            if (ec) return false;
        } else {
            return false;
        }
    }
    if (run.command == "search") {
        while (run.path.size() > 1 && run.path.back() == '/') run.path.pop_back();
    }
    return true;
}

// Lets the window show and become active, as it is before a user can
// choose a menu item.
void WaitUntilActive(QWidget& w) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        const QWindow* handle = w.windowHandle();
        if (handle != nullptr && handle->isExposed() && w.isActiveWindow()) return;
    }
}

using Clock = std::chrono::steady_clock;

// Chooses Stop Current Process of `w` at `when` from a thread of its own, as
// a click arrives from outside the program; the item runs when the window
// next processes events. `stoppedAt` gets the moment, once it has come.
class StopClick {
  public:
    StopClick(window::Arklist& w, Clock::time_point when) {
        thread_ = std::thread([this, &w, when] {
            std::this_thread::sleep_until(when);
            stoppedAt_ = Clock::now().time_since_epoch().count();
            QMetaObject::invokeMethod(
                w.Menus().mnuSearchStop, [&w] { w.Menus().mnuSearchStop->trigger(); },
                Qt::QueuedConnection);
        });
    }
    ~StopClick() { thread_.join(); }
    StopClick(const StopClick&) = delete;
    StopClick& operator=(const StopClick&) = delete;

    // The moment of the click; nothing when it has not come yet.
    std::optional<Clock::time_point> When() const {
        const Clock::rep at = stoppedAt_;
        if (at == 0) return std::nullopt;
        return Clock::time_point(Clock::duration(at));
    }

  private:
    std::atomic<Clock::rep> stoppedAt_{0};
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    Run run;
    if (!ParseArgs(argc, argv, run)) return Usage();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Arklist");

    static Program p;
    static Seams seams(p);
    platform::ScriptedMessageBoxes& boxes = seams.boxes;
    RunEnding& ending = seams.ending;

    if (!testkit::BuildLibraryError().empty()) {
        std::fprintf(stderr, "window_command: %s\n", testkit::BuildLibraryError().c_str());
        return 1;
    }
    p.services.bvapi = &testkit::BuildLibrary();

    // The program's values, then a program folder of the run's own.
    window::InitGlobals(p);
    std::string folder = (fs::temp_directory_path() / "arklist-window-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("window_command: temporary program folder");
        return 1;
    }
    ending.folder = folder;
    p.values.AppDir = folder + "/";
    p.values.IniFile = p.values.AppDir + p.values.AppName + ".ini";
    const std::string startDir =
        run.command == "search" ? run.path : fs::path(run.path).parent_path().string();
    std::ofstream(p.values.IniFile)
        << "[" << p.values.AppName << "]\nSTARTDIR=" << startDir << "\nALLDRIVES=False\nSORT="
        << run.sort
        // Compared with search -o, which adds
        // to no library.
        << "\nADDTOLIBRARY=False\n";
    window::ReadSettings(p);

    static ScriptedCatalogDialogs catalogs;
    static NoScopeDialogs scope;
    static NoStarter starter;
    catalogs.openPath = run.command == "open" ? run.path : "";
    catalogs.savePath = run.output;
    window::WindowServices services;
    services.scope = &scope;
    services.catalogs = &catalogs;
    services.starter = &starter;

    window::Arklist w(p, services);
    p.services.frontend = &w;
    w.show();
    w.activateWindow();

    // The menu items are chosen from the event loop, as a user chooses them.
    QTimer::singleShot(0, &w, [&] {
        WaitUntilActive(w);
        std::optional<StopClick> stop;
        if (run.stopAfterMs >= 0)
            stop.emplace(w, Clock::now() + std::chrono::milliseconds(run.stopAfterMs));
        const auto load = [&] {
            if (run.command == "open") {
                w.Menus().mnuFileOpen->trigger();
            } else {
                w.Menus().mnuSearchStart->trigger();
            }
            return Clock::now();
        };
        const Clock::time_point loaded = load();
        std::string stopLine;
        if (stop) {
            const std::optional<Clock::time_point> clicked = stop->When();
            if (clicked && p.catalog.CancelRequested) {
                const double ms =
                    std::chrono::duration<double, std::milli>(loaded - *clicked).count();
                char text[64];
                std::snprintf(text, sizeof text, "stop %.1f\n", ms);
                stopLine = text;
            } else {
                stopLine = "stop none\n";
            }
            stop.reset();
        }
        if (run.command == "search" && !run.output.empty()) w.Menus().mnuFileSaveAs->trigger();
        QApplication::processEvents();
        std::printf("elements %ld\ncount %s\ncaption %s\n%s",
                    static_cast<long>(p.catalog.zrMBA.count),
                    w.Progress().lblRecCnt->text().toStdString().c_str(),
                    w.windowTitle().toStdString().c_str(), stopLine.c_str());
        std::fflush(stdout);
        if (!boxes.asked.empty()) ending.status = 3;
        w.Menus().mnuFileExit->trigger();
        // Exit returned: the quit question was declined, which no script does.
        ending.End(4);
    });
    QApplication::exec();
    ending.End(0);
}
