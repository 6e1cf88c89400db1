// The main window's menu bar: the File, Options, Search and Help menus with
// their items, and the handler of each item. Choosing an item runs its
// handler through the window's RunCommand; the handlers are the window's
// commands. The component owns the menus, the items and the handlers. The
// menus and items are public so that tests can reach them by their names.
#pragma once

#include <QKeySequence>
#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "arklist/engine/catalog/sort_orders.h"
#include "arklist/window/recent_catalogs.h"

class QAction;
class QMenu;
class QString;

namespace window {

class Arklist;

class MainMenus {
  public:
    // The menus on `window`'s menu bar, their items' shortcuts on `window`.
    explicit MainMenus(Arklist& window);

    // The handler of `item`; nullptr for an item that has none.
    const std::function<void()>* CommandOf(QAction* item) const;
    // The sort item of `sortOption` checked, every other one unchecked.
    void CheckSortItem(int16_t sortOption);
    // While busy only Stop may be chosen, and no shortcut reaches another
    // item; idle, every item but Stop.
    void Busy();
    void Idle();

    QMenu* mnuFile = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuFileSaveAs = nullptr;
    QAction* mnuFileExport = nullptr;
    QAction* mnuFileSeparator1 = nullptr;
    QAction* mnuFilePrint = nullptr;
    QAction* mnuFilePrinterSetup = nullptr;
    QAction* mnuFilePrinterFont = nullptr;
    QAction* mnuFileSeparator2 = nullptr;
    // The recent catalogs, newest first, and the separator after them; an
    // item beyond the list's end, and the separator of an empty list, are
    // hidden.
    std::array<QAction*, RECENT_CATALOG_COUNT> mnuFileRecent{};
    QAction* mnuFileSeparator3 = nullptr;
    QAction* mnuFileExit = nullptr;
    QMenu* mnuOptions = nullptr;
    QAction* mnuOptionsStartDir = nullptr;
    QAction* mnuOptionsSearchAll = nullptr;
    QAction* mnuOptionsSearchMult = nullptr;
    QAction* mnuOptionsSeparator1 = nullptr;
    // One item per row of kSortOrders, in its order.
    std::array<QAction*, SORT_ORDER_COUNT> mnuOptionsSortOption{};
    QAction* mnuOptionsCodePage = nullptr;
    QAction* mnuOptionsSeparator2 = nullptr;
    QAction* mnuOptionsDeleteToTrash = nullptr;
    QAction* mnuOptionsQuietSearch = nullptr;
    QAction* mnuOptionsSearchHidden = nullptr;
    QAction* mnuOptionsFullNames = nullptr;
    QMenu* mnuSearch = nullptr;
    QAction* mnuSearchStart = nullptr;
    QAction* mnuSearchDuplicates = nullptr;
    QAction* mnuSearchStop = nullptr;
    QAction* mnuSearchLoad = nullptr;
    QAction* mnuSearchSeparator1 = nullptr;
    QAction* mnuSearchFind = nullptr;
    QAction* mnuSearchDupContents = nullptr;
    QAction* mnuSearchReport = nullptr;
    QAction* mnuSearchLibrary = nullptr;
    // Enabled, when the menu opens, for an idle window whose open catalog
    // file is in the library.
    QAction* mnuSearchRescan = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* HelpContents = nullptr;
    QAction* mnuHelpAbout = nullptr;

  private:
    void BuildFileMenu();
    void BuildOptionsMenu();
    void BuildSearchMenu();
    void BuildHelpMenu();
    QMenu* AddMenu(const char* name, const QString& title);
    // An item of `menu` named `name` whose choice runs `handler` through
    // RunCommand; a window shortcut when `shortcut` is not empty.
    QAction* AddCommand(QMenu* menu, const char* name, const QString& caption,
                        std::function<void()> handler,
                        const QKeySequence& shortcut = QKeySequence());
    void SetMenuEnabled(QMenu* menu, bool enabled);

    Arklist& w_;
    // The handler of every menu item, run by RunCommand.
    std::map<QAction*, std::function<void()>> commands_;
};

}  // namespace window
