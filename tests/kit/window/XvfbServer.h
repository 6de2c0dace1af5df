#pragma once
// A virtual X server of a test's own (Xvfb) on a display number it picks
// itself, with one 800 x 1400 screen 24 bits deep, stopped with the object.

#include <string>

#include <sys/types.h>

namespace kit::window {

class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return pid_ > 0 && !display_.empty(); }
    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }
    // Why it is not running.
    const std::string& error() const { return error_; }

private:
    void stop();

    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

}  // namespace kit::window
