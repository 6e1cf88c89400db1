#include "arklist/window/main_sequence.h"

#include <QApplication>

#include "arklist/engine/catalog_file.h"
#include "arklist/engine/program.h"
#include "arklist/engine/store.h"
#include "arklist/platform/termination_signals.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/startup.h"

namespace window {

void Main(Program& p, WindowServices services, bool anotherInstance) {
    if (anotherInstance) {
        p.boxes->MsgBox("Program already running, please use other instance",
                        platform::mb::ICONSTOP, "");
        p.ending->End(0);
    }
    InitGlobals(p);
    ReadSettings(p);
    Arklist window(p, services);
    p.frontend = &window;
    const platform::TerminationSignals caught(
        [&p](int signal) { EndAtTerminationSignal(p, signal); });
    window.show();
    QApplication::exec();
    p.frontend = nullptr;
    p.ending->End(0);
}

void EndAtTerminationSignal(Program& p, int signal) {
    DiscardTempCatalog(p);
    FreeMBA(p);
    FreeTempMBA(p);
    p.ending->End(128 + signal);
}

}  // namespace window
