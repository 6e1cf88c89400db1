// The layout of the main window: the controls at their design places at the
// design size, the list and the information pane growing with the window
// beyond it, the labels' room, and the window's size kept in the settings.
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/setting_values.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/catalog_list.h"
#include "arklist/window/element_pane.h"
#include "arklist/window/elided_label.h"
#include "arklist/window/kept_window_size.h"
#include "arklist/window/progress_lines.h"
#include "arklist/window/settings_writer.h"
#include "arklist/window/tab_list_box.h"
#include "arklist/window/twips.h"

namespace window {

const char* const WINDOW_WIDTH_KEY = "WINDOWWIDTH";
const char* const WINDOW_HEIGHT_KEY = "WINDOWHEIGHT";
const char* const WINDOW_MAXIMIZED_KEY = "WINDOWMAXIMIZED";

namespace {

// Outer size of the window at start, in twips.
constexpr int kWindowWidth = 6720;
constexpr int kWindowHeight = 5130;

// Left, top, width, height in twips at the design size.
struct TwipsBox {
    int left, top, width, height;
};
constexpr TwipsBox kListBox{240, 600, 6135, 2370};
constexpr TwipsBox kScrollBar{6360, 600, 255, 2415};
constexpr TwipsBox kElementFrame{240, 3120, 6252, 1812};
// The pane's values end this far from the frame's right edge, as its
// captions start from its left one.
constexpr int kPaneMargin = 120;
// The progress bar of a long sort: a quarter of the design width, at the
// right end of the progress line.
constexpr int kProgressBarWidth = 1560;

// A kept size outside this range (twips) is not a size the window had.
constexpr long kLeastKeptTwips = 100;
constexpr long kMostKeptTwips = 1440 * 100;

// The logical dots per inch of the design; the window is never smaller
// than at these.
constexpr double kLeastDpi = 96.0;

// The settings are written once the user has stopped resizing.
constexpr int kKeepSizeDelayMs = 300;

QRect Rect(const TwipsBox& box, double dpi) {
    return TwipsRect(box.left, box.top, box.width, box.height, dpi);
}

// The twips of a kept size, or 0 when the key is missing or not a size.
int KeptTwips(const Program& p, const char* key) {
    const std::string text = GetIniString(p.values.AppName, key, "", p.values.IniFile);
    if (text.empty()) return 0;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < kLeastKeptTwips || value > kMostKeptTwips) return 0;
    return static_cast<int>(value);
}

int PixelsToTwips(int pixels, double dpi) {
    return static_cast<int>(std::lround(pixels * 1440.0 / dpi));
}

}  // namespace

void Arklist::SizeToDesign() {
    // The outer size in twips is the window's own size; the window manager
    // adds its frame. The information pane must fit below the menu bar.
    const int width = TwipsToPixels(kWindowWidth, dpi_);
    int height = TwipsToPixels(kWindowHeight, dpi_);
    const int menuHeight = menuBar()->sizeHint().height();
    const QRect frame = Rect(kElementFrame, dpi_);
    const int needed = menuHeight + frame.bottom() + TwipsToPixels(120, dpi_);
    if (height < needed) height = needed;
    designSize_ = QSize(width, height);
    // The window's layout gives the menu bar the height it needs at the
    // window's width, which may differ from its preferred one.
    const int laidOutMenu = menuBar()->heightForWidth(width);
    pageDesignSize_ = QSize(width, height - (laidOutMenu > 0 ? laidOutMenu : menuHeight));
    // The page scrolls once the window would cut off the scroll bar's right
    // edge or the pane's bottom.
    const QRect bar = Rect(kScrollBar, dpi_);
    page_->setMinimumSize(std::max(bar.x() + bar.width(), frame.x() + frame.width()),
                          frame.y() + frame.height());
    // A screen of few logical dots per inch would make the window smaller
    // than it ever was; it takes the size it has at 96, and the list and the
    // pane the room beyond their design.
    firstSize_ =
        designSize_.expandedTo(QSize(TwipsToPixels(kWindowWidth, kLeastDpi),
                                     std::max(TwipsToPixels(kWindowHeight, kLeastDpi), needed)));
    resize(firstSize_);
    LayOutControls();

    kept_ = std::make_unique<KeptWindowSize>(*this, p_, *settings_, dpi_);
}

KeptWindowSize::KeptWindowSize(QMainWindow& window, Program& p, SettingsWriter& settings,
                               double dpi)
    : window_(window), p_(p), settings_(settings), dpi_(dpi) {
    keepSizeTimer_ = std::make_unique<QTimer>();
    keepSizeTimer_->setSingleShot(true);
    keepSizeTimer_->setInterval(kKeepSizeDelayMs);
    QObject::connect(keepSizeTimer_.get(), &QTimer::timeout, keepSizeTimer_.get(),
                     [this] { Keep(); });
}

KeptWindowSize::~KeptWindowSize() = default;

