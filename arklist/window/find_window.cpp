/*
 * Runs the search window over a catalog's members: it reads the catalog or library on a thread,
 * filters on another, and shows the result in a FindTableModel. Both kinds of load finish in
 * SetCatalog, which starts a FilterWorker for the new table and submits the filter as the controls
 * stand. Results come back as queued calls on the window's thread and carry a ticket; LoadDone,
 * LibraryDone and FilterDone drop those whose ticket is no longer current. The table, the worker
 * and the cached duplicates belong to one catalog and are replaced together. ShowStatus derives
 * the status line anew from this state.
 */
#include "arklist/window/find_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/shown/display_text.h"
#include "arklist/engine/shown/size_text.h"
#include "arklist/platform/directory.h"
#include "arklist/platform/runtime_error.h"
#include "arklist/platform/services.h"
#include "arklist/text/dos_stamp.h"
#include "arklist/window/count_text.h"
#include "arklist/window/extract_actions.h"
#include "arklist/window/find_table_model.h"

namespace window {

namespace mb = platform::mb;

namespace {

QString FromUtf8View(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A path that cannot be looked up raises a RuntimeError in GetAttr, and that counts as no folder,
// so the caller has one answer to test.
bool IsFolder(const std::string& path) {
    if (path.empty()) return false;
    try {
        return (platform::GetAttr(path) & platform::ATTR_DIRECTORY) != 0;
    } catch (const platform::RuntimeError&) {
        return false;
    }
}

// The DOS date of a calendar date the date fields allow (1980 to 2107).
uint16_t DosDate(const QDate& d) {
    // The limits set in MakeDateEdit keep the year within what the packed date can hold.
    return PackDosDate(std::chrono::year{d.year()} / d.month() / d.day());
}

QDateEdit* MakeDateEdit(QWidget* parent, const char* name) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    // A DOS date stores the year in seven bits counted from 1980, so the last one is 1980 + 127 =
    // 2107.
    edit->setMinimumDate(QDate(1980, 1, 1));
    edit->setMaximumDate(QDate(2107, 12, 31));
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Gives the four-digit year the table shows too. A format that has yyyy already must be left
    // alone, or each of its pairs would be doubled.
    if (!format.contains("yyyy")) format.replace("yy", "yyyy");
    edit->setDisplayFormat(format);
    edit->setDate(QDate::currentDate());
    // Off until its check box is set. BuildControls ties the two by the toggled signal, which says
    // nothing about the state at the start.
    edit->setEnabled(false);
    return edit;
}

QLineEdit* MakeSizeEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText("any");
    edit->setToolTip("Bytes, or a number with k, M, G or T (times 1024, 1024², ...)");
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance("0000000000000") + 12);
    // Typing stays within what ParseSizeText takes; the size itself may
    // still be too large, and then counts as no bound.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(R"(\s*\d{0,20}\s*[kKmMgGtT]?\s*)"), edit));
    return edit;
}

}  // namespace

// The order of the builders matters: BuildTable fills the view that BuildControls made,
// BuildActions attaches to that view, and ShowColumnsOfTheView asks the model that BuildTable
// made.
FindWindow::FindWindow(platform::MessageBoxes& boxes, UrlOpener& urls, QWidget* parent)
    : QWidget(parent, Qt::Window), boxes_(boxes), urls_(urls) {
    setObjectName("FindElements");
    setWindowTitle("Find Elements");
    BuildControls();
    BuildTable();
    BuildActions();
    ShowColumnsOfTheView();
    ShowStatus();
    // Wide enough for every column at its first width.
    resize(1280, 640);
}

FindWindow::~FindWindow() {
    // The threads end before what they read and tell goes.
    if (libraryLoad_) libraryLoad_->request_stop();
    // Destroying a jthread joins it, so this waits until the read has returned. The thread posts
    // to this window and must not outlive it.
    libraryLoad_.reset();
    load_.reset();
    worker_.reset();
}

