// Seams over the side effects of the catalog window beyond those a Program
// carries: the selection dialogs, the About box, the catalog file dialogs,
// the code page dialog, starting the help viewer, opening a folder, and the
// handing of a catalog from a second start to the running instance. The
// program wires the real ones; tests script them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "arklist/platform/code_page.h"

class QUrl;
class QWidget;
struct Program;

namespace platform {
class MonotonicClock;
class Printer;
}  // namespace platform

namespace window {

class ExportDialogs;

class ScopeDialogs {
  public:
    virtual ~ScopeDialogs() = default;
    // The directory dialog, modal over `owner`. True when left with OK: the
    // chosen directory is then the current directory. On Cancel the dialog
    // has restored the current directory.
    virtual bool ChooseStartDirectory(Program& p, QWidget* owner) = 0;
    // The drive selection dialog, modal over `owner`. True when left with OK
    // and at least one drive chosen: p.settings.DriveList and
    // p.settings.DriveCount then hold the chosen roots and `selectedText`
    // their ";"-joined list.
    virtual bool ChooseDrives(Program& p, QWidget* owner, std::string& selectedText) = 0;
    // The About box, modal over `owner`.
    virtual void ShowAbout(Program& p, QWidget* owner) = 0;
};

class CatalogDialogs {
  public:
    virtual ~CatalogDialogs() = default;
    // The catalog open and save dialogs: non-zero when the user confirmed a
    // file, whose path is then p.dialogs.DialogFileName, and the current
    // directory is the directory where the dialog was confirmed. The save
    // dialog offers p.dialogs.DialogFileName as the name and asks before a
    // file is replaced.
    virtual int16_t ChooseCatalogToOpen(Program& p) = 0;
    virtual int16_t ChooseCatalogToSave(Program& p) = 0;
};

class ProgramStarter {
  public:
    virtual ~ProgramStarter() = default;
    // Starts the program argv[0] with the argument list `argv`, without a
    // shell and without waiting for it. A program that cannot be started
    // raises its platform::RuntimeError (53 when it is not found).
    virtual void Start(const std::vector<std::string>& argv) = 0;
};

// What became of a catalog a second start handed to the running instance.
enum class HandOver {
    Taken,     // it took it and opens it
    Refused,   // it answered that it does not take it
    NoAnswer,  // it holds the lock but did not answer on its channel
};

class InstanceHandoff {
  public:
    virtual ~InstanceHandoff() = default;
    // A second start's: hands the catalog file `catalog` (an absolute path)
    // to the instance that runs, which opens it.
    virtual HandOver HandToRunningInstance(const std::string& catalog) = 0;
    // A second start's: the lock file held by the instance that runs, named
    // to the user when it does not answer.
    virtual std::string RunningInstanceLock() = 0;
    // The running instance's: from now on every catalog file a second start
    // hands over goes to `onCatalog`, in the event loop.
    virtual void Listen(std::function<void(const std::string& catalog)> onCatalog) = 0;
};

class CodePageChooser {
  public:
    virtual ~CodePageChooser() = default;
    // The code page dialog, modal over `owner`, with `current` chosen at
    // first. The chosen code page when left with OK; nullopt on Cancel.
    virtual std::optional<platform::CodePage> Choose(platform::CodePage current,
                                                     QWidget* owner) = 0;
};

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // Hands `url` to the desktop (a folder's file URL opens it in the file
    // manager). False when the desktop could not.
    virtual bool Open(const QUrl& url) = 0;
};

struct WindowServices {
    ScopeDialogs* scope = nullptr;
    CatalogDialogs* catalogs = nullptr;
    ProgramStarter* starter = nullptr;
    // nullptr: no second start hands anything over.
    InstanceHandoff* instances = nullptr;
    // The printer object of the printing commands; nullptr: the window's own
    // system printer (own_services.h), as for each service below.
    platform::Printer* printer = nullptr;
    // The code page dialog of Options, Code Page; nullptr: the real one.
    CodePageChooser* codePages = nullptr;
    // The desktop's opening of folders; nullptr: QDesktopServices.
    UrlOpener* urls = nullptr;
    // The clock that paces the labels' repaints; nullptr: the system's.
    platform::MonotonicClock* clock = nullptr;
    // The Export dialog; nullptr: the real one.
    ExportDialogs* exports = nullptr;
    // The logical dots per inch the main window is drawn at; 0: those of
    // the primary screen.
    double logicalDpi = 0;
};

}  // namespace window
