/*
 * Starts a program with both ends piped and collects its output in one growing buffer. Reading
 * goes through readSome(), which readUntil() repeats up to a deadline and wait() repeats until the
 * output ends, before it collects the exit status. A descriptor or process id of -1 means there is
 * none, which is also the state after a failed start, so later calls then return at once.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string_view>

extern char** environ;

namespace kit::testsupport {

namespace {

std::string childProcessVariable(std::string_view entry) { return std::string(entry.substr(0, entry.find('='))); }

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv, const std::vector<std::string>& env) {
    int in[2], out[2];
    // Close-on-exec keeps the test's pipe ends out of the child, which gets only the two copies
    // made by dup2. Had it inherited the writing end of its own input, it would never see that
    // input end.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string name = childProcessVariable(*e);
        bool replaced = name == "GTEST_SHARD_INDEX" || name == "GTEST_TOTAL_SHARDS";
        for (const std::string& given : env) replaced = replaced || childProcessVariable(given) == name;
        if (!replaced) entries.push_back(*e);
    }
    for (const std::string& given : env) entries.push_back(given);
    // These hold pointers into the strings of `entries` and `argv`, so neither may change until
    // the spawn is done.
    std::vector<char*> envp, args;
    for (std::string& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return;
    }
    pid_ = pid;
    in_ = in[1];
    out_ = out[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) kill(SIGKILL);
    closeInput();
    if (out_ >= 0) ::close(out_);
}

bool ChildProcess::readSome(int milliseconds) {
    if (out_ < 0) return false;
    pollfd p{out_, POLLIN, 0};
    const int ready = ::poll(&p, 1, milliseconds);
    // A wait cut short by a signal returns true, meaning try again; a timeout returns false.
    if (ready <= 0) return ready < 0 && errno == EINTR;
    char buf[4096];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n < 0) return errno == EINTR;
    if (n == 0) {
        ::close(out_);
        out_ = -1;
        return false;
    }
    output_.append(buf, std::size_t(n));
    return true;
}

bool ChildProcess::readUntil(const std::string& text, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (output_.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (out_ < 0 || left.count() <= 0) return false;
        readSome(int(left.count()));
    }
    return true;
}

bool ChildProcess::write(const std::string& text) {
    return in_ >= 0 && ::write(in_, text.data(), text.size()) == ssize_t(text.size());
}

void ChildProcess::closeInput() {
    if (in_ < 0) return;
    ::close(in_);
    in_ = -1;
}

int ChildProcess::kill(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
    return wait();
}

int ChildProcess::wait() {
    if (pid_ <= 0) return -1;
    // What it prints is read on the way, so it never waits on a full pipe.
    while (out_ >= 0) readSome(-1);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Forgetting the id makes a second wait() or kill() return -1 and never signal a process that
    // has since been given the same number.
    pid_ = -1;
    return status;
}

std::string ChildProcess::self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

}  // namespace kit::testsupport
