// The menus of the main window: the four menus with their items and
// commands, the sort items' check marks, and the busy and idle states
// around long operations.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "arklist/engine/catalog/sort_orders.h"
#include "arklist/window/archive_types_dialog.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/catalog_list.h"
#include "arklist/window/find_window_holder.h"
#include "arklist/window/full_names_model.h"
#include "arklist/window/library_window.h"
#include "arklist/window/main_menus.h"
#include "arklist/window/progress_lines.h"
#include "arklist/window/status_line.h"

namespace window {

namespace {

// Named so that the separator can be found by object name. It is a QAction like the items, which
// lets the File menu hide one, but it bypasses AddCommand and so has no entry in commands_.
QAction* AddSeparator(QMenu* menu, const char* name) {
    QAction* action = menu->addSeparator();
    action->setObjectName(name);
    return action;
}

}  // namespace

// Menus are appended to the bar, so the order of these calls is their order on screen.
MainMenus::MainMenus(Arklist& window) : w_(window) {
    BuildFileMenu();
    BuildOptionsMenu();
    BuildSearchMenu();
    BuildHelpMenu();
}

QMenu* MainMenus::AddMenu(const char* name, const QString& title) {
    QMenu* menu = w_.menuBar()->addMenu(title);
    menu->setObjectName(name);
    return menu;
}

// Builds one item and files its handler in commands_ under the action's pointer. Triggering the
// item does not call the handler directly: it passes the action to RunCommand of the window, and
// CommandOf gives the handler that belongs to an action.
QAction* MainMenus::AddCommand(QMenu* menu, const char* name, const QString& caption,
                               std::function<void()> handler, const QKeySequence& shortcut) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // The action belongs to the window as well as to the menu, so its shortcut works while the
    // menu is closed. This is also why SetMenuEnabled has to switch the items themselves and not
    // just the menu's title.
    w_.addAction(action);
    commands_[action] = std::move(handler);
    // A checkable action toggles itself before its handler runs; the
    // handlers set the check marks themselves, so that toggle is undone first.
    QObject::connect(action, &QAction::triggered, &w_, [this, action] {
        // For a checked item, Qt has already cleared the mark on the click; this sets it again, so
        // the handler sees the state from before the click. setChecked emits toggled but not
        // triggered, so this does not run the command a second time.
        if (action->isCheckable()) action->setChecked(!action->isChecked());
        w_.RunCommand(action);
    });
    return action;
}

