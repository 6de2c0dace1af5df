#pragma once
// The demo in a desktop window: the shell's client shown and used as on a
// phone, with time running on the wall clock.

#include <memory>
#include <string>

#include "kit/window/DesktopWindow.h"
#include "kit/window/ViewInput.h"

namespace client {

class DemoShell;

class WindowRunner {
public:
    // The shell must have started.
    WindowRunner(DemoShell& shell, kit::window::DesktopWindow::Options options);
    // Sets the clock running and opens the window; false (error() says why)
    // without a display.
    bool open();
    const std::string& error() const { return window_.error(); }
    kit::window::DesktopWindow& window() { return window_; }
    // Frames until the window is closed; 0.
    int run();

private:
    kit::window::ViewInput input_;
    kit::window::DesktopWindow window_;
};

}  // namespace client
