#pragma once
// The JavaScript engine of a thread (SpiderMonkey, whose headers stay in
// kit/web's .cpp files).  The engine starts once per process and keeps one
// context per thread for the process's life: that is how the library works
// (one JS_Init, one context on each thread that runs scripts), and the
// context holds no state of the app; each page has a global of its own.
// The main thread's context is shut down with the engine at exit; another
// thread's ends when that thread ends it (endThisThread), before it ends,
// whichever thread started the engine.
//
// Every entry into scripts is a turn under limits: a watchdog thread asks
// the running script to stop once the turn's time is up (the processor time
// the script's thread spent, so that a busy machine stops no page early), or once the
// process has grown by more than the turn's memory allowance (memory the
// garbage-collected heap does not count, such as array storage); the
// collected heap itself is bounded too.  Turns nest (a script's call into
// the app may run another script); the outermost one sets the limits.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <memory>
#include <thread>
#include <vector>

struct JSContext;
class JSObject;

namespace kit {

class ScriptRuntime {
public:
    enum class Stop { None, Time, Memory, Ended };

    // What tools show as the name of a context's watchdog thread.
    static constexpr const char* kWatchdogName = "script watchdog";
    // The calling thread's engine, started on first use.
    static ScriptRuntime& forThisThread();
    // The calling thread's context ends, and its watchdog with it: the
    // thread has let go of every page it ran.  Not the main thread's,
    // which ends with the engine.
    static void endThisThread();
    // From any thread: the context's thread is ending, and no script runs on
    // it again: the one running stops at its next step (Stop::Ended), as
    // does any that starts after.
    void end();
    // The process is ending and the engine has shut down: nothing may touch it.
    static bool isShutDown();
    // Seconds of processor time the calling thread has used: what a turn's
    // time and a page's script budget count.
    static double threadSeconds();
    ScriptRuntime(const ScriptRuntime&) = delete;
    ScriptRuntime& operator=(const ScriptRuntime&) = delete;

    JSContext* context() const { return cx_; }
    // The global whose zone the context's pages share, made on first use
    // and let go before the context ends.
    JSObject* sharedZone();
    // Runs on the context's thread as the context ends, before it does.
    void atEnd(std::function<void()> work) { atEnd_.push_back(std::move(work)); }
    // The collected heap's bound, for all pages of the thread together.
    void setHeapLimit(std::size_t bytes);

    // Runs the global's jobs in order, those they queue too, until none is
    // left.  False when one failed: its error is pending, or (none pending)
    // the turn stopped it; the jobs after it stay queued.
    bool runJobs(JSObject* global);
    // A promise of the global rejected with no handler since it last asked
    // (null when none), one at a time, oldest first.
    JSObject* takeRejection(JSObject* global);
    // Queues a function as a job of the global, after the jobs queued before
    // it (promise reactions among them): a microtask a page's script queued.
    void enqueueJob(JSObject* global, JSObject* job);
    // The global's jobs and rejections are let go (its page ended).
    void dropJobs(JSObject* global);
    // Runs work the app does on a script's behalf that is not the script's
    // own (building its page's tree): the running turn's time and memory
    // allowances grow by what it took.  The processor seconds it took.
    double outsideTurn(const std::function<void()>& work);
    // Work done for the running script on another thread (a layout it
    // waits for) counts toward the turn's time as its own work does; once
    // the time is up the turn is stopped, as the watchdog stops it.  Whether
    // the turn has time left.
    bool chargeTurn(double seconds);
    // The running turn was stopped: its script ends at its next step, and a
    // native that finds it so ends it (returns false).
    bool stopping() const { return depth_ > 0 && stop_.load() != Stop::None; }

    class Turn {
    public:
        Turn(ScriptRuntime& runtime, double seconds, std::size_t growthBytes);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        // What stopped the outermost turn (None while it runs unhindered).
        Stop stop() const { return runtime_.stop_.load(); }
        bool outermost() const { return outermost_; }
        // Whether the outermost turn's time is up: the app's work between
        // scripts (which the watchdog does not stop) asks, and ends there.
        bool timeUp() const;

    private:
        ScriptRuntime& runtime_;
        bool outermost_;
    };

private:
    class Jobs;
    struct Anchor;
    ScriptRuntime();
    ~ScriptRuntime();
    static bool interrupted(JSContext* cx);
    void watch();

    JSContext* cx_ = nullptr;
    std::unique_ptr<Jobs> jobs_;
    std::unique_ptr<Anchor> anchor_;
    std::vector<std::function<void()>> atEnd_;
    int depth_ = 0;
    std::atomic<Stop> stop_{Stop::None};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = false;     // a turn is on (guarded by mutex_)
    bool ending_ = false;      // the watchdog ends (guarded by mutex_)
    bool ended_ = false;       // no script runs again (guarded by mutex_)
    double deadline_ = 0;      // the script thread's processor seconds (guarded by mutex_)
    std::size_t rssLimit_ = 0; // bytes of resident memory (guarded by mutex_)
    std::thread watchdog_;
};

}  // namespace kit
