#include "arklist/window/status_line.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace window {

namespace {

// A job shorter than this is over before a line would help.
constexpr qint64 kShowAfterMs = 500;

QString Elapsed(qint64 ms) {
    const qint64 seconds = ms / 1000;
    const auto two = [](qint64 n) { return QString::number(n).rightJustified(2, '0'); };
    if (seconds >= 3600)
        return QString::number(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" +
               two(seconds % 60);
    return QString::number(seconds / 60) + ":" + two(seconds % 60);
}

}  // namespace

QString StatusText(JobPhase phase, uint64_t done, uint64_t total, int percent, qint64 elapsedMs) {
    return QString::fromStdString(JobPhaseText(phase, done, total, percent)) + " - " +
           Elapsed(elapsedMs);
}

StatusLine::StatusLine(QMainWindow* window, std::function<void()> stop)
    : QObject(window),
      window_(window),
      label_(new QLabel),
      stop_(new QPushButton(tr("Stop"))),
      tick_(new QTimer(this)) {
    label_->setObjectName("lblStatus");
    stop_->setObjectName("cmdStatusStop");
    stop_->setFocusPolicy(Qt::NoFocus);
    connect(stop_, &QPushButton::clicked, this, [stop = std::move(stop)] { stop(); });
    QStatusBar* bar = window->statusBar();
    bar->setObjectName("statusLine");
    bar->setSizeGripEnabled(false);
    bar->addWidget(label_, 1);
    bar->addPermanentWidget(stop_);
    bar->hide();
    tick_->setInterval(250);
    connect(tick_, &QTimer::timeout, this, &StatusLine::Tick);
}

void StatusLine::Begin() {
    if (depth_++ > 0) return;
    clock_.start();
    phaseSet_ = false;
    done_ = total_ = 0;
    percent_ = -1;
    tick_->start();
}

void StatusLine::End() {
    if (depth_ == 0 || --depth_ > 0) return;
    tick_->stop();
    window_->statusBar()->hide();
}

void StatusLine::SetPhase(JobPhase phase, uint64_t done, uint64_t total) {
    if (!phaseSet_ || phase != phase_) percent_ = -1;
    phaseSet_ = true;
    phase_ = phase;
    done_ = done;
    total_ = total;
}

void StatusLine::SetDone(uint64_t done) { done_ = done; }

void StatusLine::SetPercent(int percent) { percent_ = percent < 0 ? -1 : percent; }

QString StatusLine::Text() const {
    if (!phaseSet_) return {};
    return StatusText(phase_, done_, total_, percent_, clock_.isValid() ? clock_.elapsed() : 0);
}

bool StatusLine::Shown() const { return !window_->statusBar()->isHidden(); }

void StatusLine::Tick() {
    if (!Running() || !phaseSet_ || clock_.elapsed() < kShowAfterMs) return;
    label_->setText(Text());
    window_->statusBar()->show();
}

}  // namespace window
