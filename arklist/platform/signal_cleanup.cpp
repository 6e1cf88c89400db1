#include "arklist/platform/signal_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace platform {
namespace {

constexpr size_t kSlots = 4;

// A slot is written only by the object that took it; the handler reads
// `path` only while `named` is set, and `named` is cleared before the path
// changes and set after it is whole.
struct Slot {
    std::atomic<bool> taken{false};
    volatile std::sig_atomic_t named = 0;
    char path[4096] = {};
};

Slot gSlots[kSlots];

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

RemovedOnSignal::RemovedOnSignal() : slot_(kSlots) {
    for (size_t i = 0; i < kSlots; ++i) {
        bool free = false;
        if (gSlots[i].taken.compare_exchange_strong(free, true)) {
            slot_ = i;
            return;
        }
    }
}

RemovedOnSignal::~RemovedOnSignal() {
    Clear();
    if (slot_ < kSlots) gSlots[slot_].taken = false;
}

void RemovedOnSignal::Name(const std::string& path) {
    if (path == named_) return;
    named_.clear();
    if (slot_ >= kSlots) return;
    Slot& slot = gSlots[slot_];
    slot.named = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (path.empty() || path.size() >= sizeof slot.path) return;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.named = 1;
    named_ = path;
}

void RemoveFilesNamedForSignals() {
    for (Slot& slot : gSlots) {
        if (slot.named) ::unlink(slot.path);
    }
}

void SetTerminationHandler(void (*handler)(int signal)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kTerminationSignals) ::sigaction(signal, &action, nullptr);
}

void ResetTerminationHandlers() {
    for (const int signal : kTerminationSignals) std::signal(signal, SIG_DFL);
}

}  // namespace platform
