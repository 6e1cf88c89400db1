/*
 * Shows the catalogs of a library, a file or a Postgres database, in a table with buttons to open,
 * rescan, remove and search them. Refresh reads the library into entries_, works out online_
 * beside it and has ShowEntries fill the table, so that table row, entry and online flag share one
 * index. The buttons act on the entry that CurrentEntry finds for the current row. Opening and
 * rescanning are only signalled to the outside, while removal changes the library here and then
 * refreshes. The search runs in a separate window, made on first use and kept.
 */
#include "arklist/window/library_window.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "arklist/export/export_error.h"
#include "arklist/export/search/database_search.h"
#include "arklist/library/library_members.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/services.h"
#include "arklist/platform/volumes.h"
#include "arklist/window/find_window.h"

namespace window {

namespace mb = platform::mb;

namespace {

QString Number(uint64_t n) { return QLocale().toString(static_cast<qulonglong>(n)); }

QTableWidgetItem* Cell(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// A file library that was never written to holds no catalog yet; it is
// not made just to be looked at.
bool NoLibraryYet(const std::string& target) {
    // A database URL names no file whose attributes could be asked for; whether it can be reached
    // shows when the library is read.
    if (IsPostgresUrl(target)) return false;
    try {
        // Only the throw matters, not the attributes: any RuntimeError here counts as no library,
        // and the callers then go on with an empty one.
        platform::GetAttr(target);
        return false;
    } catch (const platform::RuntimeError&) {
        return true;
    }
}

}  // namespace

LibraryWindow::LibraryWindow(std::string target, platform::MessageBoxes& boxes, UrlOpener& urls,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), target_(std::move(target)), boxes_(boxes), urls_(urls) {
    setObjectName("Library");
    setWindowTitle("Library");
    auto* layout = new QVBoxLayout(this);
    tblCatalogs = new QTableWidget(0, COUNT, this);
    tblCatalogs->setObjectName("tblCatalogs");
    tblCatalogs->setHorizontalHeaderLabels(
        {"Catalog", "Label", "UUID", "Type", "Archives", "Members", "Bytes", "Searched", "Online"});
    tblCatalogs->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblCatalogs->setSelectionMode(QAbstractItemView::SingleSelection);
    tblCatalogs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblCatalogs->verticalHeader()->setVisible(false);
    tblCatalogs->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(tblCatalogs, 1);

    auto* buttons = new QHBoxLayout;
    lblStatus = new QLabel(this);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    buttons->addWidget(lblStatus, 1);
    const auto button = [&](const char* text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    cmdOpen = button("&Open", "cmdOpen");
    cmdRescan = button("Re-&scan", "cmdRescan");
    cmdRemove = button("&Remove", "cmdRemove");
    cmdFind = button("&Find in Library...", "cmdFind");
    cmdRefresh = button("Re&fresh", "cmdRefresh");
    layout->addLayout(buttons);

    connect(cmdOpen, &QPushButton::clicked, this, &LibraryWindow::OpenCurrent);
    connect(cmdRescan, &QPushButton::clicked, this, &LibraryWindow::RescanCurrent);
    connect(cmdRemove, &QPushButton::clicked, this, &LibraryWindow::RemoveCurrent);
    connect(cmdFind, &QPushButton::clicked, this, &LibraryWindow::FindInLibrary);
    connect(cmdRefresh, &QPushButton::clicked, this, &LibraryWindow::Refresh);
    connect(tblCatalogs, &QAbstractItemView::activated, this, &LibraryWindow::OpenCurrent);
    // Moving the current row has to update the buttons, because a missing catalog can be removed
    // but not opened or rescanned.
    connect(tblCatalogs, &QTableWidget::currentCellChanged, this, &LibraryWindow::ShowButtons);
    resize(1100, 420);
    // Comes last, since it fills the table and sets the label and buttons made above.
    Refresh();
}

// The find window is created without a parent, so Qt does not delete it along with this one.
// Before the first search the pointer is null and the delete does nothing.
LibraryWindow::~LibraryWindow() { delete find_; }

FindWindow* LibraryWindow::LibraryFind() const { return find_.data(); }

// The find window is not a child of this one, so disabling this window alone would leave it
// usable.
void LibraryWindow::SetEnabledWithFind(bool enabled) {
    setEnabled(enabled);
    if (find_) find_->setEnabled(enabled);
}

void LibraryWindow::Refresh() {
    entries_.clear();
    online_.clear();
    QString status;
    try {
        // When the listing throws, entries_ stays empty after the clear above, so the table is
        // emptied and the error text takes the place of the count.
        if (!NoLibraryYet(target_)) entries_ = ListLibrary(target_);
    } catch (const ExportError& e) {
        status = "The library cannot be read: " + QString::fromStdString(e.what());
    }
    // The volumes are asked for once per refresh, so every entry is compared with the same set of
    // mounted disks.
    const std::vector<platform::Volume> mounted = platform::MountedVolumes();
    for (const LibraryEntry& e : entries_) online_.push_back(IsOnline(e, mounted));
    ShowEntries();
    if (status.isEmpty()) {
        size_t missing = 0;
        // The comparison adds 1 or 0. With three entries, one of them missing, the status reads "3
        // catalogs, 1 missing".
        for (const LibraryEntry& e : entries_) missing += e.file == CatalogFileState::Missing;
        status = entries_.empty()       ? QString("The library holds no catalog.")
                 : entries_.size() == 1 ? QString("1 catalog")
                                        : QString("%1 catalogs").arg(Number(entries_.size()));
        if (missing > 0) status += QString(", %1 missing").arg(Number(missing));
    }
    lblStatus->setText(status);
}

void LibraryWindow::ShowEntries() {
    // Going through zero rows discards the old items and the current cell before the new rows are
    // made. Entry i goes to row i, and CurrentEntry relies on that, so sorting the table by itself
    // would make the buttons act on the wrong catalog.
    tblCatalogs->setRowCount(0);
    tblCatalogs->setRowCount(static_cast<int>(entries_.size()));
    for (size_t i = 0; i < entries_.size(); ++i) {
        const LibraryEntry& e = entries_[i];
        const platform::Volume& v = FirstVolume(e);
        const int row = static_cast<int>(i);
        QString catalog = QString::fromStdString(e.catalog);
        if (e.file == CatalogFileState::Missing) catalog += " (missing)";
        if (e.file == CatalogFileState::Changed) catalog += " (changed)";
        tblCatalogs->setItem(row, CATALOG, Cell(catalog));
        tblCatalogs->setItem(row, LABEL, Cell(QString::fromStdString(v.label)));
        tblCatalogs->setItem(row, UUID, Cell(QString::fromStdString(v.uuid)));
        tblCatalogs->setItem(row, TYPE, Cell(QString::fromStdString(v.fsType)));
        tblCatalogs->setItem(row, ARCHIVES, Cell(Number(e.archives), true));
        tblCatalogs->setItem(row, MEMBERS, Cell(Number(e.members), true));
        tblCatalogs->setItem(row, BYTES, Cell(Number(e.bytes), true));
        // The time is in seconds since the epoch; zero or less leaves the cell blank instead of
        // showing a date around 1970.
        const QString searched = e.searched > 0
                                     ? QLocale().toString(QDateTime::fromSecsSinceEpoch(e.searched),
                                                          QLocale::ShortFormat)
                                     : QString();
        tblCatalogs->setItem(row, SEARCHED, Cell(searched));
        tblCatalogs->setItem(row, ONLINE, Cell(online_[i] ? "Yes" : "No"));
        if (e.file == CatalogFileState::Missing) {
            // Runs after the cells are set, because item() returns null for a cell without an
            // item: a new column has to get its item above.
            for (int c = 0; c < COUNT; ++c)
                tblCatalogs->item(row, c)->setForeground(
                    palette().brush(QPalette::Disabled, QPalette::Text));
        }
    }
    tblCatalogs->resizeColumnsToContents();
    if (!entries_.empty()) tblCatalogs->setCurrentCell(0, 0);
    // Called even though selecting a cell triggers it too: an empty list selects nothing, and the
    // buttons still have to be disabled.
    ShowButtons();
}

void LibraryWindow::ShowButtons() {
    const LibraryEntry* e = CurrentEntry();
    cmdOpen->setEnabled(e && e->file != CatalogFileState::Missing);
    cmdRescan->setEnabled(e && e->file != CatalogFileState::Missing);
    cmdRemove->setEnabled(e != nullptr);
}

// The pointer leads into entries_ and holds only until the next Refresh. The bounds check covers
// both no current row (-1) and the moments when the table still has rows that entries_ has lost.
const LibraryEntry* LibraryWindow::CurrentEntry() const {
    const int row = tblCatalogs->currentRow();
    return row >= 0 && static_cast<size_t>(row) < entries_.size() ? &entries_[row] : nullptr;
}

void LibraryWindow::OpenCurrent() {
    const LibraryEntry* e = CurrentEntry();
    if (!e) return;
    // Activating a row in the table comes here without passing through the Open button, so a
    // missing catalog can arrive although that button is disabled for it.
    if (e->file == CatalogFileState::Missing) {
        boxes_.MsgBox("The catalog file " + e->catalog + " was moved or deleted.",
                      mb::ICONEXCLAMATION, "Library");
        return;
    }
    emit OpenCatalog(QString::fromStdString(e->catalog));
}

void LibraryWindow::RescanCurrent() {
    const LibraryEntry* e = CurrentEntry();
    if (!e || e->file == CatalogFileState::Missing) return;
    emit RescanCatalog(QString::fromStdString(e->catalog));
}

void LibraryWindow::RemoveCurrent() {
    const LibraryEntry* e = CurrentEntry();
    if (!e) return;
    // Copied because the entry belongs to entries_: the name stays valid while the question is
    // open, whatever happens to the list meanwhile.
    const std::string catalog = e->catalog;
    if (boxes_.MsgBox(
            "Remove " + catalog + " from the library? The catalog file itself stays as it is.",
            mb::YESNO | mb::ICONQUESTION, "Library") != mb::IDYES)
        return;
    try {
        RemoveFromLibrary(target_, catalog);
    } catch (const ExportError& error) {
        boxes_.MsgBox(std::string("The library cannot be changed: ") + error.what(),
                      mb::ICONEXCLAMATION, "Library");
    }
    // Runs after a failure as well, so the table shows what the library really holds and not what
    // was asked for.
    Refresh();
}

void LibraryWindow::FindInLibrary() {
    // The window and its connection are made only once; connecting on every call would pass each
    // ShowInCatalog on several times.
    if (!find_) {
        find_ = new FindWindow(boxes_, urls_);
        connect(find_.data(), &FindWindow::ShowInCatalog, this, &LibraryWindow::ShowInCatalog);
    }
    // Read each time the window is asked for: a catalog may have been
    // added or a disk mounted meanwhile.
    const std::string target = target_;
    // The loader captures its own copy of the target and not this window, so it does not depend on
    // the window's members whenever it runs. It asks for the mounted volumes itself, at the time
    // of reading, and a file library that does not exist yet gives an empty member list instead of
    // an error.
    find_->LoadLibrary([target](const LibraryMembersProgress& progress, std::stop_token stop) {
        if (NoLibraryYet(target)) return LibraryMembers();
        return ReadLibraryMembers(target, platform::MountedVolumes(), progress, stop,
                                  FilterWorker::DefaultThreads());
    });
    find_->show();
    // show() alone does not bring forward a window that is already open behind others, so it is
    // raised and activated before the filter field gets the focus.
    find_->raise();
    find_->activateWindow();
    find_->txtFilter->setFocus();
}

}  // namespace window