// Creates the controls and ties them to the filter. A signal that arrives before a catalog is set
// does no harm, since FilterChanged then refreshes the status and nothing else.
void FindWindow::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* pattern = new QHBoxLayout;
    auto* find = new QLabel("Fi&nd:", this);
    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName("txtFilter");
    txtFilter->setPlaceholderText("part of the full name");
    txtFilter->setClearButtonEnabled(true);
    find->setBuddy(txtFilter);
    cboPatternKind = new QComboBox(this);
    cboPatternKind->setObjectName("cboPatternKind");
    // Filter casts the index of the chosen item to PatternKind, so the order here has to match
    // that enum.
    cboPatternKind->addItems({"Text", "Wildcards", "Regular expression"});
    cboPatternKind->setToolTip(
        "Text: a part of the name. Wildcards: the whole name, * any characters, ? one, "
        "[a-z] one of a set. Regular expression: RE2 syntax, found anywhere in the name.");
    chkMatchCase = new QCheckBox("Match &case", this);
    chkMatchCase->setObjectName("chkMatchCase");
    chkArchivePath = new QCheckBox("Also the &archive's path", this);
    chkArchivePath->setObjectName("chkArchivePath");
    pattern->addWidget(find);
    pattern->addWidget(txtFilter, 1);
    pattern->addWidget(cboPatternKind);
    pattern->addWidget(chkMatchCase);
    pattern->addWidget(chkArchivePath);
    layout->addLayout(pattern);

    auto* ranges = new QHBoxLayout;
    auto* size = new QLabel("&Size from", this);
    txtMinSize = MakeSizeEdit(this, "txtMinSize");
    size->setBuddy(txtMinSize);
    txtMaxSize = MakeSizeEdit(this, "txtMaxSize");
    chkFrom = new QCheckBox("Modified &from", this);
    chkFrom->setObjectName("chkFrom");
    dteFrom = MakeDateEdit(this, "dteFrom");
    chkTo = new QCheckBox("&to", this);
    chkTo->setObjectName("chkTo");
    dteTo = MakeDateEdit(this, "dteTo");
    chkEncrypted = new QCheckBox("&Encrypted only", this);
    chkEncrypted->setObjectName("chkEncrypted");
    chkDuplicates = new QCheckBox("&Duplicate contents", this);
    chkDuplicates->setObjectName("chkDuplicates");
    chkDuplicates->setToolTip(
        "Members with the same size and CRC-32, in any archives, grouped: the largest saving "
        "first. Folders and empty members are left out.");
    ranges->addWidget(size);
    ranges->addWidget(txtMinSize);
    ranges->addWidget(new QLabel("to", this));
    ranges->addWidget(txtMaxSize);
    ranges->addSpacing(16);
    ranges->addWidget(chkFrom);
    ranges->addWidget(dteFrom);
    ranges->addWidget(chkTo);
    ranges->addWidget(dteTo);
    ranges->addSpacing(16);
    ranges->addWidget(chkEncrypted);
    chkOnlineOnly = new QCheckBox("&Online only", this);
    chkOnlineOnly->setObjectName("chkOnlineOnly");
    chkOnlineOnly->setToolTip("Only the members on disks that are mounted now");
    // LoadLibrary shows the box. Title and ShowStatus read its hidden flag to tell whether this
    // window serves a library, even before the library has been read.
    chkOnlineOnly->setVisible(false);
    ranges->addWidget(chkOnlineOnly);
    ranges->addStretch(1);
    ranges->addWidget(chkDuplicates);
    layout->addLayout(ranges);

    tblMembers = new QTableView(this);
    tblMembers->setObjectName("tblMembers");
    layout->addWidget(tblMembers, 1);

    auto* status = new QHBoxLayout;
    lblStatus = new QLabel(this);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    barLoad = new QProgressBar(this);
    barLoad->setObjectName("barLoad");
    barLoad->setRange(0, 100);
    barLoad->setVisible(false);
    cmdCancelLoad = new QPushButton("Cancel", this);
    cmdCancelLoad->setObjectName("cmdCancelLoad");
    cmdCancelLoad->setVisible(false);
    status->addWidget(lblStatus, 1);
    status->addWidget(barLoad);
    status->addWidget(cmdCancelLoad);
    layout->addLayout(status);
    connect(cmdCancelLoad, &QPushButton::clicked, this, &FindWindow::CancelLoad);

    connect(txtFilter, &QLineEdit::textChanged, this, &FindWindow::FilterChanged);
    connect(cboPatternKind, &QComboBox::currentIndexChanged, this, &FindWindow::FilterChanged);
    // Online only is among them although Filter does not read it: FilterDone applies it to a fresh
    // outcome, so clearing the box needs a new run to bring the dropped members back.
    for (QCheckBox* box : {chkMatchCase, chkArchivePath, chkEncrypted, chkOnlineOnly})
        connect(box, &QCheckBox::toggled, this, &FindWindow::FilterChanged);
    for (QLineEdit* edit : {txtMinSize, txtMaxSize})
        connect(edit, &QLineEdit::textChanged, this, &FindWindow::FilterChanged);
    connect(chkFrom, &QCheckBox::toggled, dteFrom, &QWidget::setEnabled);
    connect(chkTo, &QCheckBox::toggled, dteTo, &QWidget::setEnabled);
    for (QCheckBox* box : {chkFrom, chkTo})
        connect(box, &QCheckBox::toggled, this, &FindWindow::FilterChanged);
    for (QDateEdit* edit : {dteFrom, dteTo})
        connect(edit, &QDateEdit::dateChanged, this, &FindWindow::FilterChanged);
    // Grouping changes how the model lays out its rows and not which members pass, so it does not
    // go through FilterChanged.
    connect(chkDuplicates, &QCheckBox::toggled, this, &FindWindow::ShowDuplicateContents);

    // Ctrl+F goes back to the filter, Esc closes the window.
    auto* toFilter = new QShortcut(QKeySequence::Find, this);
    connect(toFilter, &QShortcut::activated, this, [this] {
        txtFilter->setFocus();
        txtFilter->selectAll();
    });
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void FindWindow::BuildTable() {
    model = new FindTableModel(this);
    // The model comes first: the header has no sections to resize until the view knows the
    // columns.
    tblMembers->setModel(model);
    PrepareElementTable(tblMembers, QAbstractItemView::ExtendedSelection);
    tblMembers->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* columns = tblMembers->horizontalHeader();
    // The last column takes the room the others leave.
    columns->setStretchLastSection(true);
    // A sample text per column gives its first width, so the widths follow the user's font instead
    // of being fixed in pixels.
    const struct {
        FindColumn column;
        const char* sample;
    } widths[] = {
        {FindColumn::NAME, "Documents/Project/src/some_file_name.txt"},
        {FindColumn::ARCHIVE, "/home/user/archives/backup.zip"},
        {FindColumn::SIZE, "0,000,000,000"},
        {FindColumn::COMPRESSED, "0,000,000,000"},
        {FindColumn::RATIO, "-100.00%"},
        {FindColumn::MODIFIED, "00/00/0000 00:00:00 AM"},
        // The widest usual method, an AES member's.
        {FindColumn::METHOD, "AES-256, Deflated"},
        {FindColumn::CRC32, nullptr},  // measured below
        {FindColumn::ENCRYPTED, "Encrypted"},
        {FindColumn::COMMENT, "a comment"},
        {FindColumn::COPIES, "Copies"},
        {FindColumn::SAVED, "0,000,000,000"},
    };
    // Measured in the group rows' bold, the wider of the two fonts, so that
    // their numbers show whole too; a CRC-32 may be all wide digits.
    const QFontMetrics bold(FindTableModel::GroupFont());
    // Finds the widest hexadecimal digit of the bold font. Eight of them make the sample for the
    // CRC-32 column, so any checksum fits.
    QChar widestHex = '0';
    for (const QChar c : QString("0123456789ABCDEF")) {
        if (bold.horizontalAdvance(c) > bold.horizontalAdvance(widestHex)) widestHex = c;
    }
    for (const auto& w : widths) {
        const QString sample = w.column == FindColumn::CRC32 ? QString(8, widestHex) : w.sample;
        // The wider of the two fonts' measures counts, with 16 pixels added for the margins of the
        // cell.
        columns->resizeSection(static_cast<int>(w.column),
                               std::max(tblMembers->fontMetrics().horizontalAdvance(sample),
                                        bold.horizontalAdvance(sample)) +
                                   16);
    }
    // No column is sorted until the user clicks one: the catalog's order.
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    // Switching sorting on sorts at once by the header's indicator, so the indicator has to be on
    // no section before this.
    tblMembers->setSortingEnabled(true);

    connect(tblMembers, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { ActivateRow(index.row()); });
    connect(tblMembers, &QWidget::customContextMenuRequested, this, &FindWindow::ContextMenu);
}

