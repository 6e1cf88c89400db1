// Construction of the main window: controls at their design positions,
// menus, the load step, the caption and the close request.
#include "arklist/window/arklist_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSessionManager>

#include "arklist/engine/common.h"
#include "arklist/engine/program.h"
#include "arklist/window/program_icon.h"
#include "arklist/window/shown_text.h"
#include "arklist/window/tab_list_box.h"
#include "arklist/window/twips.h"

namespace window {

namespace {

// Outer size of the window at start, in twips.
constexpr int kWindowWidth = 6720;
constexpr int kWindowHeight = 5130;

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, double dpi) {
    auto* label = new QLabel(text, parent);
    label->move(TwipsToPixels(left, dpi), TwipsToPixels(top, dpi));
    label->setTextFormat(Qt::PlainText);
    label->adjustSize();
    return label;
}

}  // namespace

Arklist::Arklist(Program& p, WindowServices services, QWidget* parent)
    : QMainWindow(parent), p_(p), services_(services) {
    setObjectName("Arklist");
    setWindowTitle("Arklist");
    setWindowIcon(ProgramIcon());
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) dpi_ = screen->logicalDotsPerInchY();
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

    Label1 = MakeLabel(client, "Starting Directory:", 240, 120, dpi_);
    lblStartingDir = MakeLabel(client, "", 2040, 120, dpi_);
    Label9 = MakeLabel(client, "Elements:", 240, 360, dpi_);
    lblRecCnt = MakeLabel(client, "None", 1320, 360, dpi_);
    lblProgress = MakeLabel(client, "", 2040, 360, dpi_);

    lstZipNames = new TabListBox(client);
    lstZipNames->setObjectName("lstZipNames");
    lstZipNames->setGeometry(TwipsRect(240, 600, 6135, 2370, dpi_));
    lstZipNames->setSelectionMode(QAbstractItemView::SingleSelection);
    lstZipNames->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstZipNames->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstZipNames->setFocusPolicy(Qt::StrongFocus);
    lstZipNames->installEventFilter(this);
    lstZipNames->viewport()->installEventFilter(this);

    lstZipNamesvs = new QScrollBar(Qt::Vertical, client);
    lstZipNamesvs->setObjectName("lstZipNamesvs");
    lstZipNamesvs->setGeometry(TwipsRect(6360, 600, 255, 2415, dpi_));
    lstZipNamesvs->setFocusPolicy(Qt::StrongFocus);
    lstZipNamesvs->installEventFilter(this);

    frmZipElement = new QGroupBox(" Zip Element File Information ", client);
    frmZipElement->setObjectName("frmZipElement");
    frmZipElement->setGeometry(TwipsRect(240, 3120, 6252, 1812, dpi_));
    frmZipElement->setFocusPolicy(Qt::NoFocus);

    QWidget* f = frmZipElement;
    Label2 = MakeLabel(f, "Element:", 120, 360, dpi_);
    lblElement = MakeLabel(f, "n/a", 1080, 360, dpi_);
    Label5 = MakeLabel(f, "Zip File:", 120, 600, dpi_);
    lblZipFile = MakeLabel(f, "n/a", 1080, 600, dpi_);
    Label3 = MakeLabel(f, "Size:", 120, 840, dpi_);
    lblSize = MakeLabel(f, "n/a", 1320, 840, dpi_);
    Label6 = MakeLabel(f, "Compresed:", 120, 1080, dpi_);
    lblCompSize = MakeLabel(f, "n/a", 1320, 1080, dpi_);
    Label4 = MakeLabel(f, "Modified:", 2880, 1080, dpi_);
    lblModified = MakeLabel(f, "n/a", 3840, 1080, dpi_);
    Label10 = MakeLabel(f, "Ratio:", 120, 1320, dpi_);
    lblPercent = MakeLabel(f, "n/a", 1320, 1320, dpi_);
    Label8 = MakeLabel(f, "Method:", 2880, 1320, dpi_);
    lblCompMethod = MakeLabel(f, "n/a", 3840, 1320, dpi_);
    Label7 = MakeLabel(f, "Comment:", 120, 1560, dpi_);
    lblComment = MakeLabel(f, "n/a", 1080, 1560, dpi_);

    // The list box is the first control that takes the focus.
    setTabOrder(lstZipNames, lstZipNamesvs);

    connect(lstZipNamesvs, &QScrollBar::valueChanged, this, &Arklist::ScrollChange);
    connect(lstZipNames, &QListWidget::currentRowChanged, this, [this](int) { ListClick(); });
    connect(lstZipNames, &QListWidget::itemClicked, this,
            [this](QListWidgetItem*) { ListClick(); });
    connect(lstZipNames, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { ListDblClick(); });

    // The outer size in twips is the window's own size; the window manager
    // adds its frame. The information pane must fit below the menu bar.
    const int width = TwipsToPixels(kWindowWidth, dpi_);
    int height = TwipsToPixels(kWindowHeight, dpi_);
    const int needed = menuBar()->sizeHint().height() + frmZipElement->geometry().bottom() +
                       TwipsToPixels(120, dpi_);
    if (height < needed) height = needed;
    resize(width, height);
}

