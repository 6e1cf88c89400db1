// The main window `Arklist`: the catalog list with its scroll bar, the
// information pane, the scope and count labels, and the menus. It is the
// engine's Frontend. At its design size every control stands at its design
// position and size (given in twips, converted with the screen's logical
// dots per inch). A larger window gives the list (and so its page) the
// extra width and height and the information pane the extra width; below
// the design size nothing moves, and scroll bars reach what the window cuts
// off. The window first takes the design size at the screen's logical dots
// per inch, and never less than at 96 of them. The window's size is kept in the settings
// (WINDOW_WIDTH_KEY, WINDOW_HEIGHT_KEY, WINDOW_MAXIMIZED_KEY).
//
// The window holds references to the Program and the services; both must
// outlive it. Its controls belong to its components, each of which owns
// its widgets and their state: the menu bar (MainMenus), the scope and
// progress lines (ProgressLines), the catalog list with the table of whole
// names (CatalogList), the information pane (ElementPane), the recent
// catalogs with the scopes of the open file and of the unsaved search
// (CatalogFiles), the kept window size (KeptWindowSize), the settings
// writes (SettingsWriter) and the Find window (FindWindowHolder). The
// window owns the components, wires them to its commands, and lets tests
// reach the widgets through Menus(), Progress(), List() and Pane().

#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arklist/catalog_export/catalog_export.h"
#include "arklist/engine/catalog/element_record.h"
#include "arklist/engine/catalog/frontend.h"
#include "arklist/window/window_services.h"

class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QScrollArea;
class QTimer;
struct Program;

namespace window {

// The settings keys of the window's size: its width and height in twips
// (of the size it returns to when maximized), and whether it is maximized.
extern const char* const WINDOW_WIDTH_KEY;
extern const char* const WINDOW_HEIGHT_KEY;
extern const char* const WINDOW_MAXIMIZED_KEY;
// The progress text's design left edge, in twips.
inline constexpr int kProgressLeft = 2040;

class ProgressLines;
class ElementPane;
class CatalogFiles;
class CatalogList;
class FindWindow;
class FindWindowHolder;
class LibraryWindow;
class KeptWindowSize;
class MainMenus;
class OwnServices;
class ScanReportWindow;
class SettingsWriter;
class StatusLine;

class Arklist : public QMainWindow, public Frontend {
    Q_OBJECT
  public:
    // Builds the window and runs its load step.
    Arklist(Program& p, WindowServices services, QWidget* parent = nullptr);
    ~Arklist() override;

    // Frontend. Between MenusBusy and MenusIdle (while a load or a re-sort
    // runs) the progress and count texts show at most about 30 times a
    // second, the latest of each when its time comes; MenusIdle shows the
    // last ones. At other times every text shows at once.
    void SetProgressText(const std::string& text) override;
    void SetProgressVisible(bool visible) override;
    void SetRecordCountText(const std::string& text) override;
    void SetStartingDirText(const std::string& text) override;
    // At the right end of the progress line, which then ends before it.
    void SetProgressBar(int percent) override;
    // Shown with the time run on the status line (StatusLine).
    void SetJobPhase(JobPhase phase, uint64_t done, uint64_t total) override;
    void MenusBusy() override;
    void MenusIdle() override;
    void FillFirstPage() override;
    void UpdateCaption() override;
    // A write that fails says, the first time in a run, that the settings
    // cannot be saved; so does the first activation where the settings
    // folder may not be written.
    void WriteSetting(const std::string& key, const std::string& value) override;
    void HideList() override;
    void CheckSortItem(int16_t sortOption) override;

    // File, Search and Help commands.
    void OpenCatalog();
    // The recent catalog at `index` of the File menu's list: opened as a
    // handed one is, or, when it is gone, taken off the list with a message.
    void RecentCatalogCommand(int index);
    void SaveCatalog();
    void SaveCatalogAs();
    // Returns only when the user declined to quit an unsaved catalog.
    void ExitCommand();
    void StartDiskSearch();
    void StopCurrentProcess();
    void DuplicateElementNames();
    // Search, Find Elements and Duplicate Contents: the Find window over
    // every member of the catalog, as a table or grouped by contents.
    void FindElementsCommand();
    void DuplicateContentsCommand();
    // Selects the element whose central record stands at `centralPos` in
    // the list and shows it in the pane, as the first-letter search moves
    // the list and the double-click fills the pane; says so when the list
    // does not hold it. Ends the program with the platform's report as
    // RunCommand does.
    void ShowElementAt(uint64_t centralPos);
    // The Find window once a Find command made it; nullptr before.
    FindWindow* FindElements() const;
    void ReloadCatalogFile();
    void HelpContentsCommand();
    void AboutCommand();
    // A catalog file from outside the window (the command line, a second
    // start, a drop): the window comes to the front, and `path` is opened as
    // Open Catalog opens a chosen file, after asking when a search result is
    // unsaved. While a command runs or a dialog is open, the opening waits
    // until they are done; a later file replaces a waiting one.
    void OpenHandedCatalog(const std::string& path);
    // The path waiting for the window to be free; empty when none.
    const std::string& WaitingCatalog() const { return waitingCatalog_; }
    // The printing commands of the File menu: Print, Printer Setup and
    // Printer Font Setup.
    void PrintCommand();
    void PrinterSetupCommand();
    void PrinterFontCommand();

