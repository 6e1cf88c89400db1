/*
 * Lays out the About box as a list of positioned texts and paints them; only the picture and the
 * OK button are child widgets. Layout is the one source of positions: paintEvent draws its result,
 * and event computes it anew to find the settings line under the mouse. Positions are kept in
 * twips, 1440 to a logical inch, and turned into pixels when drawing or hit testing. No layout is
 * stored between calls, so the system values are asked for again each time.
 */
#include "arklist/window/about.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolTip>
#include <algorithm>
#include <cstdio>

#include "arklist/engine/program.h"
#include "arklist/platform/system_information.h"
#include "arklist/window/dialog_frame.h"
#include "arklist/window/program_icon.h"

namespace window {

const char* const ABOUT_NOTICE = "\u00A9 2026 The Arklist developers";
const char* const ABOUT_SETTINGS_LABEL = "Settings: ";

namespace {

// Twips. The gap stands both between picture and title and between the labels and their values.
constexpr int kGap = 200;
constexpr int kTitleIndent = 250;
constexpr int kInfoIndent = 750;
constexpr int kPictureWidth = 480;

}  // namespace

uint32_t SystemInfo::WinFlags() { return platform::WinFlags(); }

uint64_t SystemInfo::FreeMemory() { return platform::FreeMemory(); }

// `info_` may take the address of `realInfo_` before that member is constructed, because the
// pointer is only stored here and first used by Layout.
About::About(Program& p, SystemInfo* info, QWidget* parent)
    : QDialog(parent), p_(p), info_(info ? info : &realInfo_) {
    setObjectName("About");
    const double dpi = PrepareDialog(this, 3885, 2970);
    setWindowTitle(QString::fromStdString(p.values.AppTitle));

    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    Picture1->setAutoFillBackground(true);
    PlaceTwips(Picture1, dpi, 240, 240, kPictureWidth, 480);
    Picture1->setAlignment(Qt::AlignCenter);
    // The parts are joined as they are, so DataDir must end in a slash.
    QPixmap icon(QString::fromStdString(p.values.DataDir + p.values.AppName + ".ico"));
    // A missing or unreadable icon file leaves the built-in image.
    if (icon.isNull()) icon = QPixmap::fromImage(ProgramIconImage());
    // The label must have its place by now, since the icon is scaled to the label's size.
    Picture1->setPixmap(
        icon.scaled(Picture1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    cmdOK = new QPushButton("&Ok", this);
    cmdOK->setObjectName("cmdOK");
    PlaceTwips(cmdOK, dpi, 720, 2400, 972, 372);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    CentreOnScreen(this);
}

namespace {

// Twips of a length in pixels on `device`.
double ToTwips(double pixels, const QPaintDevice* device) {
    // At 96 dpi, 20 pixels are 20 * 1440 / 96 = 300 twips.
    return pixels * 1440.0 / device->logicalDpiY();
}

// The fraction is kept: 250 twips at 96 dpi are 16.67 pixels.
double ToPixels(double twips, const QPaintDevice* device) {
    return twips * device->logicalDpiY() / 1440.0;
}

QString HomeAsTilde(const QString& path) {
    const QString home = QDir::homePath();
    if (home.size() > 1 && path.startsWith(home + '/')) return '~' + path.mid(home.size());
    return path;
}

QFont AboutFont(const QFont& base, int pointSize, bool bold) {
    QFont font = base;
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

}  // namespace

// Works like a print cursor: `y`, `pointSize` and `bold` hold the current state, and the lambdas
// below see each change to them. The order of the statements is therefore the layout itself.
std::vector<AboutText> About::Layout(int& lineY) const {
    const uint32_t flags = info_->WinFlags();
    const std::string modeText = (flags & 0x20) ? "386 Enhanced Mode" : "Standard Mode";
    const std::string coproText = (flags & 0x400) ? "Present" : "None";

    std::vector<AboutText> texts;
    int y = 150;
    int pointSize = 18;
    bool bold = true;
    // Height of a line in the current font, rounded to whole twips.
    const auto lineHeight = [&] {
        const QFontMetricsF metrics(AboutFont(font(), pointSize, bold), this);
        return static_cast<int>(ToTwips(metrics.height(), this) + 0.5);
    };
    // Without `lineEnd` the cursor stays on its row, so that a label and its value share one `y`.
    const auto print = [&](const std::string& text, int x, bool lineEnd) {
        texts.push_back({text, x, y, pointSize, bold});
        if (lineEnd) y += lineHeight();
    };

    char version[32];
    std::snprintf(version, sizeof version, "%.2f", p_.values.AppVersion);
    print(p_.values.AppName + "  " + version, kTitleIndent + kPictureWidth + kGap, true);
    // Changed only after the title is printed, as the title's own line height must come from the
    // large bold font.
    bold = false;
    pointSize = 8;
    print(ABOUT_NOTICE, kTitleIndent + kPictureWidth + kGap, true);
    // Leaves one small line free above the separator and one below it.
    y += lineHeight();
    lineY = y;
    y += lineHeight();

    const QFontMetricsF metrics(AboutFont(font(), pointSize, bold), this);
    // Measured on the longer of the two labels, so that the value column clears both. A label 1300
    // twips wide puts the values at 750 + 1300 + 200 = 2250.
    const int labelWidth =
        static_cast<int>(ToTwips(metrics.horizontalAdvance("Math Co-Processor:"), this) + 0.5);
    const int valueX = kInfoIndent + labelWidth + kGap;
    print(p_.values.ProductTitle, kInfoIndent, true);
    y += lineHeight();
    print(modeText, kInfoIndent, true);
    print("Free Memory:", kInfoIndent, false);
    print(std::to_string(info_->FreeMemory() / 1024) + " KB", valueX, true);
    print("Math Co-Processor:", kInfoIndent, false);
    print(coproText, valueX, true);
    // Must stay the last text, because the tooltip code takes the settings line from the back of
    // the list.
    print(SettingsLine(), kTitleIndent, true);
    return texts;
}

std::string About::SettingsLine() const {
    // The line spans the separator's width. The home folder is shown as "~",
    // as a shell shows it; a path still too long keeps its start and its
    // file name, and the tooltip shows it whole.
    const QFontMetricsF metrics(AboutFont(font(), 8, false), this);
    // Measured in the size and weight that Layout has set when it prints this line; a change there
    // must be made here too, or the path is cut at the wrong width.
    const QString label = QString::fromUtf8(ABOUT_SETTINGS_LABEL);
    // The indent is taken off on both sides: a width of 3885 twips leaves 3385 for label and path.
    // A label wider than that makes the room negative, which is raised to 0 below.
    const double room = ToPixels(ToTwips(width(), this) - 2 * kTitleIndent, this) -
                        metrics.horizontalAdvance(label);
    return (label + metrics.elidedText(HomeAsTilde(QString::fromStdString(p_.values.IniFile)),
                                       Qt::ElideMiddle, std::max(room, 0.0)))
        .toStdString();
}

bool About::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QDialog::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    int lineY = 0;
    // The line's place depends on the font, so it is computed for each request.
    const AboutText settings = Layout(lineY).back();
    const QFontMetricsF metrics(AboutFont(font(), settings.pointSize, settings.bold), this);
    const QRectF line(ToPixels(settings.x, this), ToPixels(settings.y, this),
                      metrics.horizontalAdvance(QString::fromStdString(settings.text)),
                      metrics.height());
    if (line.contains(help->pos())) {
        QToolTip::showText(help->globalPos(), QString::fromStdString(p_.values.IniFile), this);
    } else {
        QToolTip::hideText();
        // Marks the request as unanswered, while the return value still says that it was dealt
        // with here and QDialog does not see it.
        event->ignore();
    }
    return true;
}

void About::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    int lineY = 0;
    const std::vector<AboutText> texts = Layout(lineY);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The desktop's text colour, which a dark palette makes light.
    const QColor text = palette().color(QPalette::WindowText);
    painter.setPen(text);
    for (const AboutText& t : texts) {
        const QFont font = AboutFont(this->font(), t.pointSize, t.bold);
        painter.setFont(font);
        const QFontMetricsF metrics(font, this);
        // drawText places the baseline, but `y` is the top of the line, hence the ascent.
        painter.drawText(QPointF(ToPixels(t.x, this), ToPixels(t.y, this) + metrics.ascent()),
                         QString::fromStdString(t.text));
    }
    painter.setPen(QPen(text, 2));
    const double y = ToPixels(lineY, this);
    painter.drawLine(QPointF(ToPixels(kTitleIndent, this), y),
                     QPointF(width() - ToPixels(kTitleIndent, this), y));
}

}  // namespace window
