#include "arklist/window/main_sequence.h"

#include <QApplication>

#include "arklist/engine/catalog_operations.h"
#include "arklist/engine/program.h"
#include "arklist/platform/termination_signals.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/startup.h"

namespace window {

void Main(Program& p, WindowServices services, bool anotherInstance) {
    if (anotherInstance) {
        p.services.boxes->MsgBox("Program already running, please use other instance",
                                 platform::mb::ICONSTOP, "");
        p.services.ending->End(0);
    }
    InitGlobals(p);
    ReadSettings(p);
    Arklist window(p, services);
    p.services.frontend = &window;
    const platform::TerminationSignals caught(
        [&p](int signal) { EndAtTerminationSignal(p, signal); });
    window.show();
    QApplication::exec();
    p.services.frontend = nullptr;
    p.services.ending->End(0);
}

void EndAtTerminationSignal(Program& p, int signal) {
    CloseCatalog(p);
    p.services.ending->End(128 + signal);
}

}  // namespace window
