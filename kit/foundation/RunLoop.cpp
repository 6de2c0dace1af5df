#include "kit/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/LoopTurn.h"

namespace kit {

namespace {
// The shortest repeat interval; a smaller one would never move the fire time.
constexpr double kMinInterval = 1e-4;
// How long advance() waits for a follower to run its due work: a bound that
// a machine many times slower meets, so that a follower that hangs ends the
// wait instead of the test.
constexpr double kFollowerWaitSeconds = 60;
}  // namespace

// A follower's answer to one settling: whether it ran anything.
struct RunLoop::Settling {
    std::atomic<bool> done{false};
    std::atomic<bool> worked{false};
};

RunLoop::RunLoop() : owner_(std::this_thread::get_id()) {}

// Callbacks are dropped while the loop is whole: their captures may cancel
// timers or post as they go.
RunLoop::~RunLoop() { reset(); }

RunLoop& RunLoop::main() {
    return Environment::current().get<RunLoop>();
}

void RunLoop::post(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        posted_.push_back(std::move(fn));
        // Woken under the lock: removePoller takes it too, so a poller is never
        // woken after it has been removed (and possibly destroyed).
        for (auto* p : pollers_) p->wakeup();
    }
    cv_.notify_all();
}

TimerId RunLoop::schedule(double delaySeconds, std::function<void()> fn, double intervalSeconds) {
    double fireAt = Clock::now() + std::max(0.0, delaySeconds);
    double interval = intervalSeconds > 0 ? std::max(intervalSeconds, kMinInterval) : 0;
    std::lock_guard<std::mutex> lock(timersMu_);
    TimerId id = nextId_++;
    timers_[id] = Timer{fireAt, interval, std::move(fn), fireAt, 0};
    return id;
}

void RunLoop::cancel(TimerId id) {
    std::function<void()> doomed;  // destroyed outside the lock: its captures may cancel timers
    std::lock_guard<std::mutex> lock(timersMu_);
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    doomed = std::move(it->second.fn);
    timers_.erase(it);
}

bool RunLoop::isScheduled(TimerId id) const {
    std::lock_guard<std::mutex> lock(timersMu_);
    return timers_.count(id) > 0;
}

double RunLoop::nextFireTime() const {
    std::lock_guard<std::mutex> lock(timersMu_);
    double best = -1;
    for (const auto& [id, t] : timers_) {
        if (best < 0 || t.fireAt < best) best = t.fireAt;
    }
    return best;
}

bool RunLoop::runPosted() {
    {
        // Most turns find nothing; an empty deque still costs an allocation.
        std::lock_guard<std::mutex> lock(mu_);
        if (posted_.empty()) return false;
    }
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mu_);
        batch.swap(posted_);
    }
    for (auto& fn : batch) fn();
    return true;
}

bool RunLoop::fireDueTimers(double now, bool& ranOne) {
    bool fired = false;
    while (true) {
        if (ranOne && !LoopTurn::timeLeft()) return fired;
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(timersMu_);
            // Earliest due timer; ties go to the one scheduled first (lower id).
            auto due = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                if (it->second.fireAt <= now && (due == timers_.end() || it->second.fireAt < due->second.fireAt)) {
                    due = it;
                }
            }
            if (due == timers_.end()) return fired;
            Timer& t = due->second;
            if (t.interval > 0) {
                fn = t.fn;  // a copy: the callback may cancel its own timer
                ++t.ticks;
                // On the real clock a loop that was held up skips the ticks it
                // missed instead of firing them in a burst; manual time fires each.
                if (!Clock::isManual() && t.firstFire + double(t.ticks) * t.interval <= now) {
                    t.ticks = std::uint64_t(std::floor((now - t.firstFire) / t.interval)) + 1;
                }
                t.fireAt = t.firstFire + double(t.ticks) * t.interval;
            } else {
                fn = std::move(t.fn);
                timers_.erase(due);
            }
        }
        fired = ranOne = true;
        fn();
        runPosted();
    }
}

void RunLoop::markInTurnReady() {
    std::lock_guard<std::mutex> lock(mu_);
    inTurnReady_ = inTurn_.size();
}

bool RunLoop::runInTurn(bool& ranOne) {
    bool ran = false;
    while (true) {
        if (ranOne && !LoopTurn::timeLeft()) return ran;
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(mu_);
            // A turn run from inside a piece may have taken some already.
            if (inTurnReady_ == 0 || inTurn_.empty()) return ran;
            fn = std::move(inTurn_.front());
            inTurn_.pop_front();
            --inTurnReady_;
        }
        ran = ranOne = true;
        fn();
        runPosted();
    }
}