void FindWindow::BuildActions() {
    actShowInList = new QAction("Show in the &List", this);
    actShowInList->setObjectName("actShowInList");
    connect(actShowInList, &QAction::triggered, this, [this] {
        if (CurrentMember()) ActivateRow(tblMembers->currentIndex().row());
    });
    actCopyName = new QAction("Copy &Name", this);
    actCopyName->setObjectName("actCopyName");
    actCopyName->setShortcut(QKeySequence::Copy);
    // The shortcut works while the table has the focus, so Ctrl+C in the filter's text fields
    // keeps its usual meaning.
    actCopyName->setShortcutContext(Qt::WidgetShortcut);
    connect(actCopyName, &QAction::triggered, this, &FindWindow::CopyNames);
    actCopyArchivePath = new QAction("Copy &Archive's Path", this);
    actCopyArchivePath->setObjectName("actCopyArchivePath");
    connect(actCopyArchivePath, &QAction::triggered, this, &FindWindow::CopyArchivePaths);
    actOpenFolder = new QAction("Open the Archive's &Folder", this);
    actOpenFolder->setObjectName("actOpenFolder");
    connect(actOpenFolder, &QAction::triggered, this, &FindWindow::OpenArchiveFolder);
    // Ctrl+C in the table copies the names.
    tblMembers->addAction(actCopyName);
    // The actions get a function instead of a catalog, because SetCatalog replaces catalog_ and
    // the selection changes. The pointer it returns is null while no catalog is set.
    extract = new ExtractActions(*this, boxes_, urls_, [this] {
        return std::pair{catalog_.get(), SelectedMembers()};
    });
}

