/*
 * Shows a running job's phase and time in a frame laid over the bottom of the host widget. Begin
 * starts a clock and a repeating timer, the setters merely store progress, and Tick turns the
 * stored state into label text, so frequent progress calls cost no repainting. Timer ticks need a
 * running event loop: a job that blocks the widget's thread must let events through for the line
 * to appear or Stop to respond. Begin and End must be paired, as a depth count decides when the
 * line goes.
 */
#include "arklist/window/status_line.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace window {

namespace {

// A job shorter than this is over before a line would help.
constexpr qint64 kShowAfterMs = 500;

// Whole seconds, rounded down: 7999 ms gives "0:07" and 3725000 ms gives "1:02:05".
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

StatusLine::StatusLine(QWidget* host, std::function<void()> stop)
    : QObject(host),
      host_(host),
      frame_(new QFrame(host)),
      label_(new QLabel(frame_)),
      stop_(new QPushButton(tr("Stop"), frame_)),
      tick_(new QTimer(this)) {
    // It stands over the bottom of the window instead of in a layout of its
    // own: showing it takes no room from the controls, which keep their
    // design places.
    frame_->setObjectName("statusLine");
    frame_->setFrameShape(QFrame::StyledPanel);
    frame_->setAutoFillBackground(true);
    frame_->setBackgroundRole(QPalette::Window);
    frame_->hide();
    label_->setObjectName("lblStatus");
    label_->setForegroundRole(QPalette::WindowText);
    stop_->setObjectName("cmdStatusStop");
    // Clicking Stop leaves the keyboard focus on the control that had it.
    stop_->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(frame_);
    row->setContentsMargins(6, 2, 2, 2);
    row->addWidget(label_, 1);
    row->addWidget(stop_);
    // The callback is moved into the connection and called unchecked, so it must not be empty.
    // Naming this as the context ends the connection with the StatusLine.
    connect(stop_, &QPushButton::clicked, this, [stop = std::move(stop)] { stop(); });
    host->installEventFilter(this);
    tick_->setInterval(250);
    connect(tick_, &QTimer::timeout, this, &StatusLine::Tick);
}

void StatusLine::Begin(bool withStop) {
    // Only the outermost job gets past here; an inner one changes neither the clock nor the Stop
    // button, and its withStop is ignored.
    if (depth_++ > 0) return;
    stop_->setVisible(withStop);
    clock_.start();
    phaseSet_ = false;
    done_ = total_ = 0;
    percent_ = -1;
    tick_->start();
}

void StatusLine::End() {
    // A surplus End is ignored instead of taking the depth below zero. With two jobs open, the
    // first End leaves 1 and the line stays.
    if (depth_ == 0 || --depth_ > 0) return;
    tick_->stop();
    frame_->hide();
}

void StatusLine::SetPhase(JobPhase phase, uint64_t done, uint64_t total) {
    // Compared before phase_ is overwritten; a repeated call for the same phase keeps its
    // percentage.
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

bool StatusLine::Shown() const { return !frame_->isHidden(); }

bool StatusLine::eventFilter(QObject* watched, QEvent* event) {
    // The frame is in no layout, so it must be moved by hand when the host resizes. The event is
    // passed on, not consumed.
    if (watched == host_ && event->type() == QEvent::Resize && Shown()) Place();
    return QObject::eventFilter(watched, event);
}

void StatusLine::Place() {
    // With a host 400 high and a hint of 28, the frame starts at 372.
    const int height = frame_->sizeHint().height();
    frame_->setGeometry(0, host_->height() - height, host_->width(), height);
    frame_->raise();
}

void StatusLine::Tick() {
    // Ticks come about every 250 ms, so the line appears at the first one that finds 500 ms gone
    // and a phase set.
    if (!Running() || !phaseSet_ || clock_.elapsed() < kShowAfterMs) return;
    label_->setText(Text());
    if (Shown()) return;
    frame_->show();
    Place();
}

}  // namespace window