bool RunLoop::hasPoller(Poller* p) const {
    std::lock_guard<std::mutex> lock(mu_);
    return std::find(pollers_.begin(), pollers_.end(), p) != pollers_.end();
}

bool RunLoop::pollAll(double maxWaitSeconds) {
    std::vector<Poller*> active;
    {
        std::lock_guard<std::mutex> lock(mu_);
        for (auto* p : pollers_) if (p->active()) active.push_back(p);
    }
    // One poller waits; the others are given a zero-length turn.  A poller a
    // callback removed meanwhile is skipped: it may be gone.
    bool first = true;
    bool handled = false;
    for (auto* p : active) {
        if (!hasPoller(p)) continue;
        handled |= p->poll(first ? maxWaitSeconds : 0);
        first = false;
    }
    return handled;
}

void RunLoop::wake() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        woken_ = true;
        for (auto* p : pollers_) p->wakeup();
    }
    cv_.notify_all();
}

bool RunLoop::hasActivePoller() const {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto* p : pollers_) {
        if (p->active()) return true;
    }
    return false;
}

bool RunLoop::wait(double maxWaitSeconds) {
    if (maxWaitSeconds <= 0) return pollAll(0);
    bool anyActive = false;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (!posted_.empty() || !later_.empty() || !inTurn_.empty()) return false;
        if (woken_) {
            woken_ = false;
            return false;
        }
        for (auto* p : pollers_) anyActive = anyActive || p->active();
    }
    if (!Clock::isManual()) {
        double next = nextFireTime();
        if (next >= 0) maxWaitSeconds = std::min(maxWaitSeconds, std::max(0.0, next - Clock::now()));
    }
    if (anyActive) {
        const bool handled = pollAll(maxWaitSeconds);
        std::lock_guard<std::mutex> lock(mu_);
        woken_ = false;
        return handled;
    }
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait_for(lock, std::chrono::duration<double>(maxWaitSeconds),
                 [&] { return !posted_.empty() || !inTurn_.empty() || stopped_ || woken_; });
    woken_ = false;
    return false;
}

bool RunLoop::runOnce(double maxWaitSeconds) {
    LoopTurn::begin(true);
    takeLater();
    markInTurnReady();
    bool didWork = runPosted();
    bool ranOne = false;
    timersFirst_ = !timersFirst_;
    if (timersFirst_) didWork |= fireDueTimers(timersNow(), ranOne);
    didWork |= runInTurn(ranOne);
    if (!timersFirst_) didWork |= fireDueTimers(timersNow(), ranOne);
    if (didWork) {
        // I/O that is already finished is handled too, without waiting.
        pollAll(0);
        runPosted();
        return true;
    }
    // The wait lets the pollers handle finished I/O before they wait, so
    // an idle turn asks them once.  What it brought: I/O a poller handled,
    // or posted work.
    bool brought = wait(maxWaitSeconds);
    brought |= runPosted();
    return brought;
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

double RunLoop::timersNow() const {
    const double now = Clock::now();
    if (!following_.load() || !Clock::isManual()) return now;
    return std::min(now, heardUpTo_.load());
}

void RunLoop::advance(double seconds) {
    LoopTurn::begin(false);
    double target = Clock::now() + seconds;
    runPending();
    settleFollowers(Clock::now());
    while (true) {
        double next = nextFireTime();
        {
            // A follower's timer at or before now that it has not fired is
            // one it could not reach in the bound: it has no more turns here.
            const double now = Clock::now();
            std::lock_guard<std::mutex> lock(mu_);
            for (RunLoop* f : followers_) {
                const double theirs = f->nextFireTime();
                if (theirs > now && (next < 0 || theirs < next)) next = theirs;
            }
        }
        if (next < 0 || next > target) break;
        Clock::setManualTime(next);
        bool ranOne = false;
        fireDueTimers(next, ranOne);
        runPending();
        settleFollowers(next);
    }
    Clock::setManualTime(target);
    bool ranOne = false;
    fireDueTimers(target, ranOne);
    runPending();
    settleFollowers(target);
}

void RunLoop::addFollower(RunLoop& follower) {
    follower.heardUpTo_ = Clock::now();
    follower.following_ = true;
    std::lock_guard<std::mutex> lock(mu_);
    followers_.push_back(&follower);
}

void RunLoop::removeFollower(RunLoop& follower) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        std::erase(followers_, &follower);
    }
    cv_.notify_all();
}

