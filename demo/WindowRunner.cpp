#include "demo/WindowRunner.h"

#include "demo/DemoShell.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"
#include "kit/media/SoundOutput.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Window.h"

namespace client {

WindowRunner::WindowRunner(DemoShell& shell, kit::window::DesktopWindow::Options options)
    : input_(shell.driver().window()), window_(shell.driver().window(), input_, std::move(options)) {}

WindowRunner::~WindowRunner() {
    if (speaker_) kit::SoundOutput::shared().setSink(nullptr);
}

bool WindowRunner::open() {
    // The shell's clock stood at the wall clock's time when it started, so
    // the switch goes on from about where it stands.  A window that follows
    // the manual clock moves it itself.
    if (!window_.followsManualClock()) kit::Clock::useSystem();
    if (!window_.open()) return false;
    std::string why;
    speaker_ = kit::window::Speaker::open(&why);
    if (speaker_) {
        kit::SoundOutput::shared().setSink(speaker_);
    } else {
        kit::log::line(why);  // the window goes on without sound
    }
    return true;
}

int WindowRunner::run() {
    window_.run();
    return 0;
}

}  // namespace client
