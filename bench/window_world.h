// The main window of a window benchmark, on the test kit's stand-ins and
// the build's library, the window standing in for the front end; made
// once, on the offscreen platform, at the first call of TheWorld.
#pragma once

#include <memory>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/store.h"
#include "arklist/engine/catalog/test_services_testing.h"
#include "arklist/platform/build_library_testing.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/window_services.h"
#include "offscreen_application.h"

namespace bench {

struct WindowWorld {
    testkit::TestServices seams;
    Program p;
    std::unique_ptr<window::Arklist> window;

    // The program's values as a benchmark sets them, before OpenWindow.
    WindowWorld() {
        p.services = seams.For(testkit::RequiredBuildLibrary());
        p.settings.StartDir = "/";
    }
    void OpenWindow() {
        window = std::make_unique<window::Arklist>(p, window::WindowServices{});
        p.services.frontend = window.get();
    }
    ~WindowWorld() {
        window.reset();
        FreeMBA(p);
    }
};

template <typename World>
World& TheWorld(const char* program) {
    OffscreenApplication(program);
    static World world;
    return world;
}

}  // namespace bench
