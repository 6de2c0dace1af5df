#include "kit/foundation/LoopThread.h"

#include <pthread.h>

#include <utility>

namespace kit {

namespace {
// The longest a thread's idle wait lasts before it looks again.
constexpr double kIdleSeconds = 0.25;
thread_local RunLoop* threadLoop = nullptr;
}  // namespace

LoopThread::LoopThread(const std::string& name, std::function<void()> atEnd)
    : atEnd_(std::move(atEnd)), leader_(RunLoop::main()) {
    leader_.addFollower(loop_);
    thread_ = std::thread([this] { run(); });
    pthread_setname_np(thread_.native_handle(), name.substr(0, 15).c_str());
    loop_.owner_ = thread_.get_id();
}

LoopThread::~LoopThread() {
    quit_ = true;
    loop_.wake();
    thread_.join();
    leader_.removeFollower(loop_);
}

RunLoop& LoopThread::current() { return threadLoop ? *threadLoop : RunLoop::main(); }

void LoopThread::run() {
    threadLoop = &loop_;
    while (!quit_.load()) loop_.runOnce(kIdleSeconds);
    // What was left is dropped here, where it was made.
    loop_.reset();
    if (atEnd_) atEnd_();
    threadLoop = nullptr;
}

}  // namespace kit
