// The one QApplication of a window benchmark, on the offscreen platform,
// made at the first call.
#pragma once

#include <QApplication>
#include <QByteArray>

namespace bench {

inline void OffscreenApplication(const char* name) {
    static QByteArray program(name);
    static int argc = 1;
    static char* argv[] = {program.data(), nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
}

}  // namespace bench