void Arklist::BuildMenus() {
    QMenuBar* bar = menuBar();
    const auto item = [this](QMenu* menu, const char* name, const QString& caption,
                             const QKeySequence& shortcut = QKeySequence()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        if (!shortcut.isEmpty()) action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    const auto separator = [](QMenu* menu, const char* name) {
        QAction* action = menu->addSeparator();
        action->setObjectName(name);
        return action;
    };

    mnuFile = bar->addMenu("&File");
    mnuFile->setObjectName("mnuFile");
    mnuFileOpen = item(mnuFile, "mnuFileOpen", "&Open Catalog", QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileSave = item(mnuFile, "mnuFileSave", "&Save Catalog", QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSaveAs =
        item(mnuFile, "mnuFileSaveAs", "Save Catalog &As", QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuFileSeparator1 = separator(mnuFile, "mnuFileSeparator1");
    mnuFilePrint = item(mnuFile, "mnuFilePrint", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFilePrinterSetup = item(mnuFile, "mnuFilePrinterSetup", "P&rinter Setup");
    mnuFilePrinterFont = item(mnuFile, "mnuFilePrinterFont", "Printer &Font Setup");
    mnuFileSeparator2 = separator(mnuFile, "mnuFileSeparator2");
    mnuFileExit = item(mnuFile, "mnuFileExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_X));

    mnuOptions = bar->addMenu("&Options");
    mnuOptions->setObjectName("mnuOptions");
    mnuOptionsStartDir = item(mnuOptions, "mnuOptionsStartDir", "&Starting Directory");
    mnuOptionsSearchAll = item(mnuOptions, "mnuOptionsSearchAll", "Search &All Fixed Disk Drives");
    mnuOptionsSearchMult = item(mnuOptions, "mnuOptionsSearchMult", "Search &Multiple Disk Drives");
    mnuOptionsSeparator1 = separator(mnuOptions, "mnuOptionsSeparator1");
    const char* sortCaptions[5] = {"N&o Sorting", "Sort by &Element Name", "Sort by &Zip Filename",
                                   "Sort by &Date", "Sort by &Uncompressed Size"};
    for (int k = 0; k < 5; ++k) {
        mnuOptionsSortOption[k] = item(mnuOptions, "mnuOptionsSortOption", sortCaptions[k]);
        mnuOptionsSortOption[k]->setProperty("index", k);
    }
    mnuOptionsSearchAll->setCheckable(true);
    mnuOptionsSearchMult->setCheckable(true);
    for (QAction* a : mnuOptionsSortOption) a->setCheckable(true);

    mnuSearch = bar->addMenu("&Search");
    mnuSearch->setObjectName("mnuSearch");
    mnuSearchStart =
        item(mnuSearch, "mnuSearchStart", "&Start Disk Search", QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuSearchDuplicates = item(mnuSearch, "mnuSearchDuplicates", "&Duplicate Element Names",
                               QKeySequence(Qt::CTRL | Qt::Key_D));
    mnuSearchStop = item(mnuSearch, "mnuSearchStop", "&Stop Current Process",
                         QKeySequence(Qt::CTRL | Qt::Key_K));
    mnuSearchLoad = item(mnuSearch, "mnuSearchLoad", "re&Load Catalog File",
                         QKeySequence(Qt::CTRL | Qt::Key_L));
    mnuSearchStop->setEnabled(false);

    mnuHelp = bar->addMenu("&Help");
    mnuHelp->setObjectName("mnuHelp");
    HelpContents = item(mnuHelp, "HelpContents", "&Contents", QKeySequence(Qt::Key_F1));
    mnuHelpAbout = item(mnuHelp, "mnuHelpAbout", "&About");

    // A checkable action toggles itself before its handler runs; the
    // handlers set the check marks themselves, so that toggle is undone first.
    const auto command = [this](QAction* action, std::function<void()> handler) {
        commands_[action] = std::move(handler);
        connect(action, &QAction::triggered, this, [this, action] {
            if (action->isCheckable()) action->setChecked(!action->isChecked());
            RunCommand(action);
        });
    };
    command(mnuFileOpen, [this] { OpenCatalog(); });
    command(mnuFileSave, [this] { SaveCatalog(); });
    command(mnuFileSaveAs, [this] { SaveCatalogAs(); });
    command(mnuFilePrint, [this] { PrintCommand(); });
    command(mnuFilePrinterSetup, [this] { PrinterSetupCommand(); });
    command(mnuFilePrinterFont, [this] { PrinterFontCommand(); });
    command(mnuFileExit, [this] { ExitCommand(); });
    command(mnuOptionsStartDir, [this] { StartDirCommand(); });
    command(mnuOptionsSearchAll, [this] { SearchAllCommand(); });
    command(mnuOptionsSearchMult, [this] { SearchMultCommand(); });
    command(mnuSearchStart, [this] { StartDiskSearch(); });
    command(mnuSearchDuplicates, [this] { DuplicateElementNames(); });
    command(mnuSearchStop, [this] { StopCurrentProcess(); });
    command(mnuSearchLoad, [this] { ReloadCatalogFile(); });
    command(HelpContents, [this] { HelpContentsCommand(); });
    command(mnuHelpAbout, [this] { AboutCommand(); });
    for (int16_t k = 0; k < 5; ++k)
        command(mnuOptionsSortOption[k], [this, k] { SortOptionCommand(k); });
}

void Arklist::Load() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    lblProgress->setVisible(false);
    SetProgressText("");
    SetRecordCountText("None");

    p_.CatalogFileOpen = false;
    p_.CatalogFilePath.clear();
    p_.TempCatalogOpen = false;
    p_.NewSearch = false;
    p_.TempCatalogPath.clear();
    p_.DupsShown = false;

    UpdateCaption();
    firstActivationDone_ = false;

    PrepareCatalogList();

    CheckSortItem(p_.SortOption);
    ShowAllDrivesScope(p_.SearchAllDrives);
    mnuOptionsSearchMult->setChecked(false);
    p_.SearchSelectedDrives = false;
}

void Arklist::ShowAllDrivesScope(bool allDrives) {
    mnuOptionsSearchAll->setChecked(allDrives);
    SetStartingDirText(allDrives ? FixedDriveList(p_) : p_.StartDir);
}

void Arklist::UpdateCaption() {
    std::string part = p_.CatalogFileOpen ? FileNameOf(p_.CatalogFilePath) : "UnNamed";
    part = "  (" + part + ")";
    if (p_.TempCatalogOpen) part += " modified";
    if (p_.DupsShown) part += " dups";
    setWindowTitle(Shown(p_.AppName + part));
}

void Arklist::SetProgressText(const std::string& text) {
    lblProgress->setText(Shown(text));
    lblProgress->adjustSize();
}

void Arklist::SetProgressVisible(bool visible) { lblProgress->setVisible(visible); }

void Arklist::SetRecordCountText(const std::string& text) {
    lblRecCnt->setText(Shown(text));
    lblRecCnt->adjustSize();
}

void Arklist::SetStartingDirText(const std::string& text) {
    lblStartingDir->setText(Shown(text));
    lblStartingDir->adjustSize();
}

void Arklist::CheckSortItem(int16_t sortOption) {
    for (QAction* a : mnuOptionsSortOption) a->setChecked(false);
    if (sortOption >= 0 && sortOption < 5) mnuOptionsSortOption[sortOption]->setChecked(true);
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
    p_.ending->End(0);
}

}  // namespace window