// Every change of the table passes through here, also the emptying before a load, with nullptr. A
// running catalog read is ended first, and with it the memory of an interrupted one. library_ is
// not touched, because LibraryDone sets it just before it calls this.
void FindWindow::SetCatalog(std::shared_ptr<const MemberTable> catalog) {
    load_.reset();
    interrupted_.reset();
    loadCancelled_ = false;
    ShowLoading(false);
    // The worker runs on the old catalog's index, so it ends before that catalog is let go below.
    worker_.reset();
    dups_.reset();
    catalog_ = std::move(catalog);
    model->SetCatalog(catalog_);
    // The model forgets its sort order with the old catalog, and the arrow in the header has to
    // agree.
    tblMembers->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Equal numbers mean that no filter is pending, which is what WaitForFilter tests.
    submitted_ = shown_ = 0;
    error_ = PatternError();
    if (catalog_) {
        worker_ = std::make_unique<FilterWorker>(catalog_->Index(), [this](uint64_t ticket,
                                                                           FilterOutcome outcome) {
            // From the worker's thread to the window's; dropped if the
            // window is gone by then.
            auto shared = std::make_shared<FilterOutcome>(std::move(outcome));
            // The lambda holds a shared pointer, so passing the call through the event queue
            // copies no list of members.
            QMetaObject::invokeMethod(
                this, [this, ticket, shared] { FilterDone(ticket, shared); }, Qt::QueuedConnection);
        });
    }
    // The groups of the old catalog are gone, so with the box set they are found again for the new
    // one. The blocker keeps the toggled signal from starting that work a second time.
    if (chkDuplicates->isChecked()) {
        const QSignalBlocker block(chkDuplicates);
        chkDuplicates->setChecked(false);
        ShowDuplicateContents(true);
    }
    // Runs the filter that stands in the controls on the new table; without a catalog it just
    // updates the status line.
    FilterChanged();
}

void FindWindow::LoadCatalog(FindCatalogLoad load) {
    // Empties the window and ends an earlier catalog read, before loading_ is replaced below.
    SetCatalog(nullptr);
    loading_ = std::move(load);
    // Numbers this read. If loads_ goes from 4 to 5, a call that read 4 had queued is dropped when
    // it arrives.
    const uint64_t ticket = ++loads_;
    // From the reading thread to the window's; dropped if the window is gone
    // by then, or reads another catalog.
    load_ = std::make_unique<MemberTableLoad>(
        loading_.path, loading_.how,
        [this, ticket](int percent) {
            QMetaObject::invokeMethod(
                this, [this, ticket, percent] { LoadProgress(ticket, percent); },
                Qt::QueuedConnection);
        },
        [this, ticket](MemberTableLoadOutcome outcome) {
            auto shared = std::make_shared<MemberTableLoadOutcome>(std::move(outcome));
            // Queued, so LoadDone runs from the event loop after this function has returned. By
            // then load_ is set, even if the read ended at once; LoadDone takes an empty load_ for
            // a canceled read.
            QMetaObject::invokeMethod(
                this, [this, ticket, shared] { LoadDone(ticket, shared); }, Qt::QueuedConnection);
        });
    barLoad->setValue(0);
    ShowLoading(true);
    ShowStatus();
}

