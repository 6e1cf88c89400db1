// The texts of labels that change faster than anyone can read them: the
// element count and the progress line while a load runs, which the engine
// sets at every record and every file. While pacing is on, the texts show
// together, at most once per interval (about 30 times a second): a text set
// when the last showing is an interval old or more shows at once; one set
// sooner waits, only the latest text of each label is kept, and a timer
// shows the waiting texts when the interval is over (the timer runs while
// events are processed, as they are during a load). Turning pacing off
// shows the waiting texts at once, so that the last text of a load is
// always the one shown. With pacing off every text shows at once.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "arklist/platform/monotonic_clock.h"

namespace window {

class PacedTexts : public QObject {
  public:
    // A little more than 30 showings a second.
    static constexpr std::chrono::milliseconds kInterval{33};

    // Puts a text on its label.
    using Show = std::function<void(const std::string& text)>;

    // `clock` must outlive the object.
    explicit PacedTexts(platform::MonotonicClock& clock, QObject* parent = nullptr,
                        std::chrono::milliseconds interval = kInterval);

    // Adds a label shown through `show`; returns its number for Set.
    int AddLabel(Show show);
    // The label's text is now `text`; it shows now or when its time comes.
    void Set(int label, std::string text);

    // Pacing on (while a load runs) or off; off shows the waiting texts first.
    void SetPaced(bool paced);
    bool Paced() const { return paced_; }
    // Whether a text is waiting to be shown.
    bool Waiting() const;
    // Shows the waiting texts if their interval is over (the timer's step).
    void ShowDue();

  private:
    struct Label {
        Show show;
        std::string waiting;
        bool hasWaiting = false;
    };
    void ShowWaiting();
    // Time left until the waiting texts may show; zero when they may now.
    std::chrono::milliseconds Remaining() const;

    platform::MonotonicClock& clock_;
    const std::chrono::milliseconds interval_;
    std::vector<Label> labels_;
    std::optional<platform::MonotonicClock::TimePoint> lastShown_;
    bool paced_ = false;
    QTimer timer_;
};

}  // namespace window
