// Construction of the main window: controls at their design positions, the
// load step, the labels the engine writes, the caption and the close
// request.
#include "arklist/window/arklist_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSessionManager>
#include <QTimer>
#include <QVBoxLayout>

#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/setting_values.h"
#include "arklist/platform/profile_strings.h"
#include "arklist/window/catalog_files.h"
#include "arklist/window/catalog_list.h"
#include "arklist/window/element_pane.h"
#include "arklist/window/elided_label.h"
#include "arklist/window/find_window.h"
#include "arklist/window/find_window_holder.h"
#include "arklist/window/kept_window_size.h"
#include "arklist/window/list_extract_menu.h"
#include "arklist/window/long_work.h"
#include "arklist/window/main_menus.h"
#include "arklist/window/own_services.h"
#include "arklist/window/paced_texts.h"
#include "arklist/window/program_icon.h"
#include "arklist/window/progress_lines.h"
#include "arklist/window/settings_writer.h"
#include "arklist/window/shown_text.h"
#include "arklist/window/status_line.h"
#include "arklist/window/tab_list_box.h"
#include "arklist/window/twips.h"

namespace window {

Arklist::Arklist(Program& p, WindowServices services, QWidget* parent)
    : QMainWindow(parent),
      p_(p),
      settings_(std::make_unique<SettingsWriter>(p)),
      ownServices_(std::make_unique<OwnServices>()),
      services_(ownServices_->Complete(services)),
      finder_(std::make_unique<FindWindowHolder>(
          p_, services_, [this](uint64_t centralPos) { ShowElementAt(centralPos); },
          [this](const std::function<void()>& command) { UnderErrorReport(command); })) {
    setObjectName("Arklist");
    setWindowTitle("Arklist");
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (services_.logicalDpi > 0) {
        dpi_ = services_.logicalDpi;
    } else if (screen) {
        dpi_ = screen->logicalDotsPerInchY();
    }
    menus_ = std::make_unique<MainMenus>(*this);
    files_ = std::make_unique<CatalogFiles>(
        p_, *menus_,
        [this](const std::string& key, const std::string& value) { WriteSetting(key, value); },
        [this](const std::function<void()>& work) {
            RunLongWork(work, this, *status_, JobPhase::AddingToLibrary,
                        tr("Adding the catalog to the library\u2026"));
        });
    BuildControls();
    Load();
    // The end of the desktop session: the Exit question may be asked only
    // once the session manager allows it, and the window closes whatever the
    // answer.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager& manager) { SessionEnding(manager.allowsInteraction()); });
}

Arklist::~Arklist() = default;

ElementPane& Arklist::Pane() const { return *pane_; }

// The design sizes of the labels are those of their texts in the window's
// font; the desktop's default font is often wider, and then a caption runs
// into its value. The font steps down until the widest caption of the
// design fits its design width.
void Arklist::ChooseWindowFont() {
    QFont font = QApplication::font(this);
    const int designWidth = TwipsToPixels(1560, dpi_);
    double size = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
    while (size > 6.0 &&
           QFontMetrics(font).horizontalAdvance("Starting Directory:") > designWidth) {
        size -= 0.5;
        font.setPointSizeF(size);
    }
    setFont(font);
    // The menu bar keeps the desktop's menu font.
    menuBar()->setFont(QApplication::font(menuBar()));
}

void Arklist::BuildControls() {
    ChooseWindowFont();
    auto* client = new QWidget(this);
    client->setObjectName("client");
    setCentralWidget(client);
    // The window, its labels and the frame stand on the application
    // workspace colour, the one Qt's document workspaces draw from the
    // palette's Dark role. The list keeps its own base colour.
    QPalette workspace = client->palette();
    workspace.setColor(QPalette::Window, workspace.color(QPalette::Dark));
    client->setPalette(workspace);
    client->setAutoFillBackground(true);
    // The controls stand on a page of their own: a window smaller than the
    // design scrolls it instead of cutting off the list's right end and its
    // scroll bar. At the design size and above, no scroll bar shows and the
    // page is the whole client area.
    scroller_ = new QScrollArea(client);
    scroller_->setObjectName("scroller");
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setWidgetResizable(true);
    page_ = new QWidget;
    page_->setObjectName("page");
    scroller_->setWidget(page_);
    auto* fill = new QVBoxLayout(client);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroller_);

    progress_ = std::make_unique<ProgressLines>(page_, dpi_, *services_.clock);
    status_ = new StatusLine(centralWidget(), [this] {
        if (menus_->mnuSearchStop->isEnabled()) menus_->mnuSearchStop->trigger();
    });

