#pragma once
// The main thread's loop: posted tasks, timers on kit::Clock, and I/O pollers
// (the HTTP client's transfers) all run here.  Work from other threads comes
// in through post(), which is the only thread-safe entry.  A thread of its
// own may run a loop too (LoopThread); on the manual clock it follows the
// main loop's advance().

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <deque>
#include <thread>
#include <vector>

namespace kit {

// An I/O source pumped by the loop.  poll() waits for its I/O at most
// maxWaitSeconds (real time), handles what arrived and says whether it
// handled anything (a turn that did work does not wait); wakeup() is called from
// any thread to cut a wait short.  active() and wakeup() are called with the
// loop's lock held, so they must not call back into the loop.
class Poller {
public:
    virtual ~Poller() = default;
    virtual bool active() const = 0;
    virtual bool poll(double maxWaitSeconds) = 0;
    virtual void wakeup() = 0;
};

using TimerId = std::uint64_t;

class RunLoop {
public:
    static RunLoop& main();
    ~RunLoop();

    // Thread-safe: runs fn on the loop's thread at its next turn.
    void post(std::function<void()> fn);
    // Loop thread: runs fn at a turn after this one (work posted now may
    // still run in this turn): long work taken in pieces lets what waits
    // (input, replies, timers, drawing) in between.  advance() runs it too,
    // as the turns it stands for pass.
    void postLater(std::function<void()> fn);
    // Thread-safe: work that may run long (a page's script entered from the
    // loop, a large page's hand-over), whoever puts it in.  It runs at a turn
    // after this one, in order with the other work put in so, while the turn's
    // bound lasts (LoopTurn); what the bound leaves waits for the next turn.
    // advance() runs it all, as the turns it stands for pass.
    void postInTurn(std::function<void()> fn);
    // Loop thread: fn runs when Clock passes now + delay; repeating when
    // interval > 0.  Returns an id for cancel().
    TimerId schedule(double delaySeconds, std::function<void()> fn, double intervalSeconds = 0);
    void cancel(TimerId id);
    bool isScheduled(TimerId id) const;
    // Time of the earliest timer, or a negative number when none.
    double nextFireTime() const;

    // One turn: runs posted tasks, then due timers and work put in turn
    // while the turn's bound lasts, then waits up to maxWaitSeconds of real
    // time for I/O or posted work (or wake()).  Whether any task, timer or
    // I/O was handled.
    bool runOnce(double maxWaitSeconds);
    // Thread-safe: ends the current wait (or the next one) without work.
    void wake();
    // Whether an I/O source has work under way (its wait is the loop's).
    bool hasActivePoller() const;
    // Turns until pred() holds or realTimeoutSeconds of real time pass.
    bool runUntil(const std::function<bool()>& pred, double realTimeoutSeconds);
    // Turns until stop() (real clock only).
    void run();
    void stop();

    // Manual clock: moves time forward by seconds, firing every timer that
    // falls due, in time order, with the clock set to each timer's time.
    // Posted tasks run between timers.  The loops that follow this one run
    // their due timers at each of those times too, and the work those lead
    // to, while this loop waits for them (running what they post to it).
    void advance(double seconds);

    // A loop on another thread keeps to this loop's manual clock: it fires
    // a timer only once this loop's advance() (or its own turn at the time
    // it was made) reached the timer's time.  Added and removed on this
    // loop's thread.
    void addFollower(RunLoop& follower);
    void removeFollower(RunLoop& follower);

    void addPoller(Poller* p);
    void removePoller(Poller* p);

    // Drops every timer and task (fresh state between tests).
    void reset();
    std::thread::id threadId() const { return owner_; }
    void adoptCurrentThread() { owner_ = std::this_thread::get_id(); }

private:
    friend class Environment;
    friend class LoopThread;
    RunLoop();
    bool runPosted();
    // Work put off to a later turn joins the posted work; false when there was none.
    bool takeLater();
    // Posted work, and work put off to later turns, until none is left;
    // whether any ran.
    bool runPending();
    // Follower's thread: due timers up to now and the work they lead to,
    // until none is left; whether any ran.
    bool runDue(double now);
    // The time up to which this loop's timers may fire now.
    double timersNow() const;
    // The followers run their work due at now, and this loop what they
    // posted meanwhile, until neither has any left; whether any ran.
    bool settleFollowers(double now);
    // Waits (bounded, in real time) until every follower asked has answered
    // or gone, running the work posted here meanwhile.
    struct Settling;
    bool awaitFollowers(const std::vector<std::pair<RunLoop*, std::shared_ptr<Settling>>>& asked);
    bool hasFollower(RunLoop* loop) const;
    // The turn's bounded work: due timers, and work put in turn (each of
    // them stops once the bound is used up and something ran; ranOne says
    // whether anything bounded ran in the turn so far).
    bool fireDueTimers(double now, bool& ranOne);
    bool runInTurn(bool& ranOne);
    // Work put in turn before now may run (advance: all of it).
    void markInTurnReady();
    // Whether a poller handled I/O while waiting.
    bool wait(double maxWaitSeconds);
    bool pollAll(double maxWaitSeconds);
    bool hasPoller(Poller* p) const;

    struct Timer {
        double fireAt;
        double interval;
        std::function<void()> fn;
        // A repeating timer fires at firstFire + n * interval, computed afresh
        // each time so that rounding does not drift over many ticks.
        double firstFire = 0;
        std::uint64_t ticks = 0;
    };
    // Timers are touched on the loop's thread, but an owner may be destroyed
    // (and cancel) elsewhere, so they have their own lock.
    mutable std::mutex timersMu_;
    std::map<TimerId, Timer> timers_;
    TimerId nextId_ = 1;

    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> posted_;
    std::deque<std::function<void()>> later_;
    std::deque<std::function<void()>> inTurn_;
    std::size_t inTurnReady_ = 0;  // the first of inTurn_ that were there when the turn began
    // Timers and work put in turn take the turn's first place by turns, so
    // that neither waits for ever behind the other.
    bool timersFirst_ = false;
    std::vector<Poller*> pollers_;
    std::vector<RunLoop*> followers_;
    // A follower's timers fire up to the time its leader last told it.
    std::atomic<bool> following_{false};
    std::atomic<double> heardUpTo_{0};
    bool stopped_ = false;
    bool woken_ = false;
    std::thread::id owner_;
};

}  // namespace kit
