#pragma once
// The window's sleep on an X display, without SDL's wait: one poll on the
// display connection and on an eventfd that wakeup() writes (from any
// thread).  SDL's wait would carry a wake-up to it through the X server and
// look at the connection every time it is asked; here SDL pumps the display
// only when the connection had something to read, Xlib holds events it read
// already, or now and then for what SDL pumps besides the display (an input
// method).

#include <atomic>
#include <memory>

struct SDL_Window;
struct _XDisplay;

namespace kit::window {

class XWait {
public:
    // Null unless SDL shows the window on its X11 driver.
    static std::unique_ptr<XWait> open(SDL_Window* window);
    ~XWait();
    XWait(const XWait&) = delete;
    XWait& operator=(const XWait&) = delete;

    // Any thread: ends the sleep under way, or the next one.
    void wakeup();
    // Sleeps until the connection is readable, wakeup() is called or
    // `seconds` (real time) pass; false when only the time ran out.
    bool sleep(double seconds);
    // Whether SDL should pump the display now, `now` in seconds of real time.
    bool pumpDue(double now) const;
    // SDL pumped the display at `now`.
    void pumped(double now);

    // SDL pumps at least this often while frames run, for what it pumps
    // besides the display connection.
    static constexpr double kPumpEvery = 0.25;

private:
    XWait(_XDisplay* display, int eventFd);

    _XDisplay* display_;
    int connection_;
    int eventFd_;
    std::atomic<bool> pending_{false};
    bool readable_ = true;
    double lastPump_ = 0;
};

}  // namespace kit::window
