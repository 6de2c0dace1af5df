#include "kit/web/ScriptRuntime.h"

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#endif
#include <js/GCAPI.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Stack.h>
#include <jsapi.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace kit {

namespace {

// How much native stack scripts may use (deep recursion ends in a catchable error).
constexpr std::size_t kStackQuota = 1024 * 1024;
constexpr std::size_t kDefaultHeap = 64u * 1024 * 1024;
// The watchdog looks this often while a turn runs.
constexpr auto kWatchStep = std::chrono::milliseconds(10);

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
std::atomic<JSContext*> firstContext{nullptr};
std::atomic<bool> shutDown{false};

// The engine's own threads hold locks that its static destructors would
// find busy: it is shut down before them, with the first thread's context.
void shutDownAtExit() {
    shutDown = true;
    if (JSContext* cx = firstContext.exchange(nullptr)) JS_DestroyContext(cx);
    JS_ShutDown();
}
}  // namespace

bool ScriptRuntime::isShutDown() { return shutDown; }

double ScriptRuntime::threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

ScriptRuntime& ScriptRuntime::forThisThread() {
    static std::once_flag started;
    std::call_once(started, [] {
        if (!JS_Init()) std::abort();
    });
    // Kept for the thread's life and beyond: page contexts dropped late still find it.
    thread_local ScriptRuntime* runtime = new ScriptRuntime();
    JSContext* none = nullptr;
    if (firstContext.compare_exchange_strong(none, runtime->cx_)) std::atexit(shutDownAtExit);
    return *runtime;
}

ScriptRuntime::ScriptRuntime() {
    cx_ = JS_NewContext(JS::DefaultHeapMaxBytes);
    if (!cx_ || !JS::InitSelfHostedCode(cx_)) std::abort();
    JS_SetNativeStackQuota(cx_, kStackQuota);
    JS_SetGCParameter(cx_, JSGC_MAX_BYTES, kDefaultHeap);
    JS_AddInterruptCallback(cx_, &ScriptRuntime::interrupted);
    JS_SetContextPrivate(cx_, this);
    watchdog_ = std::thread([this] { watch(); });
    watchdog_.detach();
}

ScriptRuntime::~ScriptRuntime() = default;

void ScriptRuntime::setHeapLimit(std::size_t bytes) { JS_SetGCParameter(cx_, JSGC_MAX_BYTES, static_cast<uint32_t>(bytes)); }

bool ScriptRuntime::interrupted(JSContext* cx) {
    auto* self = static_cast<ScriptRuntime*>(JS_GetContextPrivate(cx));
    std::lock_guard<std::mutex> lock(self->mutex_);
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

void ScriptRuntime::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return running_; });
        while (running_) {
            wake_.wait_for(lock, kWatchStep);
            if (running_) JS_RequestInterruptCallback(cx_);
        }
    }
}

ScriptRuntime::Turn::Turn(ScriptRuntime& runtime, double seconds, std::size_t growthBytes)
    : runtime_(runtime), outermost_(runtime.depth_++ == 0) {
    if (!outermost_) return;
    runtime_.stop_ = Stop::None;
    const std::size_t rss = residentBytes();
    {
        std::lock_guard<std::mutex> lock(runtime_.mutex_);
        runtime_.deadline_ = threadSeconds() + seconds;
        runtime_.rssLimit_ = rss + growthBytes;
        runtime_.running_ = true;
    }
    runtime_.wake_.notify_all();
}

ScriptRuntime::Turn::~Turn() {
    --runtime_.depth_;
    if (!outermost_) return;
    std::lock_guard<std::mutex> lock(runtime_.mutex_);
    runtime_.running_ = false;
}

}  // namespace kit
