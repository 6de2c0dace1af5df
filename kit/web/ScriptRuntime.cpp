/*
 * Gives each thread its own SpiderMonkey context, keeps the pages' promise jobs apart and stops
 * scripts that pass their limits. The outermost Turn sets deadline_, rssLimit_ and running_ under
 * mutex_ and wakes the watchdog thread. The watchdog only requests interrupts; interrupted then
 * compares the limits on the script's own thread and records the cause in stop_. outsideTurn and
 * chargeTurn move the same deadline while a turn runs. Teardown joins the watchdog first and
 * destroys the context before the job queue it points to.
 */
#include "kit/web/ScriptRuntime.h"

#include "kit/web/EngineApi.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>

namespace kit {

namespace {

// How much native stack scripts may use (deep recursion ends in a catchable error).
constexpr std::size_t kStackQuota = 1024 * 1024;
// The bound a new context starts with, until setHeapLimit replaces it.
constexpr std::size_t kDefaultHeap = 64u * 1024 * 1024;
// The watchdog looks this often while a turn runs.
constexpr auto kWatchStep = std::chrono::milliseconds(10);

// The second field of statm counts resident pages, so 2560 pages of 4096 bytes give 10 MiB. A
// failed read gives 0, which never exceeds a turn's limit.
std::size_t residentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return read == 2 ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace

namespace {
// The process's main thread's context, which the exit ends: another
// thread's is ended by that thread (endThisThread), whichever came first.
std::atomic<JSContext*> mainContext{nullptr};
std::atomic<bool> shutDown{false};
// The calling thread's engine, kept for the thread's life and beyond (page
// contexts dropped late still find it), unless the thread ends it.
thread_local ScriptRuntime* threadRuntime = nullptr;

// On Linux the main thread's id equals the process id.
bool onMainThread() { return ::gettid() == ::getpid(); }

// The engine's own threads hold locks that its static destructors would
// find busy: it is shut down before them, with the main thread's context.
void shutDownAtExit() {
    shutDown = true;
    if (JSContext* cx = mainContext.exchange(nullptr)) JS_DestroyContext(cx);
    JS_ShutDown();
}
}  // namespace

// The context's promise jobs, each kept with the global current when it was
// queued (the page whose script queued it), and the promises rejected with
// no handler, likewise.  The engine's own job queue would run every page's
// jobs together, and report a failed one through a hook a page never has.
class ScriptRuntime::Jobs final : public JS::JobQueue {
public:
    // Persistent roots keep both objects alive while they wait in a queue, and follow them if the
    // collector moves them.
    struct Held {
        Held(JSContext* cx, JSObject* object, JSObject* global) : object(cx, object), global(cx, global) {}
        JS::PersistentRootedObject object;
        JS::PersistentRootedObject global;
    };
    using Queue = std::deque<std::unique_ptr<Held>>;

    explicit Jobs(JSContext* cx) : cx_(cx) {
        JS::SetJobQueue(cx, this);
        JS::SetPromiseRejectionTrackerCallback(cx, &Jobs::tracked, this);
    }

    JSObject* getIncumbentGlobal(JSContext* cx) override { return JS::CurrentGlobalOrNull(cx); }

    bool enqueuePromiseJob(JSContext* cx, JS::HandleObject, JS::HandleObject job, JS::HandleObject,
                           JS::HandleObject) override {
        queue_.push_back(std::make_unique<Held>(cx, job, JS::CurrentGlobalOrNull(cx)));
        return true;
    }

    // Only the engine's debugger asks for this; kit runs each page's jobs itself.
    void runJobs(JSContext* cx) override {
        JS::RootedObject job(cx);
        JS::RootedValue ignored(cx);
        while (!queue_.empty()) {
            std::unique_ptr<Held> next = std::move(queue_.front());
            queue_.pop_front();
            JSAutoRealm realm(cx, next->global);
            job = next->object;
            if (!JS::Call(cx, JS::UndefinedHandleValue, job, JS::HandleValueArray::empty(), &ignored)) {
                JS_ClearPendingException(cx);
            }
        }
    }

    bool empty() const override { return queue_.empty(); }

    // The search starts again at the front after each job, so jobs queued by a running one are
    // found too. With A1, B1, A2 queued, a run for A calls A1 and A2 and leaves B1.
    bool runFor(JS::HandleObject global) {
        JS::RootedObject job(cx_);
        JS::RootedValue ignored(cx_);
        while (take(queue_, global, &job)) {
            if (!JS::Call(cx_, JS::UndefinedHandleValue, job, JS::HandleValueArray::empty(), &ignored)) return false;
        }
        return true;
    }

    void enqueue(JSObject* job, JSObject* global) { queue_.push_back(std::make_unique<Held>(cx_, job, global)); }

    JSObject* takeRejection(JS::HandleObject global) {
        JS::RootedObject promise(cx_);
        return take(rejected_, global, &promise) ? promise.get() : nullptr;
    }

    // What is still held is let go, while the context lives.
    void clear() {
        queue_.clear();
        rejected_.clear();
    }

