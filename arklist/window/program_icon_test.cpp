/*
 * Checks the desktop icon files in the source tree against the image built into the program. The
 * PNG test scales the built-in image with its own area average and compares pixel by pixel, while
 * the SVG test paints the file's rectangles onto a grid and compares that. Argb brings images to
 * one unpremultiplied format first, so that channels can be compared directly.
 */
#include "arklist/window/program_icon.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace window {
namespace {

const QString kIcons = QString(ARKLIST_SOURCE_DIR) + "/desktop/icons/";

QImage Argb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// `icon` at n x n pixels: each pixel the area average of the grid cells it
// covers, colours weighted by their opacity.
QImage AreaAverage(const QImage& icon, int n) {
    const QImage source = Argb(icon);
    // Source cells per output pixel, taken from the width for both axes, so the icon has to be
    // square. From 32 cells, size 24 gives 1.333 and size 64 gives 0.5.
    const double scale = double(source.width()) / n;
    QImage out(n, n, QImage::Format_ARGB32);
    for (int ty = 0; ty < n; ++ty) {
        for (int tx = 0; tx < n; ++tx) {
            double r = 0, g = 0, b = 0, a = 0, area = 0;
            const double y0 = ty * scale, y1 = (ty + 1) * scale;
            const double x0 = tx * scale, x1 = (tx + 1) * scale;
            // Rows touched by the output pixel, with the bound kept inside the image. At size 24,
            // ty = 1 spans 1.333 to 2.667, so rows 1 and 2 each count with a height of 0.667.
            for (int sy = int(y0); sy < std::min(source.height(), int(std::ceil(y1))); ++sy) {
                const double h = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
                for (int sx = int(x0); sx < std::min(source.width(), int(std::ceil(x1))); ++sx) {
                    const double w = (std::min(x1, sx + 1.0) - std::max(x0, double(sx))) * h;
                    if (w <= 0) continue;
                    const QRgb px = source.pixel(sx, sy);
                    const double alpha = qAlpha(px);
                    // Weighting by opacity keeps the hidden colour of transparent cells from
                    // tinting the edges.
                    r += w * alpha * qRed(px);
                    g += w * alpha * qGreen(px);
                    b += w * alpha * qBlue(px);
                    a += w * alpha;
                    area += w;
                }
            }
            // Colour is divided by the summed opacity, opacity by the area. Half opaque red and
            // half transparent gives red 255 at alpha 127.5, rounded to 128. With a == 0 there is
            // no colour to divide.
            out.setPixel(tx, ty,
                         a == 0 ? qRgba(0, 0, 0, 0)
                                : qRgba(int(std::lround(r / a)), int(std::lround(g / a)),
                                        int(std::lround(b / a)), int(std::lround(a / area))));
        }
    }
    return out;
}

// The largest difference of one channel between two images of one size;
// colours of fully transparent pixels do not count.
int LargestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // `b` is read at the coordinates of `a`, so callers must make sure the sizes match
            // first.
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max(largest, std::abs(qAlpha(p) - qAlpha(q)));
            if (qAlpha(p) == 0 && qAlpha(q) == 0) continue;
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

TEST(ThemeIcons, EveryPngIsTheProgramIconAtItsSize) {
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage png(kIcons + QString("arklist-%1.png").arg(size));
        ASSERT_FALSE(png.isNull());
        ASSERT_EQ(png.size(), QSize(size, size));
        // Rounding may differ by one between the drawing script and this test.
        EXPECT_LE(LargestDifference(Argb(png), AreaAverage(ProgramIconImage(), size)), 1);
    }
    // Whole-number enlargements repeat each cell exactly.
    const QImage large = Argb(QImage(kIcons + "arklist-256.png"));
    // 256 / 32 = 8, so each cell becomes an 8 x 8 block and no rounding excuses a difference.
    // Image equality also needs equal formats, hence Argb on both sides.
    EXPECT_EQ(large, Argb(ProgramIconImage().scaled(256, 256)));
}

TEST(ThemeIcons, TheSvgDrawsTheProgramIconsGrid) {
    QFile file(kIcons + "arklist.svg");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&file);
    QImage drawn(32, 32, QImage::Format_ARGB32);
    // Cells no rectangle covers stay transparent, so a missing rectangle shows up as a difference
    // in alpha.
    drawn.fill(Qt::transparent);
    int rects = 0;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes at = svg.attributes();
        if (svg.name() == QLatin1String("svg")) {
            // With this viewBox one SVG unit is one icon cell, which lets the coordinates below
            // serve as pixel positions.
            EXPECT_EQ(at.value("viewBox"), QLatin1String("0 0 32 32"));
        } else if (svg.name() == QLatin1String("rect")) {
            ++rects;
            const QColor colour(at.value("fill").toString());
            ASSERT_TRUE(colour.isValid());
            // toInt gives 0 for a missing attribute, which matches SVG's default for x and y; a
            // missing width or height draws nothing.
            const int x = at.value("x").toInt(), y = at.value("y").toInt();
            for (int i = 0; i < at.value("width").toInt(); ++i) {
                for (int j = 0; j < at.value("height").toInt(); ++j) {
                    // A later rectangle overwrites an earlier one, as opaque shapes do in SVG's
                    // painting order.
                    drawn.setPixel(x + i, y + j, colour.rgba());
                }
            }
        }
    }
    // atEnd is also true after a parse error, so a broken file leaves the loop quietly and is
    // caught here.
    ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    EXPECT_GT(rects, 0);
    EXPECT_EQ(LargestDifference(drawn, Argb(ProgramIconImage())), 0);
}

}  // namespace
}  // namespace window
