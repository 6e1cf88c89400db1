/*
 * Runs one CatalogExport on a worker thread and turns its outcome into state that the owner can
 * read. Failure and stopped state are plain members written before the release store to done_, so
 * they may be read only once Done() has returned true or Wait has joined the thread.
 */
#include "arklist/catalog_export/export_job.h"

#include <utility>

#include "arklist/export/export_error.h"
#include "arklist/platform/runtime_error.h"

namespace {

// Leaves the export from inside its read, so that CatalogExport is
// destroyed unfinished.
struct ExportStopped {};

}  // namespace

ExportJob::ExportJob(ExportDestination destination, std::string catalogPath,
                     platform::CodePage page)
    : destination_(std::move(destination)), catalogPath_(std::move(catalogPath)), page_(page) {}

ExportJob::~ExportJob() {
    // Cancelling first keeps the join short. The join itself is needed because destroying a
    // joinable std::thread terminates the program.
    Cancel();
    Wait();
}

void ExportJob::Start() {
    thread_ = std::thread([this] { Run(); });
}

void ExportJob::Wait() {
    if (thread_.joinable()) thread_.join();
}

void ExportJob::Run() {
    try {
        CatalogExport exporting(destination_);
        const CatalogMembersResult read =
            exporting.Add(catalogPath_, page_, [this](uint64_t count) {
                members_.store(count, std::memory_order_relaxed);
                if (cancelled_) throw ExportStopped{};
            });
        // A catalog of fewer than 4096 members never reports progress, and a request may also come
        // after the last report, so the flag is read once more before Finish.
        if (cancelled_) throw ExportStopped{};
        exporting.Finish();
        members_.store(read.members, std::memory_order_relaxed);
    } catch (const ExportStopped&) {
        stopped_ = true;
    } catch (const ExportError& e) {
        failure_ = e.what();  // names a database only with its password masked
    } catch (const platform::RuntimeError& e) {
        failure_ = std::string("The catalog could not be read: ") + e.what();
    } catch (const std::exception& e) {
        failure_ = e.what();
    }
    done_.store(true, std::memory_order_release);
}