// Reads a whole library on a jthread of its own and ends in LibraryDone. The old catalog leaves
// the window before the old library does, because the catalog's table may be part of that library.
void FindWindow::LoadLibrary(LibraryRead read) {
    SetCatalog(nullptr);
    library_.reset();
    libraryError_.clear();
    model->SetLibrary(nullptr);
    // From here on the window counts as a library's, which Title relies on further down.
    chkOnlineOnly->setVisible(true);
    const uint64_t ticket = ++loads_;
    // From the reading thread to the window's; dropped if the window is gone
    // by then, or reads again.
    libraryLoad_ = std::make_unique<std::jthread>(
        [this, ticket, read = std::move(read)](std::stop_token stop) {
            auto library = std::make_shared<LibraryMembers>();
            QString error;
            // No percent equals -1, so the first report is passed on even when it is 0.
            int shownPercent = -1;
            try {
                *library = read(
                    [&](uint64_t done, uint64_t total) {
                        // An empty library counts as done, which also avoids a division by zero.
                        // One of three steps gives 100 / 3 = 33.
                        const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
                        // A repeated percent is not posted, so many small steps do not flood the
                        // window's event queue.
                        if (percent == shownPercent) return;
                        shownPercent = percent;
                        QMetaObject::invokeMethod(
                            this, [this, ticket, percent] { LoadProgress(ticket, percent); },
                            Qt::QueuedConnection);
                    },
                    stop);
            } catch (const std::exception& e) {
                // An exception that left the thread's function would end the program, so its text
                // travels to LibraryDone instead.
                error = QString::fromStdString(e.what());
            }
            // After a stop nobody waits for the result: whoever asked for it has already updated
            // the window or is closing it.
            if (stop.stop_requested()) return;
            QMetaObject::invokeMethod(
                this, [this, ticket, library, error] { LibraryDone(ticket, library, error); },
                Qt::QueuedConnection);
        });
    setWindowTitle(Title());
    barLoad->setValue(0);
    ShowLoading(true);
    ShowStatus();
}

void FindWindow::LibraryDone(uint64_t ticket, const std::shared_ptr<LibraryMembers>& library,
                             const QString& error) {
    // CancelLoad does not change loads_, so the ticket alone would let a canceled read through.
    // The empty libraryLoad_ gives it away.
    if (ticket != loads_ || !libraryLoad_) return;
    libraryLoad_.reset();
    libraryError_ = error;
    // After an error library_ and catalog_ stay empty, and ShowStatus shows the text kept in
    // libraryError_.
    if (!error.isEmpty()) {
        ShowLoading(false);
        ShowStatus();
        return;
    }
    library_ = library;
    // Adds the two library columns, which must exist before the header can resize them below. The
    // catalog is still empty at this point and follows last.
    model->SetLibrary(library_);
    QHeaderView* columns = tblMembers->horizontalHeader();
    const QFontMetrics metrics = tblMembers->fontMetrics();
    columns->resizeSection(FindTableModel::LIBRARY_CATALOG_COLUMN,
                           metrics.horizontalAdvance("/home/user/catalogs/BACKUP.ARK") + 16);
    columns->resizeSection(FindTableModel::LIBRARY_LABEL_COLUMN,
                           metrics.horizontalAdvance("BACKUP_2024") + 16);
    // The table of the library is the library's own: it lives as long as
    // the library does.
    SetCatalog(std::shared_ptr<const MemberTable>(library_, &library_->table));
}

void FindWindow::CancelLoad() {
    // A read canceled by the user must not start again when the window is next enabled.
    // changeEvent sets interrupted_ after its call of this function for the same reason.
    interrupted_.reset();
    if (libraryLoad_) {
        libraryLoad_->request_stop();
        // Joins the thread, so this line waits until the read has noticed the stop. Calls it had
        // queued find libraryLoad_ empty and do nothing.
        libraryLoad_.reset();
        loadCancelled_ = true;
        ShowLoading(false);
        ShowStatus();
        return;
    }
    if (!load_) return;
    load_->Cancel();
    load_.reset();
    loadCancelled_ = true;
    ShowLoading(false);
    ShowStatus();
}