    void drop(JSObject* global) {
        // Jobs belong to a page by the identity of its global, the same test take uses.
        const auto of = [global](const std::unique_ptr<Held>& h) { return h->global.get() == global; };
        std::erase_if(queue_, of);
        std::erase_if(rejected_, of);
    }

private:
    class Saved final : public SavedJobQueue {
    public:
        // A moved-from deque has no promised content, so it is cleared to start the interruption
        // with an empty queue. The destructor puts the saved jobs back in place of whatever is
        // queued then.
        explicit Saved(Jobs& jobs) : jobs_(jobs), queue_(std::move(jobs.queue_)) { jobs.queue_.clear(); }
        ~Saved() override { jobs_.queue_ = std::move(queue_); }

    private:
        Jobs& jobs_;
        Queue queue_;
    };

    js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext* cx) override {
        auto saved = js::MakeUnique<Saved>(*this);
        if (!saved) JS_ReportOutOfMemory(cx);
        return saved;
    }

    static bool take(Queue& from, JS::HandleObject global, JS::MutableHandleObject out) {
        auto it = std::find_if(from.begin(), from.end(), [&](const std::unique_ptr<Held>& h) { return h->global.get() == global.get(); });
        if (it == from.end()) return false;
        // The object passes to the caller's root before the entry, and the root it holds, is
        // erased.
        out.set((*it)->object);
        from.erase(it);
        return true;
    }

    // A rejection is kept until it is asked for; a handler attached before that takes it off the
    // list again.
    static void tracked(JSContext* cx, bool, JS::HandleObject promise, JS::PromiseRejectionHandlingState state, void* data) {
        auto* self = static_cast<Jobs*>(data);
        if (state == JS::PromiseRejectionHandlingState::Handled) {
            std::erase_if(self->rejected_, [&](const std::unique_ptr<Held>& h) { return h->object.get() == promise.get(); });
        } else if (JSObject* global = JS::CurrentGlobalOrNull(cx)) {
            self->rejected_.push_back(std::make_unique<Held>(cx, promise, global));
        }
    }

    JSContext* cx_;
    Queue queue_;
    Queue rejected_;
};

struct ScriptRuntime::Anchor {
    JS::PersistentRootedObject global;
};

JSObject* ScriptRuntime::sharedZone() {
    static const JSClass anchorClass = {"anchor", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};
    // A failed creation leaves anchor_ empty, so the next call tries again.
    if (!anchor_) {
        JS::RealmOptions options;
        JSObject* made = JS_NewGlobalObject(cx_, &anchorClass, nullptr, JS::FireOnNewGlobalHook, options);
        if (!made) return nullptr;
        anchor_ = std::make_unique<Anchor>(Anchor{JS::PersistentRootedObject(cx_, made)});
    }
    return anchor_->global;
}

bool ScriptRuntime::isShutDown() { return shutDown; }

double ScriptRuntime::threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

ScriptRuntime& ScriptRuntime::forThisThread() {
    static std::once_flag started;
    // JS_Init may run once per process and must come before any context, whichever thread gets
    // here first.
    std::call_once(started, [] {
        if (!JS_Init()) std::abort();
    });
    if (threadRuntime) return *threadRuntime;
    threadRuntime = new ScriptRuntime();
    if (onMainThread()) mainContext = threadRuntime->cx_;
    static std::once_flag ends;
    // Registered after the first engine is up: exit handlers run in reverse order, so this one
    // precedes the destructors of statics built before it.
    std::call_once(ends, [] { std::atexit(shutDownAtExit); });
    return *threadRuntime;
}

void ScriptRuntime::endThisThread() {
    if (!threadRuntime || threadRuntime->cx_ == mainContext.load()) return;
    // The pointer is cleared as the engine goes, so a later forThisThread on this thread starts a
    // new one instead of finding a dead one.
    delete std::exchange(threadRuntime, nullptr);
}

ScriptRuntime::ScriptRuntime() {
    cx_ = JS_NewContext(JS::DefaultHeapMaxBytes);
    if (!cx_ || !JS::InitSelfHostedCode(cx_)) std::abort();
    JS_SetNativeStackQuota(cx_, kStackQuota);
    JS_SetGCParameter(cx_, JSGC_MAX_BYTES, kDefaultHeap);
    JS_AddInterruptCallback(cx_, &ScriptRuntime::interrupted);
    JS_SetContextPrivate(cx_, this);
    jobs_ = std::make_unique<Jobs>(cx_);
    // Started last, because the watchdog uses cx_ as soon as a turn runs.
    watchdog_ = std::thread([this] { watch(); });
    pthread_setname_np(watchdog_.native_handle(), kWatchdogName);
}

// The order matters: the watchdog must be joined before the context it interrupts goes, the atEnd_
// work still needs a live context, and every persistent root must be released before
// JS_DestroyContext.
ScriptRuntime::~ScriptRuntime() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    watchdog_.join();
    for (auto& work : std::exchange(atEnd_, {})) work();
    anchor_.reset();
    // The context's queue is the engine's until the context is gone.
    jobs_->clear();
    JS_DestroyContext(cx_);
    jobs_.reset();
}

