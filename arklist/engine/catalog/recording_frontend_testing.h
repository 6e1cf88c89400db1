// A front end and a mouse pointer that record what the engine showed, for
// tests that run the engine without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arklist/engine/catalog/frontend.h"
#include "arklist/platform/services.h"

namespace testkit {

class RecordingFrontend : public Frontend {
  public:
    void SetProgressText(const std::string& text) override;
    void SetProgressVisible(bool visible) override { progressVisible = visible; }
    void SetRecordCountText(const std::string& text) override { recordCount = text; }
    void SetStartingDirText(const std::string& text) override { startingDir = text; }
    void SetProgressBar(int percent) override { progressBar.push_back(percent); }
    void SetJobPhase(JobPhase phase, uint64_t done, uint64_t total) override {
        phases.push_back(JobPhaseText(phase, done, total, -1));
    }
    void MenusBusy() override;
    void MenusIdle() override;
    void HideList() override { listShown = false; }
    void CheckSortItem(int16_t sortOption) override { checkedSortItem = sortOption; }
    void FillFirstPage() override;
    void UpdateCaption() override { ++captionCalls; }
    void WriteSetting(const std::string& key, const std::string& value) override;

    // The value last written for `key`; empty when none was.
    std::string Setting(const std::string& key) const;

    std::vector<std::string> progress;
    std::vector<bool> progressWhileBusy;  // the menus' state at each progress text
    bool progressVisible = false;
    std::vector<int> progressBar;     // every value given, in order
    std::vector<std::string> phases;  // JobPhaseText of each phase given, in order
    std::string recordCount;
    std::string startingDir;
    int busyCalls = 0, idleCalls = 0, fillCalls = 0, captionCalls = 0;
    bool busy = false;
    bool listShown = true;
    int16_t checkedSortItem = -1;
    std::vector<std::string> settings;  // "KEY=value", in the order written
};

// Remembers every pointer it was set to.
class RecordingPointer : public platform::Pointer {
  public:
    void SetMousePointer(int16_t pointer) override { shapes.push_back(pointer); }
    std::vector<int16_t> shapes;
};

}  // namespace testkit