// Suspends a catalog read while the window is disabled and starts it over from the beginning
// afterwards. The read of a library goes on.
void FindWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange) return;
    if (!isEnabled() && load_) {
        // The file may be rewritten while the window is off (a new search),
        // and a question of the read must not come in the middle of that.
        FindCatalogLoad again = loading_;
        CancelLoad();
        // Set after CancelLoad, which clears it.
        interrupted_ = std::move(again);
    } else if (isEnabled() && interrupted_) {
        // Moved to a local first, because LoadCatalog calls SetCatalog, and that clears
        // interrupted_.
        FindCatalogLoad again = std::move(*interrupted_);
        interrupted_.reset();
        LoadCatalog(std::move(again));
    }
}

void FindWindow::ShowLoading(bool on) {
    barLoad->setVisible(on);
    cmdCancelLoad->setVisible(on);
}

void FindWindow::LoadProgress(uint64_t ticket, int percent) {
    // A report may still be queued when its read has ended or been canceled; it must not move the
    // bar of a later one.
    if (ticket == loads_ && Loading()) barLoad->setValue(percent);
}

void FindWindow::LoadDone(uint64_t ticket, const std::shared_ptr<MemberTableLoadOutcome>& outcome) {
    // As in LibraryDone, the ticket catches a read that was replaced, and the empty load_ one that
    // was canceled.
    if (ticket != loads_ || !load_) return;
    load_.reset();
    // Taken out of the member before any callback runs, so that its functions stay alive here
    // whatever happens to loading_ meanwhile.
    const FindCatalogLoad done = std::move(loading_);
    loading_ = FindCatalogLoad();
    // The reading thread cannot put a question to the user. readAsking runs here, on the window's
    // thread, and its table is shown; without that function the window stays empty.
    if (outcome->asks) {
        // Read again where the question can be asked: what was read then
        // shows, as the list shows the elements read before a defect.
        SetCatalog(done.readAsking ? done.readAsking() : nullptr);
        return;
    }
    auto table = std::make_shared<const MemberTable>(std::move(outcome->read.table));
    // A table that was cut short is shown but not handed to keep. The call stands before the move
    // in the next line, which leaves table empty.
    if (outcome->read.complete && done.keep) done.keep(table);
    SetCatalog(std::move(table));
}

bool FindWindow::DuplicateContentsShown() const { return model->Groups() != nullptr; }

// Called by the check box and by SetCatalog. It sets the box itself, with signals blocked so that
// it is not called again, and Title then reads the box.
void FindWindow::ShowDuplicateContents(bool on) {
    {
        const QSignalBlocker block(chkDuplicates);
        chkDuplicates->setChecked(on);
    }
    setWindowTitle(Title());
    // The search for duplicates runs once per catalog. dups_ keeps the result while the box is
    // switched off and on, until SetCatalog drops it. It works on the window's thread, hence the
    // wait cursor.
    if (on && catalog_ && !dups_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        dups_ = std::make_shared<const ContentDuplicates>(FindContentDuplicates(*catalog_));
        QApplication::restoreOverrideCursor();
    }
    // Without a catalog dups_ is null, so the plain table shows although the box is set.
    // SetCatalog calls this again when a catalog arrives.
    model->SetGroups(on ? dups_ : nullptr);
    ShowColumnsOfTheView();
    ShowStatus();
}

QString FindWindow::Title() const {
    const bool grouped = chkDuplicates->isChecked();
    // Either sign is enough: the box is visible while the library is still being read and library_
    // is null.
    if (!chkOnlineOnly->isHidden() || library_)
        return grouped ? "Duplicate Contents in Library" : "Find in Library";
    return grouped ? "Duplicate Contents" : "Find Elements";
}

// Follows the model's groups and not the check box, so it has to run after SetGroups.
void FindWindow::ShowColumnsOfTheView() {
    const bool grouped = model->Groups() != nullptr;
    tblMembers->setColumnHidden(static_cast<int>(FindColumn::COPIES), !grouped);
    tblMembers->setColumnHidden(static_cast<int>(FindColumn::SAVED), !grouped);
}

// Takes a snapshot of the controls that the worker can use on its own thread without touching a
// widget.
MemberFilter FindWindow::Filter() const {
    MemberFilter f;
    f.pattern = txtFilter->text().toStdString();
    f.kind = static_cast<PatternKind>(cboPatternKind->currentIndex());
    f.matchCase = chkMatchCase->isChecked();
    f.archivePath = chkArchivePath->isChecked();
    f.minSize = ParseSizeText(txtMinSize->text().toStdString());
    f.maxSize = ParseSizeText(txtMaxSize->text().toStdString());
    // A date counts if its box is set. The lower bound is the start of the day, time word 0.
    if (chkFrom->isChecked()) f.minStamp = DosStamp(DosDate(dteFrom->date()), 0);
    // 0xFFFF is the highest time word, above 23:59:58 with its 0xBF7D, so the whole of the last
    // day is included.
    if (chkTo->isChecked()) f.maxStamp = DosStamp(DosDate(dteTo->date()), 0xFFFF);
    f.encryptedOnly = chkEncrypted->isChecked();
    return f;
}

