// What the catalog engine needs of the window it runs under. The engine
// never includes a widget header: the main window implements this interface,
// the command-line front end and the tests implement it without any window.
#pragma once

#include <cstdint>
#include <string>

#include "arklist/engine/catalog/job_phase.h"

inline constexpr int PROGRESS_BUSY = -2;

class Frontend {
  public:
    virtual ~Frontend() = default;

    // The three labels the engine writes. Texts are bytes as the engine has
    // them (file names included); the front end decodes them for display.
    virtual void SetProgressText(const std::string& text) = 0;     // lblProgress.Caption
    virtual void SetProgressVisible(bool visible) = 0;             // lblProgress.Visible
    virtual void SetRecordCountText(const std::string& text) = 0;  // lblRecCnt.Caption
    virtual void SetStartingDirText(const std::string& text) = 0;  // lblStartingDir.Caption
    // The progress bar beside lblProgress while a long job runs: `percent`
    // done (0 to 100), PROGRESS_BUSY for a job whose end is not known
    // beforehand (a bar that only shows it is running); any other negative
    // value hides it.
    virtual void SetProgressBar(int percent) { (void)percent; }
    // The phase a long job has come to; `done` of `total` units (archives
    // read, elements walked) where the job counts them, else 0. Its
    // percentage, where it has one, comes through SetProgressBar.
    virtual void SetJobPhase(JobPhase phase, uint64_t done, uint64_t total) {
        (void)phase, (void)done, (void)total;
    }

    // Menu states while a long operation runs, and after it.
    virtual void MenusBusy() = 0;
    virtual void MenusIdle() = 0;

    // Hides the list, its scroll bar and the element frame while a load runs
    // (lstZipNames, lstZipNamesvs, frmZipElement); FillFirstPage shows them again.
    virtual void HideList() {}

    // Unchecks the sort items of the Options menu (one per row of
    // kSortOrders) and checks item `sortOption`.
    virtual void CheckSortItem(int16_t sortOption) { (void)sortOption; }

    // Refills the list from record 1 of the catalog store, and the caption.
    virtual void FillFirstPage() = 0;
    virtual void UpdateCaption() = 0;

    // A settings write (key of the program's section, value). The window
    // writes the settings file; the command-line front end writes nothing.
    virtual void WriteSetting(const std::string& key, const std::string& value) = 0;
};
