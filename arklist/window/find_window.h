// The Find window (Search, Find Elements): every member of the open catalog
// in a table of all its fields, a filter over the full names that updates
// as the user types, and the catalog's duplicate contents grouped. The
// filter runs on a thread of its own (filter_worker.h), so typing never
// waits for it: each change replaces the filter that runs.
//
// The window shows the table it is given, or reads it on a thread of its
// own (member_table_load.h) while it shows how far the read has come, with
// a Cancel; the main window says which catalog (arklist_window_find.cpp). Double-click or Enter on
// a member asks the main window to show that element (ShowInList).
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string_view>
#include <thread>
#include <vector>

#include "arklist/engine/find/content_duplicates.h"
#include "arklist/engine/find/filter_worker.h"
#include "arklist/engine/find/member_filter.h"
#include "arklist/engine/find/member_table.h"
#include "arklist/engine/find/member_table_load.h"
#include "arklist/library/library_members.h"
#include "arklist/window/window_services.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace platform {
class MessageBoxes;
}

namespace window {

class FindTableModel;
class ExtractActions;

// What the window reads when it reads a catalog itself (LoadCatalog).
struct FindCatalogLoad {
    std::string path;
    MemberTableReading how;
    // Given a whole table once it is read, to keep for the next showing.
    std::function<void(const std::shared_ptr<const MemberTable>& table)> keep;
    // Reads the table where the user can be asked about a file error, for a
    // read that met one on the window's thread of reading.
    std::function<std::shared_ptr<const MemberTable>()> readAsking;
};

class FindWindow : public QWidget {
    Q_OBJECT
  public:
    // `boxes` tells when an archive's folder does not exist; `urls` opens
    // folders in the file manager. Both outlive the window.
    FindWindow(platform::MessageBoxes& boxes, UrlOpener& urls, QWidget* parent = nullptr);
    ~FindWindow() override;

    // The catalog to show, or nullptr for none. The filter stays as it is
    // and runs over the new catalog; the duplicate contents are found again
    // when they are shown.
    void SetCatalog(std::shared_ptr<const MemberTable> catalog);
    const MemberTable* Catalog() const { return catalog_.get(); }

    // Shows no catalog and reads `load`'s on a thread of its own, in place
    // of any read that runs; the table shows once it is read.
    void LoadCatalog(FindCatalogLoad load);
    bool Loading() const { return load_ != nullptr || libraryLoad_ != nullptr; }
    // Calls off the read that runs, or that waits for the window to be on
    // again, if any (the Cancel beside its bar).
    void CancelLoad();

    // Find in Library: the window over every member of the library, which
    // `read` reads on a thread of its own while the window shows how far it
    // has come (with the Cancel), raising ExportError for a library that
    // cannot be read. The table gains the catalog and label columns and the
    // filter Online only; Enter on a member asks for it in its catalog
    // (ShowInCatalog).
    using LibraryRead =
        std::function<LibraryMembers(const LibraryMembersProgress& progress, std::stop_token stop)>;
    void LoadLibrary(LibraryRead read);
    const LibraryMembers* Library() const { return library_.get(); }

    // The duplicate contents of the catalog grouped, or the table of all
    // members (the Duplicate Contents check box).
    void ShowDuplicateContents(bool on);
    bool DuplicateContentsShown() const;

    // The filter the controls ask for.
    MemberFilter Filter() const;

    // Waits until the catalog being read is shown and the filter asked for
    // last has come back and the table shows it (for tests and benchmarks;
    // the window never waits).
    void WaitForFilter();

    // The member of the table's current row; nullopt on a group's header
    // or without one.
    std::optional<uint32_t> CurrentMember() const;
    // The members of the selected rows, top to bottom.
    std::vector<uint32_t> SelectedMembers() const;

    // The context menu's commands, on the selected rows.
    void CopyNames();
    void CopyArchivePaths();
    void OpenArchiveFolder();

    // Controls, named for tests.
    QLineEdit* txtFilter = nullptr;
    QComboBox* cboPatternKind = nullptr;  // Text, Wildcards, Regular expression
    QCheckBox* chkMatchCase = nullptr;
    QCheckBox* chkArchivePath = nullptr;
    QLineEdit* txtMinSize = nullptr;
    QLineEdit* txtMaxSize = nullptr;
    QCheckBox* chkFrom = nullptr;
    QDateEdit* dteFrom = nullptr;
    QCheckBox* chkTo = nullptr;
    QDateEdit* dteTo = nullptr;
    QCheckBox* chkEncrypted = nullptr;
    QCheckBox* chkDuplicates = nullptr;
    QCheckBox* chkOnlineOnly = nullptr;  // Find in Library only
    QLabel* lblStatus = nullptr;
    QProgressBar* barLoad = nullptr;
    QPushButton* cmdCancelLoad = nullptr;
    QTableView* tblMembers = nullptr;
    FindTableModel* model = nullptr;
    QAction* actShowInList = nullptr;
    QAction* actCopyName = nullptr;
    QAction* actCopyArchivePath = nullptr;
    QAction* actOpenFolder = nullptr;
    ExtractActions* extract = nullptr;

  signals:
    // The user asked to see the element whose central record stands at
    // `catalogPos` (1-based) of the catalog file, in the main list.
    void ShowInList(uint64_t catalogPos);
    // Find in Library: the user asked to see the member that stands at
    // `place` (1 for the first) of the catalog file `catalog`, whose name is
    // `name`.
    void ShowInCatalog(const QString& catalog, uint64_t place, const QString& name);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void BuildControls();
    void BuildTable();
    void BuildActions();
    // Runs the filter of the controls, replacing the one that runs.
    void FilterChanged();
    void FilterDone(uint64_t ticket, const std::shared_ptr<FilterOutcome>& outcome);
    void LoadProgress(uint64_t ticket, int percent);
    void LoadDone(uint64_t ticket, const std::shared_ptr<MemberTableLoadOutcome>& outcome);
    void LibraryDone(uint64_t ticket, const std::shared_ptr<LibraryMembers>& library,
                     const QString& error);
    // The window's title for what it shows.
    QString Title() const;
    void ShowLoading(bool on);
    void ShowStatus();
    void ShowColumnsOfTheView();
    void ActivateRow(int row);
    void ContextMenu(const QPoint& at);
    // The text of each selected member, a line each, to the clipboard.
    void CopyTexts(const std::function<std::string_view(uint32_t member)>& textOf);

    platform::MessageBoxes& boxes_;
    UrlOpener& urls_;
    std::shared_ptr<const MemberTable> catalog_;
    std::shared_ptr<const ContentDuplicates> dups_;
    std::unique_ptr<FilterWorker> worker_;
    uint64_t submitted_ = 0;  // the ticket of the filter asked for last
    uint64_t shown_ = 0;      // the ticket the table shows
    PatternError error_;
    // The read of a catalog that runs, what it was asked to read, and the
    // ticket of the last one started: one more for each, so that what an
    // earlier read still sends is dropped.
    std::unique_ptr<MemberTableLoad> load_;
    std::shared_ptr<const LibraryMembers> library_;
    std::unique_ptr<std::jthread> libraryLoad_;
    QString libraryError_;
    FindCatalogLoad loading_;
    uint64_t loads_ = 0;
    bool loadCancelled_ = false;
    // A read called off because the window was turned off (the catalog is
    // being rebuilt meanwhile), to start again when it is on.
    std::optional<FindCatalogLoad> interrupted_;
};

}  // namespace window
