#include "demo/WindowRunner.h"

#include "demo/DemoShell.h"
#include "kit/foundation/Clock.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Window.h"

namespace client {

WindowRunner::WindowRunner(DemoShell& shell, kit::window::DesktopWindow::Options options)
    : input_(shell.driver().window()), window_(shell.driver().window(), input_, std::move(options)) {}

bool WindowRunner::open() {
    // The shell's clock stood at the wall clock's time when it started, so
    // the switch goes on from about where it stands.
    kit::Clock::useSystem();
    return window_.open();
}

int WindowRunner::run() {
    window_.run();
    return 0;
}

}  // namespace client
