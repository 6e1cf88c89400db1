#include "arklist/cli/terminal_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "arklist/engine/shown/display_text.h"

namespace cli {

std::string ProgressLine(const std::string& phase, const std::string& count, int percent,
                         const std::string& text, size_t columns) {
    std::string line;
    // The sort's text names its phase already.
    const std::string name = phase.substr(0, phase.find(':'));
    if (!phase.empty() && text.compare(0, name.size(), name) != 0) line = phase + "  ";
    if (!count.empty()) line += count + "  ";
    if (percent >= 0) line += std::to_string(percent) + "%  ";
    line += DisplayPath(text);
    // Keep the line within the terminal, counting characters, not bytes.
    size_t chars = 0, cut = 0;
    for (; cut < line.size(); ++cut) {
        if ((static_cast<unsigned char>(line[cut]) & 0xC0) != 0x80 && ++chars >= columns) break;
    }
    line.resize(cut);
    return line;
}

void TerminalProgress::SetProgressText(const std::string& text) {
    progress_ = text;
    Show(false);
}

void TerminalProgress::SetRecordCountText(const std::string& text) {
    count_ = text;
    Show(false);
}

void TerminalProgress::SetProgressBar(int percent) {
    const int shown = std::max(percent, -1);
    if (shown == percent_) return;
    const bool appears = percent_ < 0;
    percent_ = shown;
    Show(appears && shown >= 0);
}

// A phase begun is drawn with the next text, count or bar, so that it
// takes no turn of the line from them; a count that grows is drawn itself.
void TerminalProgress::SetJobPhase(JobPhase phase, uint64_t done, uint64_t total) {
    const bool counted = phase_ == phase && done != done_;
    phase_ = phase;
    done_ = done;
    total_ = total;
    if (counted) Show(false);
}

namespace {

// The line on the terminal now, for a message to take its place.
TerminalProgress* shownLine = nullptr;

}  // namespace

TerminalProgress::~TerminalProgress() {
    if (shownLine == this) shownLine = nullptr;
}

void TerminalProgress::Clear() {
    if (shown_) std::fputs("\r\033[K", stderr);
    shown_ = false;
    if (shownLine == this) shownLine = nullptr;
}

void ClearProgressLine() {
    if (shownLine != nullptr) shownLine->Clear();
}

void TerminalProgress::Show(bool force) {
    if (!draw_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    winsize ws{};
    const size_t columns =
        ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
    // The percentage is the bar's, beside the count, not the phase's.
    const std::string phase = phase_ ? JobPhaseText(*phase_, done_, total_, -1) : std::string();
    const std::string line = ProgressLine(phase, count_, percent_, progress_, columns);
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    shown_ = true;
    shownLine = this;
}

}  // namespace cli
