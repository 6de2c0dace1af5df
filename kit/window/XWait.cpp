/*
 * Waits in ppoll on two descriptors and remembers why it woke. sleep() sets readable_ when the
 * connection stirs, pumpDue() reports it, and pumped() must follow each pump to clear it and
 * restart the interval.
 */
#include "kit/window/XWait.h"

#include "kit/window/XLibrary.h"
#include "kit/window/XWindowHandles.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kit::window {

std::unique_ptr<XWait> XWait::open(SDL_Window* window) {
    const auto handles = XWindowHandles::of(window);
    if (!handles) return nullptr;
    const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) return nullptr;
    return std::unique_ptr<XWait>(new XWait(handles->display, fd));
}

XWait::XWait(_XDisplay* display, int eventFd)
    : display_(display), connection_(XConnectionNumber(display)), eventFd_(eventFd) {}

XWait::~XWait() { ::close(eventFd_); }

void XWait::wakeup() {
    // Only the first call since the last drain writes; for later ones the descriptor is already
    // due to become readable.
    if (pending_.exchange(true)) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(eventFd_, &one, sizeof one);
}

bool XWait::sleep(double seconds) {
    pollfd fds[2] = {{connection_, POLLIN, 0}, {eventFd_, POLLIN, 0}};
    const double whole = std::floor(std::max(0.0, seconds));
    // 2.25 seconds become 2 s and 250000000 ns; a negative time becomes zero, a poll that returns
    // at once.
    const timespec timeout{time_t(whole), long((std::max(0.0, seconds) - whole) * 1e9)};
    // A poll cut short by a signal returns -1 and counts as a timeout.
    if (ppoll(fds, 2, &timeout, nullptr) <= 0) return false;
    // Hung up or in error: SDL's pump finds out what became of the connection.
    if (fds[0].revents) readable_ = true;
    if (fds[1].revents & POLLIN) {
        // Cleared before the read: a wake-up that comes between writes again.
        pending_ = false;
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(eventFd_, &count, sizeof count);
    }
    return true;
}

bool XWait::pumpDue(double now) const {
    // Events Xlib has already read no longer make the socket readable, so the poll alone would
    // miss them.
    return readable_ || XEventsQueued(display_, QueuedAlready) > 0 || now - lastPump_ >= kPumpEvery;
}

void XWait::pumped(double now) {
    readable_ = false;
    lastPump_ = now;
}

}  // namespace kit::window
