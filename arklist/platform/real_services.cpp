#include "arklist/platform/real_services.h"

#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>

#include "arklist/platform/binary_file.h"

namespace platform {

void QtEventPump::DoEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void ProcessEnding::End(int exitCode) {
    CloseAllFiles();
    std::fflush(nullptr);
    // _exit, not exit: static destructors and atexit handlers would run
    // against windows and stores that are mid-operation.
    ::_exit(exitCode);
}

}  // namespace platform
