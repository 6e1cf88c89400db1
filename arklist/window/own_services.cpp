/*
 * Creates one default object for each service at construction and lends them out as raw pointers
 * through Complete. Ownership stays here, so a completed WindowServices is valid only while this
 * object lives.
 */
#include "arklist/window/own_services.h"

#include <QDesktopServices>
#include <QUrl>

#include "arklist/platform/gui/printer.h"
#include "arklist/platform/monotonic_clock.h"
#include "arklist/window/code_page_dialog.h"
#include "arklist/window/export_dialog.h"

namespace window {

namespace {

class DesktopUrls : public UrlOpener {
  public:
    bool Open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

}  // namespace

OwnServices::OwnServices()
    : printer_(std::make_unique<platform::SystemPrinter>()),
      codePages_(std::make_unique<QtCodePageChooser>()),
      urls_(std::make_unique<DesktopUrls>()),
      clock_(std::make_unique<platform::SteadyClock>()),
      exports_(std::make_unique<ExportDialogChooser>()) {}

// Defined here because the header only forward-declares most of the owned types, and unique_ptr
// needs them complete to delete them.
OwnServices::~OwnServices() = default;

// Works on a copy, so services the caller did set are kept and its own structure stays unchanged.
WindowServices OwnServices::Complete(WindowServices given) {
    if (given.printer == nullptr) given.printer = printer_.get();
    if (given.codePages == nullptr) given.codePages = codePages_.get();
    if (given.urls == nullptr) given.urls = urls_.get();
    if (given.clock == nullptr) given.clock = clock_.get();
    if (given.exports == nullptr) given.exports = exports_.get();
    return given;
}

}  // namespace window
