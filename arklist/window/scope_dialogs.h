// The real selection dialogs, About box and catalog file dialogs behind the
// window's seams (window_services.h).
#pragma once

#include "arklist/window/window_services.h"

namespace window {

// DirectoryInfo, DriveSel and About, each created anew and centred for
// every showing.
class QtScopeDialogs : public ScopeDialogs {
  public:
    bool ChooseStartDirectory(Program& p, QWidget* owner) override;
    bool ChooseDrives(Program& p, QWidget* owner, std::string& selectedText) override;
    void ShowAbout(Program& p, QWidget* owner) override;
};

// ChooseCatalogToOpen / ChooseCatalogToSave of the engine, through the
// bound library.
class LibraryCatalogDialogs : public CatalogDialogs {
  public:
    int16_t ChooseCatalogToOpen(Program& p) override;
    int16_t ChooseCatalogToSave(Program& p) override;
};

}  // namespace window