    // Options commands.
    void SearchAllCommand();
    void SearchMultCommand();
    void StartDirCommand();
    void SortOptionCommand(int16_t k);
    // Options, Code Page: the code page dialog; a new choice is written to
    // the settings ("CODEPAGE") and shown at once wherever names are shown.
    void CodePageCommand();
    // Delete to Trash: turns the Delete key's moving to the Trash on or off.
    void DeleteToTrashCommand();
    // Quiet Search: turns on or off the search that puts a damaged archive
    // only into the scan report, without its two messages (QUIETSEARCH).
    void QuietSearchCommand();
    // Search Hidden Files and Folders: turns on or off the search of hidden
    // files and folders (HIDDEN); off, the scan report counts those it
    // passed by.
    void SearchHiddenCommand();
    // Full Names: turns on or off the table of whole names in place of the
    // paged lines (FULLNAMES); the selected element stays selected.
    void FullNamesCommand();

    // Export (File menu): the Export dialog, then the open catalog (the
    // saved file, or the temporary catalog of an unsaved search) written to
    // the chosen format on a thread of its own (RunExportJob) while the
    // window keeps its events; a failure shows its message, a Cancel of the
    // progress dialog stops it and keeps nothing of it.
    void ExportCommand();
    // Scan Report (Search menu): the report of the last search in its own
    // window (shown, raised and refreshed when open already).
    void ScanReportCommand();
    // Re-scan Catalog (Search menu, arklist_window_rescan.cpp): the open
    // catalog file re-scanned in place with its library entry
    // (RescanCatalog), when OpenCatalogInLibrary.
    void RescanCatalogCommand();
    bool OpenCatalogInLibrary() const;
    // The report window once it has been shown; nullptr before.
    ScanReportWindow* ScanReportShown() const;
    // Library (Search menu): the Library window over the library of the
    // settings (arklist_window_library.cpp), and the way from a member that
    // Find in Library shows to its element in its catalog.
    void LibraryCommand();
    LibraryWindow* LibraryShown() const;
    void ShowLibraryMember(const std::string& catalog, uint64_t place, const std::string& name);
    // The status line of the long jobs.
    StatusLine* Status() const { return status_; }

    // Runs the command of menu item `item` as choosing the item does. A
    // run-time error that leaves the command (raised again by its error
    // path, action code 3, or raised where no error path asks) ends the
    // program with the platform's report; no error leaves into the event
    // loop.
    void RunCommand(QAction* item);

    // The close request with its reason (2: the end of the desktop session,
    // which is never refused). True when the window may close.
    bool CloseRequest(int reason);
    // The end of the desktop session: the close request with reason 2, and
    // then the end of the program. When the session manager allows no
    // interaction the Exit question cannot be asked; the program then ends
    // as if it had been answered No, keeping the unsaved search's file.
    void SessionEnding(bool interactionAllowed);

    // Writes the window's size into the settings where it differs from the
    // kept one; a resize writes it once the user has stopped resizing, and
    // Exit writes one that is still waiting.
    void KeepWindowSize();

    // Catalog list (the first page, and the page size, which follows the
    // list's height).
    int LinesPerPage() const;
    int PageTop() const;
    // Fills the information pane for the element in the transfer record.
    void ShowElementInfo();
    // The Delete key's flow for the selected element. Ends the program with
    // the platform's report as RunCommand does.
    void DeleteFlow();
    // The double-click step: shows the selected element's details. Ends the
    // program with the platform's report as RunCommand does.
    void ListDblClick();
    // The first activation's step: sets the list's tab stops, leaving the
    // list and the pane shown or hidden as they were (a catalog may be shown
    // before the first activation). Later calls do nothing.
    void FirstActivation();
    bool FirstActivationDone() const { return firstActivationDone_; }

