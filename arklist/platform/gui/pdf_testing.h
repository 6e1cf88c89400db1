// Test support: the words of a PDF file with their boxes, as
// `pdftotext -bbox` reports them, and a scripted choice of the PDF file.
// Not for the program.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "arklist/platform/gui/printer.h"

namespace pdf_testing {

// Answers the save dialog of FILE: with `path`, or cancels when it is empty.
class ScriptedChooser : public platform::PrintFileChooser {
  public:
    bool ChoosePdfFile(std::string& chosen) override {
        ++calls;
        if (path.empty()) return false;
        chosen = path;
        return true;
    }
    std::string path;
    int calls = 0;
};

// One word; coordinates in points from the page's top-left corner.
struct PdfWord {
    int page;  // from 1
    double xMin, yMin, xMax, yMax;
    std::string text;
};

struct PdfText {
    int pages = 0;
    double pageWidth = 0;  // of the first page, in points
    double pageHeight = 0;
    std::vector<PdfWord> words;
    bool ok = false;  // pdftotext ran and read the file
};

inline PdfText ReadPdf(const std::string& path) {
    PdfText out;
    QProcess tool;
    tool.start("pdftotext", {"-bbox", QString::fromStdString(path), "-"});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return out;
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression page("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">");
    static const QRegularExpression word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
        "yMax=\"([0-9.]+)\">([^<]*)</word>");
    // Words belong to the last page opened before them.
    qsizetype at = 0;
    auto nextPage = html.indexOf("<page ", at);
    while (nextPage >= 0) {
        const auto end = html.indexOf("</page>", nextPage);
        const QString body = html.mid(nextPage, end < 0 ? -1 : end - nextPage);
        ++out.pages;
        if (out.pages == 1) {
            const auto m = page.match(body);
            if (m.hasMatch()) {
                out.pageWidth = m.captured(1).toDouble();
                out.pageHeight = m.captured(2).toDouble();
            }
        }
        auto it = word.globalMatch(body);
        while (it.hasNext()) {
            const auto m = it.next();
            QString text = m.captured(5);
            // The printer draws "fi" and "fl" as ligatures; compare plain letters.
            text.replace(QChar(0xFB01), "fi").replace(QChar(0xFB02), "fl");
            text.replace("&amp;", "&")
                .replace("&lt;", "<")
                .replace("&gt;", ">")
                .replace("&quot;", "\"");
            out.words.push_back({out.pages, m.captured(1).toDouble(), m.captured(2).toDouble(),
                                 m.captured(3).toDouble(), m.captured(4).toDouble(),
                                 text.toStdString()});
        }
        at = end < 0 ? html.size() : end;
        nextPage = html.indexOf("<page ", at);
    }
    out.ok = true;
    return out;
}

// Points to twips.
inline double Twips(double points) { return points * 20.0; }

}  // namespace pdf_testing
