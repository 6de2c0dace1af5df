#include "kit/foundation/RunLoop.h"

#include <algorithm>

#include "kit/foundation/Clock.h"

namespace kit {

RunLoop::RunLoop() : owner_(std::this_thread::get_id()) {}

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

void RunLoop::post(std::function<void()> fn) {
    std::vector<Poller*> pollers;
    {
        std::lock_guard<std::mutex> lock(mu_);
        posted_.push_back(std::move(fn));
        pollers = pollers_;
    }
    cv_.notify_all();
    for (auto* p : pollers) p->wakeup();
}

TimerId RunLoop::schedule(double delaySeconds, std::function<void()> fn, double intervalSeconds) {
    TimerId id = nextId_++;
    timers_[id] = Timer{Clock::now() + std::max(0.0, delaySeconds), intervalSeconds, std::move(fn)};
    return id;
}

void RunLoop::cancel(TimerId id) { timers_.erase(id); }

bool RunLoop::isScheduled(TimerId id) const { return timers_.count(id) > 0; }

double RunLoop::nextFireTime() const {
    double best = -1;
    for (const auto& [id, t] : timers_) {
        if (best < 0 || t.fireAt < best) best = t.fireAt;
    }
    return best;
}

bool RunLoop::runPosted() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mu_);
        batch.swap(posted_);
    }
    for (auto& fn : batch) fn();
    return !batch.empty();
}

bool RunLoop::fireDueTimers(double now) {
    bool fired = false;
    while (true) {
        // Earliest due timer; ties go to the one scheduled first (lower id).
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.fireAt <= now && (due == timers_.end() || it->second.fireAt < due->second.fireAt)) due = it;
        }
        if (due == timers_.end()) return fired;
        TimerId id = due->first;
        auto fn = due->second.fn;  // a copy: the callback may cancel its own timer
        if (due->second.interval > 0) {
            due->second.fireAt += due->second.interval;
        } else {
            timers_.erase(due);
        }
        fired = true;
        fn();
        (void)id;
        runPosted();
    }
}

void RunLoop::wait(double maxWaitSeconds) {
    if (maxWaitSeconds <= 0) return;
    std::vector<Poller*> active;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (!posted_.empty()) return;
        for (auto* p : pollers_) if (p->active()) active.push_back(p);
    }
    if (!Clock::isManual()) {
        double next = nextFireTime();
        if (next >= 0) maxWaitSeconds = std::min(maxWaitSeconds, std::max(0.0, next - Clock::now()));
    }
    if (!active.empty()) {
        // One poller waits; the others are given a zero-length turn.
        active.front()->poll(maxWaitSeconds);
        for (std::size_t i = 1; i < active.size(); ++i) active[i]->poll(0);
        return;
    }
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait_for(lock, std::chrono::duration<double>(maxWaitSeconds), [&] { return !posted_.empty() || stopped_; });
}

void RunLoop::runOnce(double maxWaitSeconds) {
    bool didWork = runPosted();
    didWork |= fireDueTimers(Clock::now());
    {
        std::vector<Poller*> pollers;
        {
            std::lock_guard<std::mutex> lock(mu_);
            pollers = pollers_;
        }
        // Let I/O that is already finished be handled without waiting.
        for (auto* p : pollers) if (p->active()) p->poll(0);
    }
    didWork |= runPosted();
    if (!didWork) wait(maxWaitSeconds);
    runPosted();
}

bool RunLoop::runUntil(const std::function<bool()>& pred, double realTimeoutSeconds) {
    double deadline = Clock::realSeconds() + realTimeoutSeconds;
    while (!pred()) {
        double left = deadline - Clock::realSeconds();
        if (left <= 0) return pred();
        runOnce(std::min(left, 0.05));
    }
    return true;
}

void RunLoop::run() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stopped_ = false;
    }
    while (true) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (stopped_) break;
        }
        runOnce(0.25);
    }
}

void RunLoop::stop() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stopped_ = true;
    }
    cv_.notify_all();
}

void RunLoop::advance(double seconds) {
    double target = Clock::now() + seconds;
    runPosted();
    while (true) {
        double next = nextFireTime();
        if (next < 0 || next > target) break;
        Clock::setManualTime(next);
        fireDueTimers(next);
        runPosted();
    }
    Clock::setManualTime(target);
    fireDueTimers(target);
    runPosted();
}

void RunLoop::addPoller(Poller* p) {
    std::lock_guard<std::mutex> lock(mu_);
    pollers_.push_back(p);
}

void RunLoop::removePoller(Poller* p) {
    std::lock_guard<std::mutex> lock(mu_);
    pollers_.erase(std::remove(pollers_.begin(), pollers_.end(), p), pollers_.end());
}

void RunLoop::reset() {
    timers_.clear();
    std::lock_guard<std::mutex> lock(mu_);
    posted_.clear();
    stopped_ = false;
}

}  // namespace kit