QSize Arklist::Growth() const {
    return QSize(std::max(0, page_->width() - pageDesignSize_.width()),
                 std::max(0, page_->height() - pageDesignSize_.height()));
}

void Arklist::LayOutControls() {
    // Below the design size nothing moves: the window shows what fits, as
    // it always has.
    const QSize grow = Growth();
    QRect list = Rect(kListBox, dpi_);
    list.setSize(list.size() + grow);
    list_->lstZipNames->setGeometry(list);
    QRect bar = Rect(kScrollBar, dpi_);
    bar.translate(grow.width(), 0);
    bar.setHeight(list.height());
    list_->lstZipNamesvs->setGeometry(bar);
    list_->tblFullNames->setGeometry(list.united(bar));
    QRect frame = Rect(kElementFrame, dpi_);
    frame.translate(0, grow.height());
    frame.setWidth(frame.width() + grow.width());
    pane_->frmZipElement->setGeometry(frame);

    // The scope and the progress line may reach the scroll bar's right
    // edge, the pane's values the frame's margin.
    progress_->LayOut(bar.x() + bar.width(), dpi_);
    const int paneRight = frame.width() - TwipsToPixels(kPaneMargin, dpi_);
    pane_->SetValuesRight(paneRight);
}

void ProgressLines::LayOut(int right, double dpi) {
    const int barWidth = TwipsToPixels(kProgressBarWidth, dpi);
    prgProgress->setGeometry(right - barWidth, lblProgress->y(), barWidth,
                             std::max(lblProgress->height(), lblRecCnt->height()));
    static_cast<ElidedLabel*>(lblStartingDir)->SetRoom(right - lblStartingDir->x());
    right_ = right;
    dpi_ = dpi;
    PlaceProgressText();
}

void ProgressLines::PlaceProgressText() {
    // A count of a million elements and more is wider than its design room:
    // the text then starts a space after it instead of running into it.
    const int designLeft = TwipsToPixels(kProgressLeft, dpi_);
    const int afterCount =
        lblRecCnt->x() + lblRecCnt->width() + lblRecCnt->fontMetrics().horizontalAdvance(' ');
    const int left = std::max(designLeft, afterCount);
    if (left != lblProgress->x()) lblProgress->move(left, lblProgress->y());
    if (right_ <= 0) return;  // not laid out yet
    const int progressRight =
        prgProgress->isHidden() ? right_ : prgProgress->x() - TwipsToPixels(120, dpi_);
    static_cast<ElidedLabel*>(lblProgress)->SetRoom(progressRight - left);
}

void Arklist::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (kept_ != nullptr) kept_->Resized();
}

void KeptWindowSize::Resized() {
    if (window_.isVisible()) keepSizeTimer_->start();
}

void Arklist::PageResized() {
    if (designSize_.isEmpty()) return;
    LayOutControls();
    list_->FitPageToList();
}

void Arklist::RestoreWindowSize() {
    kept_->Restore(firstSize_, [this] { LayOutControls(); });
}

void KeptWindowSize::Restore(QSize firstSize, const std::function<void()>& resized) {
    keptSize_ =
        QSize(PixelsToTwips(firstSize.width(), dpi_), PixelsToTwips(firstSize.height(), dpi_));
    keptMaximized_ = ReadIniFlag(p_.values.AppName, WINDOW_MAXIMIZED_KEY, false, p_.values.IniFile);
    const int width = KeptTwips(p_, WINDOW_WIDTH_KEY);
    const int height = KeptTwips(p_, WINDOW_HEIGHT_KEY);
    if (width > 0 && height > 0) {
        keptSize_ = QSize(width, height);
        QSize size(TwipsToPixels(width, dpi_), TwipsToPixels(height, dpi_));
        // A size kept on a larger screen is cut to this one.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableSize());
        window_.resize(size);
        resized();
    }
    if (keptMaximized_) window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
}

void Arklist::KeepWindowSize() { kept_->Keep(); }

void KeptWindowSize::Keep() {
    keepSizeTimer_->stop();
    const bool maximized = window_.isMaximized();
    // A maximized window keeps the size it returns to.
    const QSize pixels = maximized ? window_.normalGeometry().size() : window_.size();
    if (pixels.isEmpty()) return;
    // Compared in pixels: a kept size in twips need not be a whole number
    // of pixels, and must not creep by a rounding at every start.
    const QSize kept(TwipsToPixels(keptSize_.width(), dpi_),
                     TwipsToPixels(keptSize_.height(), dpi_));
    if (pixels == kept && maximized == keptMaximized_) return;
    if (pixels != kept)
        keptSize_ =
            QSize(PixelsToTwips(pixels.width(), dpi_), PixelsToTwips(pixels.height(), dpi_));
    keptMaximized_ = maximized;
    settings_.Write(WINDOW_WIDTH_KEY, std::to_string(keptSize_.width()));
    settings_.Write(WINDOW_HEIGHT_KEY, std::to_string(keptSize_.height()));
    settings_.WriteFlag(WINDOW_MAXIMIZED_KEY, maximized);
}

}  // namespace window
