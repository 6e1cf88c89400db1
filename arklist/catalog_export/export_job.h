// An export of one catalog file on a thread of its own, so that the window
// that asked for it stays painted and can stop it. A stopped export is no
// export: a file's target is left as it was and a database keeps its old
// rows of the catalog (CatalogExport's own rule for an export that is not
// finished).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "arklist/catalog_export/catalog_export.h"
#include "arklist/platform/code_page.h"

class ExportJob {
  public:
    ExportJob(ExportDestination destination, std::string catalogPath, platform::CodePage page);
    // Stops a job that still runs and waits for its thread.
    ~ExportJob();
    ExportJob(const ExportJob&) = delete;
    ExportJob& operator=(const ExportJob&) = delete;

    void Start();
    // Asks the job to stop; it does so at its next report of progress
    // (every 4096 members), before it commits anything. May come before
    // Start.
    void Cancel() { cancelled_ = true; }
    bool Done() const { return done_.load(std::memory_order_acquire); }
    // Waits until the job is done.
    void Wait();

    // The members written so far; once Done, all of them.
    uint64_t Members() const { return members_.load(std::memory_order_relaxed); }
    // Once Done: the message of a failure (empty when none), and whether
    // the job ended because it was asked to stop.
    const std::string& Failure() const { return failure_; }
    bool Stopped() const { return stopped_; }

  private:
    void Run();

    ExportDestination destination_;
    std::string catalogPath_;
    platform::CodePage page_;
    std::thread thread_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> done_{false};
    std::atomic<uint64_t> members_{0};
    std::string failure_;
    bool stopped_ = false;
};
