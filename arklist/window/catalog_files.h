// The catalog files of the main window beyond their dialogs: the recent
// catalogs in the File menu and the settings, the scope the open catalog
// file holds and the scope of the unsaved search, and the questions before
// an unsaved search or the catalog of another scope is lost. The component
// owns that state; the engine opens and saves the files.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct Program;

namespace window {

class MainMenus;

class CatalogFiles {
  public:
    // Writes one setting as the window does, saying when it cannot.
    using WriteSetting = std::function<void(const std::string& key, const std::string& value)>;

    // Runs the library's add after a save, as the window runs long work.
    using RunLong = std::function<void(const std::function<void()>& work)>;

    // `p` and `menus` must outlive the object.
    CatalogFiles(Program& p, MainMenus& menus, WriteSetting writeSetting, RunLong runLong = {});

    // The recent catalogs read from the settings, into the File menu.
    void ReadRecentCatalogs();
    // The recent catalogs, newest first.
    const std::vector<std::string>& Recent() const { return recent_; }
    // Open Catalog once `path` is chosen and may be opened; the file joins
    // the recent catalogs.
    void OpenCatalogAt(const std::string& path);
    // True when there is no unsaved search, or the user lets opening `path`
    // drop it.
    bool MayDropUnsavedSearch(const std::string& path);
    // Save Catalog's question before the search of another scope replaces
    // the open catalog file; true when it may.
    bool MayReplaceCatalogFile();
    // After a save that succeeded: the file holds the search's scope and
    // joins the recent catalogs.
    void CatalogSaved(bool saved);
    // `path` first in the recent catalogs, in the menu and the settings.
    void RememberCatalog(const std::string& path);
    void ChangeRecentCatalogs(std::vector<std::string> list);
    // A search starts: its catalog is one of SearchScope.
    void SearchStarts() { searchScope_ = SearchScope(); }
    // The scope a search would search now: the start directory, or the
    // drives' roots joined by ";".
    std::string SearchScope() const;

  private:
    void ShowRecentCatalogs();

    Program& p_;
    MainMenus& menus_;
    WriteSetting writeSetting_;
    RunLong runLong_;
    // The recent catalogs, newest first, as the settings hold them.
    std::vector<std::string> recent_;
    // The scope the open catalog file holds a catalog of, and that of the
    // unsaved search; Save asks before one replaces the other.
    std::string catalogScope_;
    std::string searchScope_;
};

}  // namespace window
