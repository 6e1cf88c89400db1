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

#include "arklist/engine/catalog/common.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/platform/monotonic_clock.h"
#include "arklist/platform/profile_strings.h"
#include "arklist/window/elided_label.h"
#include "arklist/window/find_window.h"
#include "arklist/window/paced_texts.h"
#include "arklist/window/program_icon.h"
#include "arklist/window/shown_text.h"
#include "arklist/window/status_line.h"
#include "arklist/window/tab_list_box.h"
#include "arklist/window/twips.h"

namespace window {

Arklist::Arklist(Program& p, WindowServices services, QWidget* parent)
    : QMainWindow(parent), p_(p), services_(services) {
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
    pacedTexts_ =
        new PacedTexts(services_.clock ? *services_.clock : platform::SystemClock(), this);
    BuildMenus();
    BuildControls();
    Load();
    // The end of the desktop session: the Exit question may be asked only
    // once the session manager allows it, and the window closes whatever the
    // answer.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager& manager) { SessionEnding(manager.allowsInteraction()); });
}

Arklist::~Arklist() = default;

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

    Label1 = TwipsLabel(page_, "Starting Directory:", 240, 120, dpi_);
    lblStartingDir = new ElidedLabel("", page_);
    PlaceLabel(lblStartingDir, 2040, 120, dpi_);
    Label9 = TwipsLabel(page_, "Elements:", 240, 360, dpi_);
    lblRecCnt = TwipsLabel(page_, "None", 1320, 360, dpi_);
    lblProgress = new ElidedLabel("", page_);
    PlaceLabel(lblProgress, kProgressLeft, 360, dpi_);
    progressText_ =
        pacedTexts_->AddLabel([this](const std::string& text) { ShowText(lblProgress, text); });
    countText_ =
        pacedTexts_->AddLabel([this](const std::string& text) { ShowText(lblRecCnt, text); });
    prgProgress = new QProgressBar(page_);
    prgProgress->setObjectName("prgProgress");
    prgProgress->setRange(0, 100);
    prgProgress->setVisible(false);
    status_ = new StatusLine(centralWidget(), [this] {
        if (mnuSearchStop->isEnabled()) mnuSearchStop->trigger();
    });

    lstZipNames = new TabListBox(page_);
    lstZipNames->setObjectName("lstZipNames");
    lstZipNames->setSelectionMode(QAbstractItemView::SingleSelection);
    lstZipNames->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstZipNames->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstZipNames->setFocusPolicy(Qt::StrongFocus);
    lstZipNames->installEventFilter(this);
    lstZipNames->viewport()->installEventFilter(this);

    lstZipNamesvs = new QScrollBar(Qt::Vertical, page_);
    lstZipNamesvs->setObjectName("lstZipNamesvs");
    lstZipNamesvs->setFocusPolicy(Qt::StrongFocus);
    lstZipNamesvs->installEventFilter(this);

    BuildElementPane(page_);
    BuildFullNamesTable();

    // The list box is the first control that takes the focus.
    setTabOrder(lstZipNames, lstZipNamesvs);

    connect(lstZipNamesvs, &QScrollBar::valueChanged, this, &Arklist::ScrollChange);
    connect(lstZipNames, &QListWidget::currentRowChanged, this, [this](int) { ListClick(); });
    connect(lstZipNames, &QListWidget::itemClicked, this,
            [this](QListWidgetItem*) { ListClick(); });
    connect(lstZipNames, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { ListDblClick(); });

    // Its sizes are taken once the controls stand on it.
    page_->installEventFilter(this);
    SizeToDesign();
}

void Arklist::Load() {
    RestoreWindowSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    lblProgress->setVisible(false);
    SetProgressText("");
    SetRecordCountText("None");

    p_.catalog.CatalogFileOpen = false;
    p_.catalog.CatalogFilePath.clear();
    p_.catalog.TempCatalogOpen = false;
    p_.catalog.NewSearch = false;
    p_.catalog.TempCatalogPath.clear();
    p_.catalog.DupsShown = false;

    UpdateCaption();
    firstActivationDone_ = false;

    PrepareCatalogList();

    CheckSortItem(p_.settings.SortOption);
    ShowAllDrivesScope(p_.settings.SearchAllDrives);
    mnuOptionsSearchMult->setChecked(false);
    p_.settings.SearchSelectedDrives = false;
    mnuOptionsDeleteToTrash->setChecked(p_.settings.DeleteToTrash);
    mnuOptionsQuietSearch->setChecked(p_.settings.QuietSearch);
    mnuOptionsSearchHidden->setChecked(p_.settings.SearchHidden);
    mnuOptionsFullNames->setChecked(p_.settings.FullNames);
    scopeChosen_ = !GetIniString(p_.values.AppName, "ALLDRIVES", "", p_.values.IniFile).empty();
    recent_ = ReadRecentCatalogs(p_.values.AppName, p_.values.IniFile);
    ShowRecentCatalogs();
}

void Arklist::ShowAllDrivesScope(bool allDrives) {
    mnuOptionsSearchAll->setChecked(allDrives);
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

void Arklist::SetProgressText(const std::string& text) {
    pacedTexts_->Set(progressText_, text);
    // A search names each archive as it comes to it.
    if (status_->Running() && status_->Phase() == JobPhase::Searching)
        status_->SetDone(p_.catalog.Report.archivesRead());
}

void Arklist::SetJobPhase(JobPhase phase, uint64_t done, uint64_t total) {
    status_->SetPhase(phase, done, total);
}

void Arklist::SetProgressVisible(bool visible) { lblProgress->setVisible(visible); }

void Arklist::SetProgressBar(int percent) {
    const bool busy = percent == PROGRESS_BUSY;
    const bool shown = busy || percent >= 0;
    status_->SetPercent(percent);
    // A range of 0 to 0 is the bar that moves without saying how far.
    if (shown) prgProgress->setRange(0, busy ? 0 : 100);
    if (percent >= 0) prgProgress->setValue(percent);
    if (shown == prgProgress->isVisible()) return;
    prgProgress->setVisible(shown);
    LayOutControls();
}

void Arklist::SetRecordCountText(const std::string& text) { pacedTexts_->Set(countText_, text); }

void Arklist::SetStartingDirText(const std::string& text) { ShowText(lblStartingDir, text); }

void Arklist::ShowText(QLabel* label, const std::string& text) {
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
    const bool listShown = !lstZipNames->isHidden();
    const bool paneShown = !frmZipElement->isHidden();
    lstZipNames->setVisible(true);
    frmZipElement->setVisible(true);
    SetListTabStops();
    lstZipNames->setVisible(listShown);
    frmZipElement->setVisible(paneShown);
    firstActivationDone_ = true;
    // Said once the window stands, not from inside its activation.
    if (!platform::ProfileWritable(p_.values.IniFile)) {
        QTimer::singleShot(0, this, [this] { SettingWritten(false); });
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