    list_ = std::make_unique<CatalogList>(
        p_, page_,
        CatalogList::Hooks{
            .choose = [this] { ListDblClick(); },
            .remove = [this] { DeleteFlow(); },
            .sortBy = [this](int16_t k) { RunCommand(menus_->mnuOptionsSortOption[k]); },
            .busy = [this] { return menus_->mnuSearchStop->isEnabled(); },
        });
    pane_ = std::make_unique<ElementPane>(page_, dpi_);
    AddListExtractMenu(p_, *services_.urls, *list_);

    // Its sizes are taken once the controls stand on it.
    page_->installEventFilter(this);
    SizeToDesign();
}

CatalogList::CatalogList(Program& p, QWidget* page, Hooks hooks) : p_(p), hooks_(std::move(hooks)) {
    lstZipNames = new TabListBox(page);
    lstZipNames->setObjectName("lstZipNames");
    lstZipNames->setSelectionMode(QAbstractItemView::SingleSelection);
    lstZipNames->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstZipNames->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstZipNames->setFocusPolicy(Qt::StrongFocus);
    lstZipNames->installEventFilter(this);
    lstZipNames->viewport()->installEventFilter(this);

    lstZipNamesvs = new QScrollBar(Qt::Vertical, page);
    lstZipNamesvs->setObjectName("lstZipNamesvs");
    lstZipNamesvs->setFocusPolicy(Qt::StrongFocus);
    lstZipNamesvs->installEventFilter(this);

    BuildFullNamesTable(page);

    // The list box is the first control that takes the focus.
    QWidget::setTabOrder(lstZipNames, lstZipNamesvs);

    connect(lstZipNamesvs, &QScrollBar::valueChanged, this, &CatalogList::ScrollChange);
    connect(lstZipNames, &QListWidget::currentRowChanged, this, [this](int) { ListClick(); });
    connect(lstZipNames, &QListWidget::itemClicked, this,
            [this](QListWidgetItem*) { ListClick(); });
    connect(lstZipNames, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { hooks_.choose(); });
}

void Arklist::Load() {
    RestoreWindowSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    progress_->lblProgress->setVisible(false);
    SetProgressText("");
    SetRecordCountText("None");

    p_.catalog.CatalogFileOpen = false;
    p_.catalog.CatalogFilePath.clear();
    p_.catalog.TempCatalogOpen = false;
    p_.catalog.TempCatalogPath.clear();
    p_.catalog.DupsShown = false;

    UpdateCaption();
    firstActivationDone_ = false;

    PrepareCatalogList();

    CheckSortItem(p_.settings.SortOption);
    ShowAllDrivesScope(p_.settings.SearchAllDrives);
    menus_->mnuOptionsSearchMult->setChecked(false);
    p_.settings.SearchSelectedDrives = false;
    menus_->mnuOptionsDeleteToTrash->setChecked(p_.settings.DeleteToTrash);
    menus_->mnuOptionsQuietSearch->setChecked(p_.settings.QuietSearch);
    menus_->mnuOptionsSearchHidden->setChecked(p_.settings.SearchHidden);
    menus_->mnuOptionsFullNames->setChecked(p_.settings.FullNames);
    scopeChosen_ = !GetIniString(p_.values.AppName, "ALLDRIVES", "", p_.values.IniFile).empty();
    files_->ReadRecentCatalogs();
}

void Arklist::ShowAllDrivesScope(bool allDrives) {
    menus_->mnuOptionsSearchAll->setChecked(allDrives);
    SetStartingDirText(allDrives ? FixedDriveList(p_) : p_.settings.StartDir);
}

void Arklist::UpdateCaption() {
    std::string part =
        p_.catalog.CatalogFileOpen ? FileNameOf(p_.catalog.CatalogFilePath) : "UnNamed";
    part = "  (" + part + ")";
    if (p_.catalog.TempCatalogOpen) part += " modified";
    if (p_.catalog.DupsShown) part += " dups";
    setWindowTitle(Shown(p_.values.AppName + part));
}

