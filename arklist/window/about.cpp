/*
 * Shows a dialog with the program's icon and an OK button as child widgets, and the rest as text
 * that it paints itself. Layout works out every piece of text with its font and its position in
 * twips; painting and the tool tip both start from that list, so the area that answers the mouse
 * matches what is drawn. The settings path is the one part of variable length: it decides how wide
 * and tall the window becomes, and is wrapped to the width reached.
 */
#include "arklist/window/about.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "arklist/engine/catalog/program.h"
#include "arklist/platform/system_information.h"
#include "arklist/window/dialog_frame.h"
#include "arklist/window/program_icon.h"

namespace window {

const char* const ABOUT_NOTICE = "\u00A9 2026 The Arklist developers";
// event() finds the settings lines by comparing with this text, so Layout has to print this
// constant just before them.
const char* const ABOUT_SETTINGS_LABEL = "Settings:";

namespace {

// Lengths in twips, 1440 to the inch. The title column starts at 250 + 480 + 200 = 930, clear of
// the picture, which ends at 240 + 480 = 720.
constexpr int kGap = 200;
constexpr int kTitleIndent = 250;
constexpr int kInfoIndent = 750;
constexpr int kPictureWidth = 480;

}  // namespace

uint32_t SystemInfo::WinFlags() { return platform::WinFlags(); }

uint64_t SystemInfo::FreeMemory() { return platform::FreeMemory(); }

// A null info selects the realInfo_ member. An info passed in must outlive the dialog, because
// Layout reads it anew at each paint and tool tip.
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
    // The parts are joined without a separator, so DataDir has to end with one.
    QPixmap icon(QString::fromStdString(p.values.DataDir + p.values.AppName + ".ico"));
    // A missing or unreadable icon file leaves the built-in image.
    if (icon.isNull()) icon = QPixmap::fromImage(ProgramIconImage());
    Picture1->setPixmap(
        icon.scaled(Picture1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    cmdOK = new QPushButton("&Ok", this);
    cmdOK->setObjectName("cmdOK");
    PlaceTwips(cmdOK, dpi, 720, 2400, 972, 372);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // Fitting moves cmdOK and can change the window's size, so it comes after the button is made
    // and before the window is centred.
    FitSettingsPath();
    CentreOnScreen(this);
}

namespace {

// Twips of a length in pixels on `device`.
double ToTwips(double pixels, const QPaintDevice* device) {
    // At 96 dpi a pixel is 1440 / 96 = 15 twips. The vertical resolution serves both axes.
    return pixels * 1440.0 / device->logicalDpiY();
}

double ToPixels(double twips, const QPaintDevice* device) {
    return twips * device->logicalDpiY() / 1440.0;
}

QString HomeAsTilde(const QString& path) {
    const QString home = QDir::homePath();
    // With the home /home/u, /home/u/a.ini becomes ~/a.ini. The slash in the test keeps
    // /home/u2/a.ini from matching, and the size check leaves paths alone when the home is the
    // root.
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

// Moves a cursor y down the window, each text being placed by its top edge. lineY receives the
// height of the rule between the title and the details.
std::vector<AboutText> About::Layout(int& lineY) const {
    const uint32_t flags = info_->WinFlags();
    const std::string modeText = (flags & 0x20) ? "386 Enhanced Mode" : "Standard Mode";
    const std::string coproText = (flags & 0x400) ? "Present" : "None";

    std::vector<AboutText> texts;
    int y = 150;
    int pointSize = 18;
    bool bold = true;
    // Sees pointSize and bold by reference, so the step follows the font set at the time of the
    // call. A change of font therefore belongs after the print that ends the previous line.
    const auto lineHeight = [&] {
        const QFontMetricsF metrics(AboutFont(font(), pointSize, bold), this);
        return static_cast<int>(ToTwips(metrics.height(), this) + 0.5);
    };
    // Without lineEnd the cursor stays, so that a label and its value share a line.
    const auto print = [&](const std::string& text, int x, bool lineEnd) {
        texts.push_back({text, x, y, pointSize, bold});
        if (lineEnd) y += lineHeight();
    };

    char version[32];
    std::snprintf(version, sizeof version, "%.2f", p_.values.AppVersion);
    print(p_.values.AppName + "  " + version, kTitleIndent + kPictureWidth + kGap, true);
    bold = false;
    pointSize = 8;
    print(ABOUT_NOTICE, kTitleIndent + kPictureWidth + kGap, true);
    y += lineHeight();
    lineY = y;
    y += lineHeight();

    const int valueX = ValueX();
    print(p_.values.ProductTitle, kInfoIndent, true);
    y += lineHeight();
    print(modeText, kInfoIndent, true);
    print("Free Memory:", kInfoIndent, false);
    print(std::to_string(info_->FreeMemory() / 1024) + " KB", valueX, true);
    print("Math Co-Processor:", kInfoIndent, false);
    print(coproText, valueX, true);
    // The first settings line lands beside the label. SettingsLines returns at least one line,
    // even for an empty path.
    print(ABOUT_SETTINGS_LABEL, kInfoIndent, false);
    for (const QString& line : SettingsLines()) print(line.toStdString(), valueX, true);
    return texts;
}

int About::ValueX() const {
    // The column is measured from this one label, in the font Layout prints it with; a wider label
    // added there would run into the values unless it is measured here.
    const QFontMetricsF metrics(AboutFont(font(), 8, false), this);
    const int labelWidth =
        static_cast<int>(ToTwips(metrics.horizontalAdvance("Math Co-Processor:"), this) + 0.5);
    return kInfoIndent + labelWidth + kGap;
}

std::vector<QString> About::SettingsLines() const {
    // The home folder is shown as "~", as a shell shows it. The path is the
    // one thing that cannot be looked up elsewhere, so none of it is cut: it
    // goes on over further lines, broken after a "/" where one comes.
    const QFontMetricsF metrics(AboutFont(font(), 8, false), this);
    const QString path = HomeAsTilde(QString::fromStdString(p_.values.IniFile));
    // What remains between the value column and the right margin. The font's widest character is
    // the lower limit, which keeps the room positive in a narrow window.
    const double room = std::max(ToPixels(ToTwips(width(), this) - ValueX() - kTitleIndent, this),
                                 metrics.maxWidth());
    std::vector<QString> lines(1);
    QString part;
    // Starts a new line when the piece does not fit behind what is there, then adds it character
    // by character, so that a folder name longer than a line is broken too. With room for 10 equal
    // characters, ~/abc/defghi/ gives ~/abc/ and defghi/. The isEmpty checks put at least one
    // character on a line before leaving it.
    const auto place = [&](const QString& piece) {
        if (!lines.back().isEmpty() && metrics.horizontalAdvance(lines.back() + piece) > room)
            lines.emplace_back();
        for (const QChar c : piece) {
            if (!lines.back().isEmpty() && metrics.horizontalAdvance(lines.back() + c) > room)
                lines.emplace_back();
            lines.back() += c;
        }
    };
    for (const QChar c : path) {
        part += c;
        if (c == '/') {
            place(part);
            part.clear();
        }
    }
    // What follows the last slash, usually the file name, is still waiting in part.
    place(part);
    return lines;
}

void About::FitSettingsPath() {
    // Wider first, as far as the screen leaves room, so that a path of
    // common length stays on one line.
    const QFontMetricsF metrics(AboutFont(font(), 8, false), this);
    // Mirrors the room computed in SettingsLines: at this width that room is the path's own width
    // plus 2 pixels.
    const double wanted =
        ToPixels(ValueX() + kTitleIndent, this) +
        metrics.horizontalAdvance(HomeAsTilde(QString::fromStdString(p_.values.IniFile))) + 2;
    const QScreen* screen = this->screen();
    const int most = screen ? screen->availableGeometry().width() * 9 / 10 : width();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. On a screen 1000 pixels wide, a wanted 1200 becomes 900, unless the window is
    // already wider.
    setFixedWidth(
        std::clamp(static_cast<int>(std::ceil(wanted)), width(), std::max(most, width())));
    // Then taller, by the lines it takes beyond its first.
    const int more = static_cast<int>(SettingsLines().size()) - 1;
    if (more <= 0) return;
    const int extra = static_cast<int>(std::ceil(more * metrics.height()));
    // Height and button position grow from their present values, so a second call would add the
    // extra lines again.
    setFixedHeight(height() + extra);
    cmdOK->move(cmdOK->x(), cmdOK->y() + extra);
}

bool About::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QDialog::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    int lineY = 0;
    const std::vector<AboutText> texts = Layout(lineY);
    const auto label = std::find_if(texts.begin(), texts.end(), [](const AboutText& t) {
        return t.text == ABOUT_SETTINGS_LABEL;
    });
    bool over = false;
    // Layout prints the settings lines last, so everything from the label to the end belongs to
    // them; a text added after them would show the tip as well.
    for (auto t = label; t != texts.end(); ++t) {
        const QFontMetricsF metrics(AboutFont(font(), t->pointSize, t->bold), this);
        over = over ||
               QRectF(ToPixels(t->x, this), ToPixels(t->y, this),
                      metrics.horizontalAdvance(QString::fromStdString(t->text)), metrics.height())
                   .contains(help->pos());
    }
    if (over) {
        // The tip gives the path in full, with the home folder that the painted text shortens to
        // ~.
        QToolTip::showText(help->globalPos(), QString::fromStdString(p_.values.IniFile), this);
    } else {
        QToolTip::hideText();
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
        // drawText takes the baseline, while Layout gives the top of the line, hence the ascent.
        painter.drawText(QPointF(ToPixels(t.x, this), ToPixels(t.y, this) + metrics.ascent()),
                         QString::fromStdString(t.text));
    }
    painter.setPen(QPen(text, 2));
    const double y = ToPixels(lineY, this);
    // The right end follows the window's width, so the rule also spans a widened dialog.
    painter.drawLine(QPointF(ToPixels(kTitleIndent, this), y),
                     QPointF(width() - ToPixels(kTitleIndent, this), y));
}

}  // namespace window
