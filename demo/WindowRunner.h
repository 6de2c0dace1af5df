#pragma once
// The demo in a desktop window: the shell's client shown and used as on a
// phone, with time running on the wall clock (or, for tests, on the manual
// clock, moved by the window's frames).

#include <memory>
#include <string>

#include "kit/window/DesktopWindow.h"
#include "kit/window/Speaker.h"
#include "kit/window/ViewInput.h"

namespace client {

class DemoShell;

class WindowRunner {
public:
    // The shell must have started.
    WindowRunner(DemoShell& shell, kit::window::DesktopWindow::Options options);
    // The players' sound goes back to the null output.
    ~WindowRunner();
    // Sets the clock running (unless the window follows the manual clock)
    // and opens the window, and the speaker when there is one (the players'
    // sound is heard); false (error() says why) without a display.
    bool open();
    const std::string& error() const { return window_.error(); }
    kit::window::DesktopWindow& window() { return window_; }
    // Frames until the window is closed; 0.
    int run();

private:
    kit::window::ViewInput input_;
    kit::window::DesktopWindow window_;
    std::shared_ptr<kit::window::Speaker> speaker_;
};

}  // namespace client