ProgressLines::ProgressLines(QWidget* page, double dpi, platform::MonotonicClock& clock) {
    pacedTexts_ = std::make_unique<PacedTexts>(clock);
    dpi_ = dpi;
    Label1 = TwipsLabel(page, "Starting Directory:", 240, 120, dpi);
    lblStartingDir = new ElidedLabel("", page);
    PlaceLabel(lblStartingDir, 2040, 120, dpi);
    Label9 = TwipsLabel(page, "Elements:", 240, 360, dpi);
    lblRecCnt = TwipsLabel(page, "None", 1320, 360, dpi);
    lblProgress = new ElidedLabel("", page);
    PlaceLabel(lblProgress, kProgressLeft, 360, dpi);
    progressText_ =
        pacedTexts_->AddLabel([this](const std::string& text) { ShowText(lblProgress, text); });
    countText_ =
        pacedTexts_->AddLabel([this](const std::string& text) { ShowText(lblRecCnt, text); });
    prgProgress = new QProgressBar(page);
    prgProgress->setObjectName("prgProgress");
    prgProgress->setRange(0, 100);
    prgProgress->setVisible(false);
}

void Arklist::SetJobPhase(JobPhase phase, uint64_t done, uint64_t total) {
    status_->SetPhase(phase, done, total);
}

ProgressLines::~ProgressLines() = default;

ProgressLines& Arklist::Progress() const { return *progress_; }

MainMenus& Arklist::Menus() const { return *menus_; }

CatalogList& Arklist::List() const { return *list_; }

int Arklist::LinesPerPage() const { return list_->LinesPerPage(); }

int Arklist::PageTop() const { return list_->PageTop(); }

void Arklist::SetProgressText(const std::string& text) {
    progress_->SetProgressText(text);
    // A search names each archive as it comes to it.
    if (status_->Running() && status_->Phase() == JobPhase::Searching)
        status_->SetDone(p_.catalog.Report.archivesRead());
}

void ProgressLines::SetProgressText(const std::string& text) {
    pacedTexts_->Set(progressText_, text);
}

void Arklist::SetProgressVisible(bool visible) { progress_->SetProgressVisible(visible); }

void ProgressLines::SetProgressVisible(bool visible) { lblProgress->setVisible(visible); }

void Arklist::SetProgressBar(int percent) {
    status_->SetPercent(percent);
    if (progress_->SetProgressBar(percent)) LayOutControls();
}

bool ProgressLines::SetProgressBar(int percent) {
    const bool busy = percent == PROGRESS_BUSY;
    const bool shown = busy || percent >= 0;
    // A range of 0 to 0 is the bar that moves without saying how far.
    if (shown) prgProgress->setRange(0, busy ? 0 : 100);
    if (percent >= 0) prgProgress->setValue(percent);
    if (shown == prgProgress->isVisible()) return false;
    prgProgress->setVisible(shown);
    return true;
}

void Arklist::SetRecordCountText(const std::string& text) { progress_->SetRecordCountText(text); }

void ProgressLines::SetRecordCountText(const std::string& text) {
    pacedTexts_->Set(countText_, text);
}

void Arklist::SetStartingDirText(const std::string& text) { progress_->SetStartingDirText(text); }

void ProgressLines::SetStartingDirText(const std::string& text) { ShowText(lblStartingDir, text); }

void ProgressLines::SetPaced(bool paced) { pacedTexts_->SetPaced(paced); }

void ProgressLines::ShowText(QLabel* label, const std::string& text) {
    label->setText(Shown(text));
    label->adjustSize();
    if (label == lblRecCnt) PlaceProgressText();
}

void Arklist::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FirstActivation();
}

void Arklist::FirstActivation() {
    if (firstActivationDone_) return;
    // The list must be visible to take the focus while its stops are set.
    // A catalog may be shown already (a search started before the window
    // was first activated); then the list and the pane stay as they are.
    const bool listShown = !list_->lstZipNames->isHidden();
    const bool paneShown = !pane_->frmZipElement->isHidden();
    list_->lstZipNames->setVisible(true);
    pane_->frmZipElement->setVisible(true);
    list_->SetListTabStops();
    list_->lstZipNames->setVisible(listShown);
    pane_->frmZipElement->setVisible(paneShown);
    firstActivationDone_ = true;
    // Said once the window stands, not from inside its activation.
    if (!platform::ProfileWritable(p_.values.IniFile)) {
        QTimer::singleShot(0, this, [this] { settings_->Written(false); });
    }
}

bool Arklist::CloseRequest(int reason) {
    ExitCommand();
    // Exit returned: the user keeps the unsaved catalog, unless the desktop
    // session is ending, which cannot be refused.
    return reason == 2;
}

void Arklist::closeEvent(QCloseEvent* event) {
    if (CloseRequest(0)) {
        event->accept();
    } else {
        event->ignore();
    }
}

void Arklist::SessionEnding(bool interactionAllowed) {
    if (interactionAllowed) CloseRequest(2);
    p_.services.ending->End(0);
}

}  // namespace window
