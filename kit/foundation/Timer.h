#pragma once
// A timer owned by an object: it stops when the owner drops it.

#include <functional>

#include "kit/foundation/RunLoop.h"

namespace kit {

class Timer {
public:
    Timer() = default;
    ~Timer() { invalidate(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    Timer(Timer&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    Timer& operator=(Timer&& o) noexcept {
        if (this != &o) { invalidate(); id_ = o.id_; o.id_ = 0; }
        return *this;
    }

    // Fires fn every interval seconds (repeats) or once after interval.
    static Timer scheduled(double interval, bool repeats, std::function<void()> fn) {
        Timer t;
        t.id_ = RunLoop::main().schedule(interval, std::move(fn), repeats ? interval : 0);
        return t;
    }
    void invalidate() {
        if (id_) RunLoop::main().cancel(id_);
        id_ = 0;
    }
    bool isValid() const { return id_ && RunLoop::main().isScheduled(id_); }

private:
    TimerId id_ = 0;
};

}  // namespace kit
