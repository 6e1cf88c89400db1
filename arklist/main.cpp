// The program: binds the library, wires the real seams and runs Main.
#include <QApplication>

#include "arklist/engine/catalog/program.h"
#include "arklist/platform/application.h"
#include "arklist/platform/bvapi_binding.h"
#include "arklist/platform/gui/message_boxes.h"
#include "arklist/platform/paced_event_pump.h"
#include "arklist/platform/real_services.h"
#include "arklist/window/instance_handoff.h"
#include "arklist/window/main_sequence.h"
#include "arklist/window/program_arguments.h"
#include "arklist/window/program_starter.h"
#include "arklist/window/scope_dialogs.h"

int main(int argc, char** argv) {
    // --help, --version and a usage error need no display, so they come
    // before Qt where they can.
    if (const window::ProgramArguments early = window::ParseBeforeQt(argc, argv); !early.run)
        return early.status;
    QApplication app(argc, argv);
    // Qt has taken its own options out of argv; the rest is the program's.
    const window::ProgramArguments arguments = window::ParseAfterQt(argc, argv);
    if (!arguments.run) return arguments.status;
    QApplication::setApplicationName("Arklist");
    // Wayland compositors match the window to the menu entry and its icon.
    QApplication::setDesktopFileName(ARKLIST_APP_ID);

    static platform::QtMessageBoxes boxes;
    static platform::ProcessEnding ending;
    static platform::PacedEventPump events;
    static platform::WaitCursorPointer pointer;
    static BvApi api;  // bound below, once no other instance runs
    static Program p;
    p.services = {
        .boxes = &boxes, .ending = &ending, .events = &events, .pointer = &pointer, .bvapi = &api};

    // The test for a running instance comes first, so that a second start
    // disturbs nothing of the first.
    const bool anotherInstance = platform::PreviousInstance();

    std::string error;
    if (!anotherInstance && !LoadProgramBvApi(api, error)) {
        boxes.MsgBox(error, platform::mb::ICONSTOP, "");
        ending.End(1);
    }

    static window::QtScopeDialogs scope;
    static window::LibraryCatalogDialogs catalogs;
    static window::DetachedProgramStarter starter;
    static window::LocalInstanceHandoff instances;
    window::WindowServices services;
    services.scope = &scope;
    services.catalogs = &catalogs;
    services.starter = &starter;
    services.instances = &instances;
    window::Main(p, services, anotherInstance, arguments.file);
    return 0;
}