bool ScriptRuntime::runJobs(JSObject* global) {
    // Rooted here because a job can trigger a collection, which may move the global behind a raw
    // pointer.
    JS::RootedObject g(cx_, global);
    return jobs_->runFor(g);
}

JSObject* ScriptRuntime::takeRejection(JSObject* global) {
    JS::RootedObject g(cx_, global);
    return jobs_->takeRejection(g);
}

void ScriptRuntime::enqueueJob(JSObject* global, JSObject* job) { jobs_->enqueue(job, global); }

void ScriptRuntime::dropJobs(JSObject* global) { jobs_->drop(global); }

// The engine's parameter is 32 bits wide, so the bound has to stay below 4 GiB.
void ScriptRuntime::setHeapLimit(std::size_t bytes) { JS_SetGCParameter(cx_, JSGC_MAX_BYTES, static_cast<uint32_t>(bytes)); }

void ScriptRuntime::end() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set before the interrupt is requested, so that the callback it causes finds the flag.
        ended_ = true;
    }
    JS_RequestInterruptCallback(cx_);
}

// Called by the engine on the context's thread. Returning false ends the script without an
// exception it could catch, so stop_ is the only record of why. The end of the thread is tested
// first, as it holds outside a turn too.
bool ScriptRuntime::interrupted(JSContext* cx) {
    auto* self = static_cast<ScriptRuntime*>(JS_GetContextPrivate(cx));
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (self->ended_) {
        self->stop_ = Stop::Ended;
        return false;
    }
    // A request made just before a turn ended can arrive after it; no limits apply then.
    if (!self->running_) return true;
    if (threadSeconds() > self->deadline_) {
        self->stop_ = Stop::Time;
        return false;
    }
    if (residentBytes() > self->rssLimit_) {
        self->stop_ = Stop::Memory;
        return false;
    }
    return true;
}

// Sleeps until a turn starts, then asks for an interrupt at each step. It cannot judge the time
// itself: threadSeconds reads the calling thread's clock, which here would be the watchdog's.
void ScriptRuntime::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return running_ || ending_; });
        if (ending_) return;
        while (running_ && !ending_) {
            wake_.wait_for(lock, kWatchStep);
            // The wait gives up the mutex, so the turn may have ended meanwhile.
            if (running_) JS_RequestInterruptCallback(cx_);
        }
    }
}

double ScriptRuntime::outsideTurn(const std::function<void()>& work) {
    const double began = threadSeconds();
    const std::size_t rss = residentBytes();
    // Runs without the mutex: a script started by the work would need it in interrupted and
    // deadlock.
    work();
    const double took = threadSeconds() - began;
    const std::size_t after = residentBytes();
    // Memory that shrank counts as no growth, since the unsigned difference would wrap to a huge
    // allowance.
    const std::size_t grew = after > rss ? after - rss : 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) {
        deadline_ += took;
        rssLimit_ += grew;
    }
    return took;
}

bool ScriptRuntime::chargeTurn(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return true;
    // Other threads' time does not show on this thread's clock, so the deadline moves closer
    // instead. With the deadline at 5.0 and the clock at 4.2, a charge of 1.0 moves it to 4.0 and
    // stops the turn.
    deadline_ -= seconds;
    if (threadSeconds() <= deadline_) return true;
    stop_ = Stop::Time;
    return false;
}

ScriptRuntime::Turn::Turn(ScriptRuntime& runtime, double seconds, std::size_t growthBytes)
    : runtime_(runtime), outermost_(runtime.depth_++ == 0) {
    if (!outermost_) return;
    runtime_.stop_ = Stop::None;
    const std::size_t rss = residentBytes();
    {
        std::lock_guard<std::mutex> lock(runtime_.mutex_);
        // The deadline is a point on this thread's processor clock: at 3.0 seconds used, a 2
        // second turn ends at 5.0.
        runtime_.deadline_ = threadSeconds() + seconds;
        runtime_.rssLimit_ = rss + growthBytes;
        runtime_.running_ = true;
        // A script that starts after the end stops at its first step.
        if (runtime_.ended_) JS_RequestInterruptCallback(runtime_.cx_);
    }
    runtime_.wake_.notify_all();
}

// Only compares and leaves stop_ alone. Asked on a nested turn, it answers for the outermost one,
// whose deadline is the one kept.
bool ScriptRuntime::Turn::timeUp() const {
    std::lock_guard<std::mutex> lock(runtime_.mutex_);
    return runtime_.running_ && threadSeconds() > runtime_.deadline_;
}

ScriptRuntime::Turn::~Turn() {
    --runtime_.depth_;
    if (!outermost_) return;
    std::lock_guard<std::mutex> lock(runtime_.mutex_);
    // The watchdog sees this at its next step and goes back to sleep. stop_ keeps its value until
    // the next outermost turn resets it, but stopping ignores it at depth 0.
    runtime_.running_ = false;
}

}  // namespace kit
