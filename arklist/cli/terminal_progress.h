// The engine's progress on one line of a terminal: the phase of the job,
// lblRecCnt, the bar as a percentage and lblProgress, at most ten times a
// second. A phase's bar shows at once: a sort may end before the next
// tenth of a second, and then its phase would never have been seen.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "arklist/engine/catalog/silent_frontend.h"

namespace cli {

// The line for a terminal `columns` characters wide: the phase's text
// (left out when `text` says it already), the count (none when empty), the percentage when
// `percent` is 0 or more, and `text` shown as a path is.
std::string ProgressLine(const std::string& phase, const std::string& count, int percent,
                         const std::string& text, size_t columns);

// Takes the line shown now (if any) off the terminal, so that a message
// stands on a line of its own; the next report draws it again.
void ClearProgressLine();

class TerminalProgress : public SilentFrontend {
  public:
    // With `draw` false the line is never written, and only the last text
    // is kept (LastText).
    explicit TerminalProgress(bool draw) : draw_(draw) {}
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void SetProgressText(const std::string& text) override;
    void SetRecordCountText(const std::string& text) override;
    // A busy bar shows nothing here: the line itself says the job runs.
    void SetProgressBar(int percent) override;
    void SetJobPhase(JobPhase phase, uint64_t done, uint64_t total) override;
    // Takes the line off the terminal.
    void Clear();
    // The last text the engine gave lblProgress.
    const std::string& LastText() const { return progress_; }

  private:
    void Show(bool force);

    bool draw_;
    std::string progress_, count_ = "None";
    std::optional<JobPhase> phase_;
    uint64_t done_ = 0, total_ = 0;
    int percent_ = -1;
    std::chrono::steady_clock::time_point last_{};
    bool shown_ = false;
};

}  // namespace cli
