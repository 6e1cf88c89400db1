// The Library window (Search, Library): every catalog of the library with
// the disk it was made on and whether that disk is mounted now; from it the
// user opens a catalog, removes one from the library, or finds members in
// every catalog at once (Find in Library, the Find window over the whole
// library).
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "arklist/library/library.h"
#include "arklist/window/window_services.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace platform {
class MessageBoxes;
}

namespace window {

class FindWindow;

class LibraryWindow : public QWidget {
    Q_OBJECT
  public:
    enum Column { CATALOG, LABEL, UUID, TYPE, ARCHIVES, MEMBERS, BYTES, SEARCHED, ONLINE, COUNT };

    // The library at `target` (an SQLite file or a PostgreSQL URL); `boxes`
    // and `urls` outlive the window.
    LibraryWindow(std::string target, platform::MessageBoxes& boxes, UrlOpener& urls,
                  QWidget* parent = nullptr);
    ~LibraryWindow() override;

    // On or off with its Find window: off while the main window is busy,
    // as the main window's own Find window is.
    void SetEnabledWithFind(bool enabled);

    // Reads the list again, with the disks mounted now.
    void Refresh();
    const std::vector<LibraryEntry>& Entries() const { return entries_; }
    // The entry of the table's current row; nullptr without one.
    const LibraryEntry* CurrentEntry() const;

    // The buttons' commands, on the current row.
    void OpenCurrent();
    void RescanCurrent();
    void RemoveCurrent();
    // Shows the Find window over the whole library, reading it first.
    void FindInLibrary();
    FindWindow* LibraryFind() const;

    // Controls, named for tests.
    QTableWidget* tblCatalogs = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdRescan = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdRefresh = nullptr;

  signals:
    // Open the catalog file at `path`, as File, Open does.
    void OpenCatalog(const QString& path);
    // Re-scan the catalog file at `path`, as Search, Re-scan Catalog does.
    void RescanCatalog(const QString& path);
    // As FindWindow::ShowInCatalog.
    void ShowInCatalog(const QString& catalog, uint64_t place, const QString& name);

  private:
    void ShowEntries();
    void ShowButtons();

    const std::string target_;
    platform::MessageBoxes& boxes_;
    UrlOpener& urls_;
    std::vector<LibraryEntry> entries_;
    std::vector<bool> online_;
    QPointer<FindWindow> find_;
};

}  // namespace window