    // The information pane (arklist_window_pane.cpp).
    ElementPane& Pane() const;
    // The scope and progress lines above the list (arklist_window.cpp).
    ProgressLines& Progress() const;
    // The menu bar's menus and items (arklist_window_menus.cpp).
    MainMenus& Menus() const;
    // The catalog list and the table of whole names
    // (arklist_window_list.cpp, arklist_window_full_names.cpp).
    CatalogList& List() const;

    Program& program() { return p_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // One catalog file (*.ARK) dragged onto the window opens as a handed
    // one; nothing else is taken, nor anything while a command runs.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // Construction (arklist_window.cpp).
    void ChooseWindowFont();
    void BuildControls();
    void Load();
    // Checks or unchecks Search All and shows the scope that goes with it.
    void ShowAllDrivesScope(bool allDrives);

    // The settings (arklist_window_commands.cpp): a flag written as
    // WriteIniFlag writes it.
    void WriteFlagSetting(const std::string& key, bool value);

    // The layout (arklist_window_layout.cpp): the design size, the growth
    // beyond it, the controls' places for the present size, and the size
    // the last run kept.
    void SizeToDesign();
    QSize Growth() const;
    void LayOutControls();
    // The progress text at its design place, or after a count too wide for
    // the room before it; and its room up to the bar or the list's edge.
    // The controls' area took a new size.
    void PageResized();
    void RestoreWindowSize();

    // Commands (arklist_window_commands.cpp). Runs `command`; a run-time
    // error that leaves it ends the program with the platform's report.
    void UnderErrorReport(const std::function<void()>& command);
    // The catalog from outside (arklist_window_handed.cpp): whether the
    // window is free to open it now, the opening, and the retry of a
    // waiting one.
    bool BusyForHandedCatalog() const;
    void OpenHandedCatalogNow(const std::string& path);
    void OpenWaitingCatalog();

    // The catalog files (arklist_window_files.cpp). A file named from
    // outside the dialog (handed, dropped, recent) that exists: opened as
    // the dialog's choice is, unless it does not begin as a catalog or the
    // user keeps the unsaved search.
    void OpenNamedCatalog(const std::string& path);
    // The first search's question of the scope; false when it is cancelled.
    bool AskFirstScope();

    // The catalog list (arklist_window_list.cpp): the list and the pane
    // prepared, hidden, and the first page of the store shown.
    void PrepareCatalogList();
    void HideListControls();
    void FillFirstPageOfList();

    // The information pane (arklist_window_pane.cpp): the clearing of its
    // values.
    void ClearElementInfo();
    // The Delete flow's steps, without the report of DeleteFlow.
    void DeleteSelectedArchive();
    // The question and the removal of `archive`, the file of the transfer
    // record's archive, to the Trash or for good as the option says. True
    // when it is gone.
    bool RemoveArchive(const std::string& archive);

    // Options (arklist_window_options.cpp).
    void AskNewSearch();
    // Every name shown again in the code page now chosen: the lines of the
    // list's page and the element in the pane, if it shows one.
    void ShowNamesAgain();

    Program& p_;
    std::unique_ptr<SettingsWriter> settings_;
    // The real services that `services_` takes where it was given none.
    std::unique_ptr<OwnServices> ownServices_;
    // Every service set.
    WindowServices services_;
    std::unique_ptr<FindWindowHolder> finder_;
    std::unique_ptr<MainMenus> menus_;
    std::unique_ptr<CatalogFiles> files_;
    std::unique_ptr<ProgressLines> progress_;
    std::unique_ptr<CatalogList> list_;
    std::unique_ptr<ElementPane> pane_;
    // The window-level transfer record (zr): the element the double-click
    // step read, which the information pane and the Delete flow work on.
    ElementRecord zr_{};
    double dpi_ = 96.0;
    // The window's size at the design size, in pixels.
    QSize designSize_;
    // The size of the controls' area at the design size, from which the
    // list and the pane grow; and the size the window first takes.
    QSize pageDesignSize_;
    QSize firstSize_;
    // The area that holds the controls, inside a scroll area that lets a
    // window smaller than the design reach every one of them.
    QScrollArea* scroller_ = nullptr;
    QWidget* page_ = nullptr;
    // Made once the window has its first size.
    std::unique_ptr<KeptWindowSize> kept_;
    bool firstActivationDone_ = false;
    // How many commands are running, nested (UnderErrorReport).
    int commandsRunning_ = 0;
    std::string waitingCatalog_;
    // A scope was chosen (the settings hold "ALLDRIVES", or the first
    // search's question was answered in this run).
    bool scopeChosen_ = false;
    QPointer<ScanReportWindow> scanReport_;
    QPointer<LibraryWindow> libraryWindow_;
    StatusLine* status_ = nullptr;
    // The last export's choice, offered the next time.
    ExportDestination lastExport_;
};

}  // namespace window