bool RunLoop::hasFollower(RunLoop* loop) const {
    std::lock_guard<std::mutex> lock(mu_);
    return std::find(followers_.begin(), followers_.end(), loop) != followers_.end();
}

bool RunLoop::runDue(double now) {
    LoopTurn::begin(false);
    if (now > heardUpTo_.load()) heardUpTo_ = now;
    bool ran = false;
    while (true) {
        bool ranOne = false;
        const bool timers = fireDueTimers(now, ranOne);
        if (!runPending() && !timers) return ran;
        ran = true;
    }
}

bool RunLoop::settleFollowers(double now) {
    bool any = false;
    while (true) {
        std::vector<std::pair<RunLoop*, std::shared_ptr<Settling>>> asked;
        {
            std::lock_guard<std::mutex> lock(mu_);
            for (RunLoop* f : followers_) asked.emplace_back(f, std::make_shared<Settling>());
        }
        if (asked.empty()) return any;
        for (auto& [follower, settling] : asked) {
            follower->post([follower = follower, settling = settling, leader = this, now] {
                settling->worked = follower->runDue(now);
                settling->done = true;
                leader->wake();
            });
        }
        bool worked = awaitFollowers(asked);
        for (auto& [follower, settling] : asked) worked |= settling->worked.load();
        // What they posted here, and the timers it set for now.
        bool ranOne = false;
        worked |= fireDueTimers(now, ranOne);
        worked |= runPending();
        if (!worked) return any;
        any = true;
    }
}

bool RunLoop::awaitFollowers(const std::vector<std::pair<RunLoop*, std::shared_ptr<Settling>>>& asked) {
    const double deadline = Clock::realSeconds() + kFollowerWaitSeconds;
    bool ran = false;
    while (true) {
        bool waiting = false;
        for (const auto& [follower, settling] : asked) waiting |= !settling->done.load() && hasFollower(follower);
        if (!waiting) return ran;
        // A follower may wait for an answer from this thread.
        if (runPosted()) {
            ran = true;
            continue;
        }
        const double left = deadline - Clock::realSeconds();
        if (left <= 0) {
            log::printf("A loop's thread did not run its due work within %.0f s; the clock goes on without it",
                        kFollowerWaitSeconds);
            return ran;
        }
        std::unique_lock<std::mutex> lock(mu_);
        cv_.wait_for(lock, std::chrono::duration<double>(std::min(left, 0.05)),
                     [&] { return !posted_.empty() || woken_; });
        woken_ = false;
    }
}

void RunLoop::postLater(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mu_);
    later_.push_back(std::move(fn));
    // A loop that waits elsewhere (a window's for its input) comes round for it at once.
    for (auto* p : pollers_) p->wakeup();
}

bool RunLoop::takeLater() {
    std::lock_guard<std::mutex> lock(mu_);
    if (later_.empty()) return false;
    for (auto& fn : later_) posted_.push_back(std::move(fn));
    later_.clear();
    return true;
}

void RunLoop::postInTurn(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        inTurn_.push_back(std::move(fn));
        for (auto* p : pollers_) p->wakeup();
    }
    cv_.notify_all();
}

bool RunLoop::runPending() {
    bool ran = runPosted();
    while (true) {
        if (takeLater()) {
            runPosted();
            ran = true;
            continue;
        }
        markInTurnReady();
        bool ranOne = false;
        if (!runInTurn(ranOne)) return ran;
        ran = true;
    }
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
    std::map<TimerId, Timer> doomedTimers;
    std::deque<std::function<void()>> doomedTasks;
    {
        std::lock_guard<std::mutex> lock(timersMu_);
        doomedTimers.swap(timers_);
    }
    {
        std::lock_guard<std::mutex> lock(mu_);
        doomedTasks.swap(posted_);
        for (auto& fn : later_) doomedTasks.push_back(std::move(fn));
        later_.clear();
        for (auto& fn : inTurn_) doomedTasks.push_back(std::move(fn));
        inTurn_.clear();
        inTurnReady_ = 0;
        stopped_ = false;
    }
    // The dropped callbacks are destroyed here, with no lock held.
}

}  // namespace kit
