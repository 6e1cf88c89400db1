// The catalog files of the File menu beyond its dialogs: the recent
// catalogs, the questions before an unsaved search or the catalog of
// another scope is lost, and the scope question of the first search.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/setting_values.h"
#include "arklist/engine/zip/zip_reader.h"
#include "arklist/library/saved_catalog.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/catalog_files.h"
#include "arklist/window/main_menus.h"
#include "arklist/window/shown_text.h"

namespace window {

namespace mb = platform::mb;

namespace {

// Longer paths are cut in their middle, so that the menu keeps a sensible
// width and both the folder's start and the file's name show.
constexpr int kShownPathChars = 60;

QString RecentItemText(int index, const std::string& path, const QFontMetrics& metrics) {
    QString shown = Shown(path);
    shown =
        metrics.elidedText(shown, Qt::ElideMiddle, metrics.averageCharWidth() * kShownPathChars);
    shown.replace('&', "&&");
    return QString("&%1 %2").arg(index + 1).arg(shown);
}

std::string HomeFolder() {
    std::string home = QFile::encodeName(QDir::homePath()).toStdString();
    if (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

}  // namespace

void Arklist::OpenNamedCatalog(const std::string& path) {
    // Anything may be handed over or dropped; a file that is not a catalog
    // at all must not cost the catalog that is open.
    if (!BeginsAsCatalog(p_, path)) return;
    if (!files_->MayDropUnsavedSearch(path)) return;
    // The next catalog dialog starts where this file lies, as after the
    // dialog that chose it.
    const std::string name = FileNameOf(path);
    std::string dir = path.substr(0, path.size() - name.size());
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    p_.dialogs.DialogDir = dir;
    files_->OpenCatalogAt(path);
}

CatalogFiles::CatalogFiles(Program& p, MainMenus& menus, WriteSetting writeSetting, RunLong runLong)
    : p_(p), menus_(menus), writeSetting_(std::move(writeSetting)), runLong_(std::move(runLong)) {}

void CatalogFiles::ReadRecentCatalogs() {
    recent_ = window::ReadRecentCatalogs(p_.values.AppName, p_.values.IniFile);
    ShowRecentCatalogs();
}

void CatalogFiles::OpenCatalogAt(const std::string& path) {
    OpenCatalogFile(p_, path);
    // Reading the file's start-directory record made it the start directory.
    catalogScope_ = p_.settings.StartDir;
    RememberCatalog(path);
}

// A search result of thousands of elements that took long to gather must
// not go without a question because another file was chosen.
bool CatalogFiles::MayDropUnsavedSearch(const std::string& path) {
    return !p_.catalog.TempCatalogOpen ||
           p_.services.boxes->MsgBox("Catalog has changed. Do you really want to open " + path,
                                     mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2,
                                     "") == mb::IDYES;
}

// The same scope searched again updates its catalog, as Save always did;
// the search of another scope would make the file a catalog of something
// else than its name and its user expect.
bool CatalogFiles::MayReplaceCatalogFile() {
    if (catalogScope_.empty() || searchScope_.empty() || catalogScope_ == searchScope_) return true;
    if (!FileExists(p_.catalog.CatalogFilePath)) return true;
    return p_.services.boxes->MsgBox(
               FileNameOf(p_.catalog.CatalogFilePath) + " is a catalog of " + catalogScope_ +
                   ".\nDo you really want to replace it with the catalog "
                   "of " +
                   searchScope_,
               mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2, "") == mb::IDYES;
}

void CatalogFiles::CatalogSaved(bool saved) {
    if (!saved) return;
    AddSavedCatalogToLibrary(p_, runLong_);
    catalogScope_ = searchScope_;
    RememberCatalog(p_.catalog.CatalogFilePath);
}

void Arklist::RecentCatalogCommand(int index) {
    const std::vector<std::string>& recent = files_->Recent();
    if (index < 0 || static_cast<size_t>(index) >= recent.size()) return;
    const std::string path = recent[index];
    if (!FileExists(path)) {
        p_.services.boxes->MsgBox("The catalog file " + path +
                                      " does not exist.\nIt is taken off the list of recent "
                                      "catalogs.",
                                  mb::ICONEXCLAMATION, "");
        files_->ChangeRecentCatalogs(WithoutRecentCatalog(recent, path));
        return;
    }
    OpenNamedCatalog(path);
}

void CatalogFiles::RememberCatalog(const std::string& path) {
    ChangeRecentCatalogs(WithRecentCatalog(recent_, path));
}

void CatalogFiles::ChangeRecentCatalogs(std::vector<std::string> list) {
    const auto at = [](const std::vector<std::string>& l, int i) {
        return static_cast<size_t>(i) < l.size() ? l[i] : std::string();
    };
    for (int i = 0; i < RECENT_CATALOG_COUNT; ++i)
        if (at(list, i) != at(recent_, i)) writeSetting_(RecentCatalogKey(i), at(list, i));
    recent_ = std::move(list);
    ShowRecentCatalogs();
}

void CatalogFiles::ShowRecentCatalogs() {
    const QFontMetrics metrics(menus_.mnuFile->font());
    for (int i = 0; i < RECENT_CATALOG_COUNT; ++i) {
        QAction* item = menus_.mnuFileRecent[i];
        const bool listed = static_cast<size_t>(i) < recent_.size();
        item->setVisible(listed);
        if (!listed) continue;
        item->setText(RecentItemText(i, recent_[i], metrics));
        item->setStatusTip(Shown(recent_[i]));
        item->setToolTip(Shown(recent_[i]));
    }
    menus_.mnuFileSeparator3->setVisible(!recent_.empty());
}

std::string CatalogFiles::SearchScope() const {
    if (!p_.settings.SearchAllDrives && !p_.settings.SearchSelectedDrives)
        return p_.settings.StartDir;
    std::string roots;
    for (int16_t i = 1; i <= p_.settings.DriveCount; ++i) {
        if (i > 1) roots += ";";
        roots += p_.settings.DriveList[i];
    }
    return roots;
}

// The default scope, every fixed drive from "/", is the whole file system
// here; a first search of it may read for an hour where the user meant the
// archives of the home folder.
bool Arklist::AskFirstScope() {
    if (scopeChosen_ || !p_.settings.SearchAllDrives) return true;
    const std::string home = HomeFolder();
    const int16_t answer = p_.services.boxes->MsgBoxCaptioned(
        "Arklist has not searched yet. Which folders shall the search read?\n\nThe whole "
        "system: every fixed drive, " +
            FixedDriveList(p_) + "\nThe home folder: " + home +
            "\n\nThe Options menu sets the scope of every later search.",
        mb::YESNOCANCEL + mb::ICONQUESTION, "", {"&Whole System", "&Home Folder"});
    if (answer != mb::IDYES && answer != mb::IDNO) return false;
    if (answer == mb::IDYES) {
        WriteFlagSetting("ALLDRIVES", true);
        return true;
    }
    // As the Starting Directory command keeps a chosen directory.
    p_.settings.SearchAllDrives = false;
    p_.settings.SearchSelectedDrives = false;
    menus_->mnuOptionsSearchMult->setChecked(false);
    WriteFlagSetting("ALLDRIVES", false);
    p_.settings.StartDir = home;
    try {
        platform::ChangeDirectory(home);
    } catch (const platform::RuntimeError&) {
        // The search reads from the start directory itself, not the current one.
    }
    ShowAllDrivesScope(false);
    WriteSetting("STARTDIR", home);
    return true;
}

}  // namespace window
