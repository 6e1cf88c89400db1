#include "arklist/window/paced_texts.h"

#include <algorithm>

namespace window {

PacedTexts::PacedTexts(platform::MonotonicClock& clock, QObject* parent,
                       std::chrono::milliseconds interval)
    : QObject(parent), clock_(clock), interval_(interval) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PacedTexts::ShowDue);
}

int PacedTexts::AddLabel(Show show) {
    labels_.push_back({std::move(show), {}, false});
    return static_cast<int>(labels_.size()) - 1;
}

void PacedTexts::Set(int label, std::string text) {
    Label& l = labels_.at(static_cast<size_t>(label));
    if (!paced_) {
        // A text set now replaces one that still waits.
        l.hasWaiting = false;
        l.waiting.clear();
        l.show(text);
        return;
    }
    l.waiting = std::move(text);
    l.hasWaiting = true;
    // While the timer runs, the waiting texts show when it runs out; the
    // clock is read only when no showing is due yet, so that a text set at
    // every record costs no more than keeping it.
    if (!timer_.isActive()) ShowDue();
}

void PacedTexts::SetPaced(bool paced) {
    if (!paced) {
        timer_.stop();
        ShowWaiting();
    }
    paced_ = paced;
}

bool PacedTexts::Waiting() const {
    return std::any_of(labels_.begin(), labels_.end(), [](const Label& l) { return l.hasWaiting; });
}

std::chrono::milliseconds PacedTexts::Remaining() const {
    if (!lastShown_) return std::chrono::milliseconds(0);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now() - *lastShown_);
    return elapsed >= interval_ ? std::chrono::milliseconds(0) : interval_ - elapsed;
}

void PacedTexts::ShowDue() {
    if (!Waiting()) return;
    const std::chrono::milliseconds remaining = Remaining();
    if (remaining.count() == 0) {
        timer_.stop();
        ShowWaiting();
        lastShown_ = clock_.Now();
    } else if (!timer_.isActive()) {
        // The last text before a pause (a large archive, a message box)
        // must not wait for the next one.
        timer_.start(remaining);
    }
}

void PacedTexts::ShowWaiting() {
    for (Label& l : labels_) {
        if (!l.hasWaiting) continue;
        l.hasWaiting = false;
        l.show(l.waiting);
    }
}

}  // namespace window
