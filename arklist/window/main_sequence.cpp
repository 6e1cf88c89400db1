/*
 * Carries the program from the decision about a second instance to its end. A second instance
 * offers its catalog to the running one and ends. The first sets up globals, settings and window
 * in that order, then stays in the event loop until it returns. The normal end, the end of a
 * second instance and a caught signal all go through the same ending service.
 */
#include "arklist/window/main_sequence.h"

#include <QApplication>
#include <QTimer>

#include "arklist/engine/catalog/catalog_operations.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/platform/termination_signals.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/startup.h"

namespace window {

void Main(Program& p, WindowServices services, bool anotherInstance, const std::string& catalog) {
    if (anotherInstance) {
        std::string message = "Program already running, please use other instance";
        if (!catalog.empty() && services.instances != nullptr) {
            const HandOver handed = services.instances->HandToRunningInstance(catalog);
            // Relies on End not returning; otherwise control would run on to the message box
            // below.
            if (handed == HandOver::Taken) p.services.ending->End(0);
            // An instance that hangs, or whose channel is gone, would
            // otherwise leave the user with no clue why the file never opens.
            if (handed == HandOver::NoAnswer) {
                message += "\nThe running instance does not answer: " + catalog +
                           " was not opened.\nIts lock is " +
                           services.instances->RunningInstanceLock() + ".";
            }
        }
        p.services.boxes->MsgBox(message, platform::mb::ICONSTOP, "");
        p.services.ending->End(0);
    }
    InitGlobals(p);
    ReadSettings(p);
    Arklist window(p, services);
    p.services.frontend = &window;
    // Declared after the window, so it is destroyed before it.
    const platform::TerminationSignals caught(
        [&p](int signal) { EndAtTerminationSignal(p, signal); });
    if (services.instances != nullptr) {
        services.instances->Listen(
            [&window](const std::string& handed) { window.OpenHandedCatalog(handed); });
    }
    window.show();
    if (!catalog.empty()) {
        // The path is copied into the lambda, and the window as context drops the call if it is
        // destroyed first.
        QTimer::singleShot(0, &window, [&window, catalog] { window.OpenHandedCatalog(catalog); });
    }
    QApplication::exec();
    p.services.frontend = nullptr;
    p.services.ending->End(0);
}

void EndAtTerminationSignal(Program& p, int signal) {
    CloseCatalog(p);
    // SIGTERM, number 15, gives exit code 143.
    p.services.ending->End(128 + signal);
}

}  // namespace window
