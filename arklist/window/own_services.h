// The window's own real services: the system's printer, the code page
// dialog, the desktop's opening of folders, the Export dialog and the steady
// clock. The window owns one set and takes from it every service that the
// WindowServices it was given leave unset, so that each of them lives as
// long as the window and no longer.
#pragma once

#include <memory>

#include "arklist/window/window_services.h"

namespace platform {
class SteadyClock;
class SystemPrinter;
}  // namespace platform

namespace window {

class QtCodePageChooser;
class ExportDialogChooser;

class OwnServices {
  public:
    OwnServices();
    ~OwnServices();
    OwnServices(const OwnServices&) = delete;
    OwnServices& operator=(const OwnServices&) = delete;

    // `given` with its unset printer, code page dialog, URL opener, clock
    // and Export dialog set to this object's, which must outlive their use.
    WindowServices Complete(WindowServices given);

  private:
    std::unique_ptr<platform::SystemPrinter> printer_;
    std::unique_ptr<QtCodePageChooser> codePages_;
    std::unique_ptr<UrlOpener> urls_;
    std::unique_ptr<platform::SteadyClock> clock_;
    std::unique_ptr<ExportDialogChooser> exports_;
};

}  // namespace window
