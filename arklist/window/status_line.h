// The main window's status line: while a long job runs (a search and the
// sort after it, a catalog's load, a re-sort, the duplicate finder, an
// export), what it is doing and how long it has run, for example
// "Reading archives: 12,345 - 0:07", with a Stop button. It shows only
// once a job has run half a second, so that a short one changes nothing
// of the window, and goes when the job ends.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

#include "arklist/engine/catalog/job_phase.h"

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace window {

// The status line's text: the phase, then `done` of `total` (a total of 0
// is not known) or the percentage (`percent` 0 to 100, or negative for
// none), then the time run as m:ss (h:mm:ss past an hour).
QString StatusText(JobPhase phase, uint64_t done, uint64_t total, int percent, qint64 elapsedMs);

class StatusLine : public QObject {
    Q_OBJECT
  public:
    // Along the bottom of `host` (the window's client area); Stop runs
    // `stop`.
    StatusLine(QWidget* host, std::function<void()> stop);

    // A job begins and ends; one begun inside another runs on the outer
    // one's clock and line. A job that has a Cancel of its own (an
    // export's dialog) shows no Stop.
    void Begin(bool withStop = true);
    void End();
    bool Running() const { return depth_ > 0; }

    // The phase the job has come to, its count so far and its percentage.
    // A new phase has no percentage until it gives one.
    void SetPhase(JobPhase phase, uint64_t done, uint64_t total);
    void SetDone(uint64_t done);
    void SetPercent(int percent);
    JobPhase Phase() const { return phase_; }

    // The text as it would show now, and whether the line shows.
    QString Text() const;
    bool Shown() const;
    QPushButton* StopButton() const { return stop_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Tick();
    void Place();

    QWidget* host_;
    QFrame* frame_;
    QLabel* label_;
    QPushButton* stop_;
    QTimer* tick_;
    QElapsedTimer clock_;
    int depth_ = 0;
    bool phaseSet_ = false;
    JobPhase phase_ = JobPhase::Searching;
    uint64_t done_ = 0;
    uint64_t total_ = 0;
    int percent_ = -1;
};

}  // namespace window