void MainMenus::BuildFileMenu() {
    mnuFile = AddMenu("mnuFile", "&File");
    mnuFileOpen = AddCommand(
        mnuFile, "mnuFileOpen", "&Open Catalog", [this] { w_.OpenCatalog(); },
        QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileSave = AddCommand(
        mnuFile, "mnuFileSave", "&Save Catalog", [this] { w_.SaveCatalog(); },
        QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSaveAs = AddCommand(
        mnuFile, "mnuFileSaveAs", "Save Catalog &As", [this] { w_.SaveCatalogAs(); },
        QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuFileExport =
        AddCommand(mnuFile, "mnuFileExport", "&Export...", [this] { w_.ExportCommand(); });
    mnuFileSeparator1 = AddSeparator(mnuFile, "mnuFileSeparator1");
    mnuFilePrint = AddCommand(
        mnuFile, "mnuFilePrint", "&Print", [this] { w_.PrintCommand(); },
        QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFilePrinterSetup = AddCommand(mnuFile, "mnuFilePrinterSetup", "P&rinter Setup",
                                     [this] { w_.PrinterSetupCommand(); });
    mnuFilePrinterFont = AddCommand(mnuFile, "mnuFilePrinterFont", "Printer &Font Setup",
                                    [this] { w_.PrinterFontCommand(); });
    mnuFileSeparator2 = AddSeparator(mnuFile, "mnuFileSeparator2");
    // The recent items share one object name, so the "index" property, from 0, tells them apart,
    // while the caption counts from 1: item 0 shows "1" with that digit as its mnemonic. They
    // start hidden along with the separator below them. Enabling the menu later does not show
    // them, as enabled and visible are separate states.
    for (int i = 0; i < RECENT_CATALOG_COUNT; ++i) {
        mnuFileRecent[i] = AddCommand(mnuFile, "mnuFileRecent", QString("&%1").arg(i + 1),
                                      [this, i] { w_.RecentCatalogCommand(i); });
        mnuFileRecent[i]->setProperty("index", i);
        mnuFileRecent[i]->setVisible(false);
    }
    mnuFileSeparator3 = AddSeparator(mnuFile, "mnuFileSeparator3");
    mnuFileSeparator3->setVisible(false);
    mnuFileExit = AddCommand(
        mnuFile, "mnuFileExit", "E&xit", [this] { w_.ExitCommand(); },
        QKeySequence(Qt::CTRL | Qt::Key_X));
}

void MainMenus::BuildOptionsMenu() {
    mnuOptions = AddMenu("mnuOptions", "&Options");
    mnuOptionsStartDir = AddCommand(mnuOptions, "mnuOptionsStartDir", "&Starting Directory",
                                    [this] { w_.StartDirCommand(); });
    mnuOptionsSearchAll =
        AddCommand(mnuOptions, "mnuOptionsSearchAll", "Search &All Fixed Disk Drives",
                   [this] { w_.SearchAllCommand(); });
    mnuOptionsSearchMult =
        AddCommand(mnuOptions, "mnuOptionsSearchMult", "Search &Multiple Disk Drives",
                   [this] { w_.SearchMultCommand(); });
    // No member keeps this action. SetMenuEnabled still reaches it, because it goes through the
    // menu's own list of actions.
    AddCommand(mnuOptions, "mnuOptionsArchiveTypes", "Archive T&ypes...",
               [this] { ArchiveTypesCommand(w_.program(), &w_); });
    mnuOptionsSeparator1 = AddSeparator(mnuOptions, "mnuOptionsSeparator1");
    mnuOptionsSearchAll->setCheckable(true);
    mnuOptionsSearchMult->setCheckable(true);
    // The items appear in the order of kSortOrders but are stored by option number, the same index
    // CheckSortItem uses. That method dereferences every slot of the array, so the table must
    // supply an entry for each one. The handler captures k, a copy of the option, and not the
    // loop's reference.
    for (const SortOrder& order : kSortOrders) {
        const int16_t k = order.option;
        QAction* item = AddCommand(mnuOptions, "mnuOptionsSortOption", order.caption,
                                   [this, k] { w_.SortOptionCommand(k); });
        item->setProperty("index", static_cast<int>(k));
        item->setCheckable(true);
        mnuOptionsSortOption[k] = item;
    }
    mnuOptionsSeparator2 = AddSeparator(mnuOptions, "mnuOptionsSeparator2");
    mnuOptionsDeleteToTrash = AddCommand(mnuOptions, "mnuOptionsDeleteToTrash", "Delete to &Trash",
                                         [this] { w_.DeleteToTrashCommand(); });
    mnuOptionsDeleteToTrash->setCheckable(true);
    mnuOptionsCodePage = AddCommand(mnuOptions, "mnuOptionsCodePage", "Code &Page...",
                                    [this] { w_.CodePageCommand(); });
    mnuOptionsQuietSearch = AddCommand(mnuOptions, "mnuOptionsQuietSearch", "&Quiet Search",
                                       [this] { w_.QuietSearchCommand(); });
    mnuOptionsQuietSearch->setCheckable(true);
    mnuOptionsSearchHidden =
        AddCommand(mnuOptions, "mnuOptionsSearchHidden", "Search &Hidden Files and Folders",
                   [this] { w_.SearchHiddenCommand(); });
    mnuOptionsSearchHidden->setCheckable(true);
    mnuOptionsFullNames = AddCommand(mnuOptions, "mnuOptionsFullNames", "&Full Names",
                                     [this] { w_.FullNamesCommand(); });
    mnuOptionsFullNames->setCheckable(true);
}

void MainMenus::BuildSearchMenu() {
    mnuSearch = AddMenu("mnuSearch", "&Search");
    mnuSearchStart = AddCommand(
        mnuSearch, "mnuSearchStart", "&Start Disk Search", [this] { w_.StartDiskSearch(); },
        QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuSearchDuplicates = AddCommand(
        mnuSearch, "mnuSearchDuplicates", "&Duplicate Element Names",
        [this] { w_.DuplicateElementNames(); }, QKeySequence(Qt::CTRL | Qt::Key_D));
    mnuSearchStop = AddCommand(
        mnuSearch, "mnuSearchStop", "&Stop Current Process", [this] { w_.StopCurrentProcess(); },
        QKeySequence(Qt::CTRL | Qt::Key_K));
    mnuSearchLoad = AddCommand(
        mnuSearch, "mnuSearchLoad", "re&Load Catalog File", [this] { w_.ReloadCatalogFile(); },
        QKeySequence(Qt::CTRL | Qt::Key_L));
    // Nothing is running at the start, so there is nothing to stop. From here on only Busy and
    // Idle change this item.
    mnuSearchStop->setEnabled(false);
    mnuSearchSeparator1 = AddSeparator(mnuSearch, "mnuSearchSeparator1");
    mnuSearchFind = AddCommand(
        mnuSearch, "mnuSearchFind", "&Find Elements...", [this] { w_.FindElementsCommand(); },
        QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuSearchDupContents = AddCommand(mnuSearch, "mnuSearchDupContents", "Duplicate &Contents",
                                      [this] { w_.DuplicateContentsCommand(); });
    mnuSearchReport = AddCommand(mnuSearch, "mnuSearchReport", "Scan &Report",
                                 [this] { w_.ScanReportCommand(); });
    mnuSearchLibrary =
        AddCommand(mnuSearch, "mnuSearchLibrary", "Li&brary...", [this] { w_.LibraryCommand(); });
    // AddCommand appends the item at the end of the menu. Inserting an action the menu already
    // holds moves it, so it does not appear twice.
    mnuSearchRescan = AddCommand(mnuSearch, "mnuSearchRescan", "Re-&scan Catalog",
                                 [this] { w_.RescanCatalogCommand(); });
    // With the other searches, before Find.
    mnuSearch->insertAction(mnuSearchSeparator1, mnuSearchRescan);
    // Decided each time the menu opens, because it depends on the catalog open at that moment. The
    // state of the start item stands for idle: during a long operation it is disabled, and the
    // library is not even asked. Busy and Idle therefore leave this item out.
    QObject::connect(mnuSearch, &QMenu::aboutToShow, &w_, [this] {
        mnuSearchRescan->setEnabled(mnuSearchStart->isEnabled() && w_.OpenCatalogInLibrary());
    });
}

void MainMenus::BuildHelpMenu() {
    mnuHelp = AddMenu("mnuHelp", "&Help");
    HelpContents = AddCommand(
        mnuHelp, "HelpContents", "&Contents", [this] { w_.HelpContentsCommand(); },
        QKeySequence(Qt::Key_F1));
    mnuHelpAbout = AddCommand(mnuHelp, "mnuHelpAbout", "&About", [this] { w_.AboutCommand(); });
}

// Keeps the menu's check mark and the sort column of the full names table in step; calling only
// the menus' method would leave the table showing the old order.
void Arklist::CheckSortItem(int16_t sortOption) {
    menus_->CheckSortItem(sortOption);
    ShowSortColumn(list_->tblFullNames, sortOption);
}

// Clears all marks before setting one, so at most one item is checked. The lookup also guards the
// array index: an option not in the table leaves every item unchecked. Setting marks here triggers
// no sort command.
void MainMenus::CheckSortItem(int16_t sortOption) {
    for (QAction* a : mnuOptionsSortOption) a->setChecked(false);
    if (SortOrderOf(sortOption) != nullptr) mnuOptionsSortOption[sortOption]->setChecked(true);
}

// Returns null for an action without a command, such as a separator or a menu's title. The pointer
// refers to the entry inside commands_, so it holds only as long as that entry does.
const std::function<void()>* MainMenus::CommandOf(QAction* item) const {
    const auto command = commands_.find(item);
    return command != commands_.end() ? &command->second : nullptr;
}

// A disabled menu title does not stop its items' shortcuts, so the items go
// with their menu: while busy, no shortcut reaches a command that could
// touch the stores.
void MainMenus::SetMenuEnabled(QMenu* menu, bool enabled) {
    menu->menuAction()->setEnabled(enabled);
    // This reaches every item, whatever its state was. An item in such a menu cannot stay disabled
    // on its own across a long operation, since enabling the menu turns it on again.
    for (QAction* action : menu->actions()) action->setEnabled(enabled);
}

void Arklist::MenusBusy() {
    menus_->Busy();
    // The Find window's double-click would reach the store being rebuilt.
    finder_->SetEnabled(false);
    // The library window may not exist, hence the test here and again in MenusIdle.
    if (libraryWindow_) libraryWindow_->SetEnabledWithFind(false);
    progress_->SetPaced(true);
    status_->Begin();
}

// The Search menu is switched item by item, because its title and the stop item must stay usable
// while the operation runs. The other three menus go off as a whole.
void MainMenus::Busy() {
    mnuSearchStart->setEnabled(false);
    mnuSearchDuplicates->setEnabled(false);
    mnuSearchLoad->setEnabled(false);
    mnuSearchReport->setEnabled(false);
    mnuSearchFind->setEnabled(false);
    mnuSearchDupContents->setEnabled(false);
    mnuSearchLibrary->setEnabled(false);
    SetMenuEnabled(mnuFile, false);
    SetMenuEnabled(mnuOptions, false);
    SetMenuEnabled(mnuHelp, false);
    mnuSearchStop->setEnabled(true);
}

// Counterpart of MenusBusy, to be called once the operation has ended, or the menus and the Find
// window stay disabled.
void Arklist::MenusIdle() {
    // The last count and progress text of the load show now.
    progress_->SetPaced(false);
    status_->End();
    menus_->Idle();
    finder_->SetEnabled(true);
    if (libraryWindow_) libraryWindow_->SetEnabledWithFind(true);
}

// Sets the idle state outright and restores nothing remembered. Calls are not counted, so a single
// Idle ends the busy state even after two calls of Busy.
void MainMenus::Idle() {
    SetMenuEnabled(mnuHelp, true);
    SetMenuEnabled(mnuOptions, true);
    SetMenuEnabled(mnuFile, true);
    mnuSearchLoad->setEnabled(true);
    mnuSearchReport->setEnabled(true);
    mnuSearchDuplicates->setEnabled(true);
    mnuSearchStart->setEnabled(true);
    mnuSearchStop->setEnabled(false);
    mnuSearchFind->setEnabled(true);
    mnuSearchDupContents->setEnabled(true);
    mnuSearchLibrary->setEnabled(true);
}

}  // namespace window
