#include "kit/window/QuitSignals.h"

#include "kit/window/SdlLibrary.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace kit::window {

namespace {
// Where the handler writes; -1 while no instance holds the handlers.
std::atomic<int> signalPipe{-1};
}  // namespace

QuitSignals::QuitSignals() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    int expected = -1;
    if (!signalPipe.compare_exchange_strong(expected, ends[1])) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    // A flood of signals never blocks the handler: one byte waiting is enough.
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    reader_ = std::thread([this] { read(); });
    struct sigaction action {};
    action.sa_handler = &QuitSignals::caught;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &oldTerm_);
    sigaction(SIGINT, &action, &oldInt_);
    installed_ = true;
}

QuitSignals::~QuitSignals() {
    if (!installed_) return;
    sigaction(SIGTERM, &oldTerm_, nullptr);
    sigaction(SIGINT, &oldInt_, nullptr);
    signalPipe = -1;
    // The reader sees the end of the pipe and stops.
    ::close(writeEnd_);
    reader_.join();
    ::close(readEnd_);
}

void QuitSignals::caught(int) {
    // Only what is safe in a handler: one write, errno kept.
    const int saved = errno;
    const int fd = signalPipe.load();
    if (fd >= 0) {
        const char byte = 'q';
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

void QuitSignals::read() {
    for (;;) {
        char byte = 0;
        const ssize_t n = ::read(readEnd_, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

}  // namespace kit::window