void FindWindow::FilterChanged() {
    if (!worker_) {
        ShowStatus();
        return;
    }
    // Returns at once; the result arrives in FilterDone. With quick typing each change replaces
    // submitted_, so just the outcome of the last one is shown.
    submitted_ = worker_->Submit(Filter());
}

void FindWindow::FilterDone(uint64_t ticket, const std::shared_ptr<FilterOutcome>& outcome) {
    // An outcome of a filter replaced meanwhile is dropped; so is one that
    // came before the catalog was replaced.
    if (ticket != submitted_ || !worker_) return;
    // Set even when the pattern has an error: the request is answered, and WaitForFilter must not
    // go on waiting for it.
    shown_ = ticket;
    error_ = outcome->error;
    // A pattern that does not compile leaves the table as it was.
    if (error_.code == PatternError::NONE) {
        // The worker knows nothing of mounted disks, so their members are taken out here, before
        // the model sees the list.
        if (library_ && chkOnlineOnly->isChecked())
            std::erase_if(outcome->members, [&](uint32_t m) { return !library_->Online(m); });
        model->SetShown(std::move(outcome->members));
    }
    ShowStatus();
}

void FindWindow::WaitForFilter() {
    QElapsedTimer waited;
    waited.start();
    // The results come as queued calls, so the event loop has to run while waiting; a plain sleep
    // would never see them. A load that ends submits a filter, so both conditions are tested in
    // each round. After 60 seconds it gives up.
    while ((Loading() || shown_ != submitted_) && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The first case that fits wins. The cases without a catalog come first, since the later ones read
// catalog_, and a pattern error hides the counts because the table still shows an earlier filter's
// result.
void FindWindow::ShowStatus() {
    QPalette palette = lblStatus->palette();
    // Undoes the red of an earlier error, which the label's palette would otherwise keep.
    palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    if (!catalog_ && libraryLoad_) {
        lblStatus->setText("Reading the library\u2026");
    } else if (!catalog_ && !libraryError_.isEmpty()) {
        palette.setColor(QPalette::WindowText, Qt::darkRed);
        lblStatus->setText("The library cannot be read: " + libraryError_);
    } else if (!catalog_ && load_) {
        lblStatus->setText("Reading the catalog\u2026");
    } else if (!catalog_ && loadCancelled_) {
        lblStatus->setText(chkOnlineOnly->isHidden() ? "Reading the catalog was canceled."
                                                     : "Reading the library was canceled.");
    } else if (!catalog_) {
        lblStatus->setText("No catalog is open.");
    } else if (error_.code != PatternError::NONE) {
        palette.setColor(QPalette::WindowText, Qt::darkRed);
        lblStatus->setText("The pattern cannot be used: " + QString::fromStdString(error_.message));
    } else if (model->Groups() != nullptr) {
        const size_t groups = model->GroupRowCount();
        // The rows include a header per group: groups of 3 and 2 members make 7 rows, less 2
        // headers gives 5 elements.
        const size_t members = static_cast<size_t>(model->rowCount()) - groups;
        lblStatus->setText(groups == 0
                               ? QString("No duplicate contents found.")
                               : QString("%1 of the same contents, %2: %3 to save by "
                                         "keeping one of each.")
                                     .arg(CountText(groups, "group", "groups"),
                                          CountText(members, "element", "elements"),
                                          CountText(model->ShownSavedBytes(), "byte", "bytes")));
    } else if (model->ShownCount() == catalog_->Size()) {
        lblStatus->setText(CountText(catalog_->Size(), "element", "elements"));
    } else {
        lblStatus->setText(QString("%1 of %2")
                               .arg(Number(model->ShownCount()),
                                    CountText(catalog_->Size(), "element", "elements")));
    }
    lblStatus->setPalette(palette);
}

// Without a current row the index is invalid and its row is -1, for which MemberAt gives nullopt,
// as it does for a group's header.
std::optional<uint32_t> FindWindow::CurrentMember() const {
    return model->MemberAt(tblMembers->currentIndex().row());
}

std::vector<uint32_t> FindWindow::SelectedMembers() const {
    QModelIndexList rows = tblMembers->selectionModel()->selectedRows();
    // Qt does not promise the selected rows in any order, so they are sorted to follow the table
    // from top to bottom.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<uint32_t> members;
    for (const QModelIndex& row : rows) {
        // The header of a group is skipped and does not stand for its members.
        if (const auto m = model->MemberAt(row.row())) members.push_back(*m);
    }
    return members;
}

void FindWindow::ActivateRow(int row) {
    const std::optional<uint32_t> member = model->MemberAt(row);
    if (!member || !catalog_) return;
    // A position means something within one catalog only, so a library's member is sent together
    // with the catalog it comes from.
    if (library_) {
        emit ShowInCatalog(QString::fromStdString(library_->CatalogOf(*member).catalog),
                           catalog_->CatalogPosOf(*member), FromUtf8View(catalog_->Name(*member)));
        return;
    }
    emit ShowInList(catalog_->CatalogPosOf(*member));
}

// Showing in the list and opening the folder work on the current row, copying on the selection.
// The two can differ, so they are tested apart.
void FindWindow::ContextMenu(const QPoint& at) {
    const bool member = CurrentMember().has_value();
    const bool any = !SelectedMembers().empty();
    actShowInList->setEnabled(member);
    actCopyName->setEnabled(any);
    actCopyArchivePath->setEnabled(any);
    actOpenFolder->setEnabled(member);
    QMenu menu(this);
    menu.addAction(actShowInList);
    menu.addSeparator();
    menu.addAction(actCopyName);
    menu.addAction(actCopyArchivePath);
    menu.addSeparator();
    menu.addAction(actOpenFolder);
    // Has to run before the menu opens, so that the extract actions match the present selection.
    extract->Enable();
    menu.addAction(extract->actExtract);
    menu.addAction(extract->actOpen);
    // The table is a scroll area, whose menu position is given in the viewport's coordinates and
    // not in those of the whole widget.
    menu.exec(tblMembers->viewport()->mapToGlobal(at));
}

void FindWindow::CopyNames() {
    // Without a catalog there are no rows and so no selected members, which is why the function
    // can use catalog_ untested.
    CopyTexts([this](uint32_t m) { return catalog_->Name(m); });
}

void FindWindow::CopyArchivePaths() {
    CopyTexts([this](uint32_t m) { return catalog_->ArchivePath(catalog_->ArchiveOf(m)); });
}

void FindWindow::CopyTexts(const std::function<std::string_view(uint32_t member)>& textOf) {
    QStringList texts;
    for (const uint32_t m : SelectedMembers()) {
        const std::string_view text = textOf(m);
        texts << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    // An empty selection leaves the clipboard as it was.
    if (!texts.isEmpty()) QGuiApplication::clipboard()->setText(texts.join('\n'));
}

void FindWindow::OpenArchiveFolder() {
    const std::optional<uint32_t> member = CurrentMember();
    if (!member) return;
    // The folder by the bytes the catalog holds, not by the path as shown,
    // and only a folder that is there: the desktop is handed nothing it
    // could run.
    // A library's archive is where its disk is mounted today, and nowhere
    // while it is not: its old path may lie on another disk now.
    const uint32_t archive = catalog_->ArchiveOf(*member);
    if (library_ && !library_->archiveOnline[archive]) {
        boxes_.MsgBox("The disk that holds this archive is not mounted.", mb::ICONEXCLAMATION, "");
        return;
    }
    const std::string path(library_ ? catalog_->ArchivePath(archive)
                                    : catalog_->StoredArchivePath(archive));
    // Cuts off the file name and keeps the separator: /home/user/archives/backup.zip has 30
    // characters, less 10 leaves /home/user/archives/. A bare file name leaves an empty folder,
    // which IsFolder turns down.
    const std::string folder = path.substr(0, path.size() - FileNameOf(path).size());
    if (!IsFolder(folder)) {
        boxes_.MsgBox("The folder " + DisplayPath(folder) + " does not exist.", mb::ICONEXCLAMATION,
                      "");
        return;
    }
    // decodeName reads the bytes as a file name of the system, and fromLocalFile escapes
    // characters such as # and % that have a meaning of their own in a URL.
    urls_.Open(QUrl::fromLocalFile(
        QFile::decodeName(QByteArray(folder.data(), static_cast<qsizetype>(folder.size())))));
}

}  // namespace window
