/*
 * Starts an Xvfb child process and learns its display number through a pipe. The constructor does
 * all the waiting: it spawns the child, then reads digits up to a newline. On success display_
 * holds ":N"; otherwise error_ says why, and stop() ends and reaps a child that had started.
 */
#include "tests/kit/window/XvfbServer.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/foundation/Clock.h"
#include "kit/testing/RealWait.h"

extern char** environ;

namespace kit::window {

namespace {
// The descriptor the server writes its display number to.
constexpr int kDisplayFd = 3;
}  // namespace

XvfbServer::XvfbServer() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe is close-on-exec, but the duplicate is not, so the server inherits it.
    posix_spawn_file_actions_adddup2(&actions, ends[1], kDisplayFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string(kDisplayFd);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "800x1400x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    // argv points into the strings of args, which must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    // posix_spawnp returns the error number instead of setting errno.
    if (spawned != 0) {
        pid_ = -1;
        ::close(ends[0]);
        error_ = std::string("cannot start Xvfb (scripts/setup.sh installs it): ") + std::strerror(spawned);
        return;
    }
    // The number, then a newline, once the server listens.
    std::string number;
    const double end = Clock::realSeconds() + kit::testing::kRealWait;
    for (;;) {
        const double left = end - Clock::realSeconds();
        pollfd p{ends[0], POLLIN, 0};
        // One deadline covers the whole number. Adding 1 rounds up: 0.0004 s left polls for 1 ms,
        // not 0.
        if (left <= 0 || ::poll(&p, 1, int(left * 1000) + 1) == 0) {
            error_ = "Xvfb gave no display number";
            break;
        }
        char c = 0;
        const ssize_t n = ::read(ends[0], &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // Zero means end of file, reached because the parent closed its own write end.
        if (n <= 0) {
            error_ = "Xvfb ended before it listened";
            break;
        }
        if (c == '\n') {
            display_ = ":" + number;
            break;
        }
        number += c;
    }
    ::close(ends[0]);
    if (display_.empty()) stop();
}

XvfbServer::~XvfbServer() { stop(); }

void XvfbServer::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Makes a second stop() return at once, as when the destructor follows a failed start.
    pid_ = -1;
}

}  // namespace kit::window
