#include "arklist/platform/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "arklist/platform/signal_cleanup.h"

namespace platform {
namespace {

// The write end of the pipe the handler reports through.
volatile std::sig_atomic_t gWriteEnd = -1;

// Writes the signal's number into the pipe, to be read on the Qt thread.
extern "C" void ForwardSignal(int signal) {
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (gWriteEnd >= 0) (void)::write(gWriteEnd, &number, 1);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(signal, &byDefault, nullptr);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int signal)> onSignal)
    : onSignal_(std::move(onSignal)) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;  // signals keep their defaults
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Deliver(); });
    gWriteEnd = pipe_[1];
    SetTerminationHandler(&ForwardSignal);
}

TerminationSignals::~TerminationSignals() {
    ResetTerminationHandlers();
    gWriteEnd = -1;
    notifier_.reset();
    for (const int fd : pipe_) {
        if (fd >= 0) ::close(fd);
    }
}

void TerminationSignals::Deliver() {
    unsigned char number = 0;
    while (::read(pipe_[0], &number, 1) == 1) onSignal_(number);
}

}  // namespace platform
