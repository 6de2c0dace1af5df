// A page's turns: each entry into its scripts under the engine's limits and
// the page's budget, its promise jobs and errors, its timers, the work it
// has done in later turns, and its end when it is stopped or left.

#include "kit/web/PageScriptImpl.h"

#include <algorithm>
#include <string>
#include <utility>

#include "kit/foundation/Clock.h"
#include "kit/foundation/OneLine.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/WebHandOver.h"
#include "kit/ui/WebView.h"

namespace kit {

// Kept as long as the thread's engine, as the engine is (the main thread's
// beyond its end: pages dropped late still find it).
std::set<const PageScript::Impl*>& livePages() {
    thread_local std::set<const PageScript::Impl*>* pages = nullptr;
    if (!pages) {
        pages = new std::set<const PageScript::Impl*>();
        ScriptRuntime::forThisThread().atEnd([] { delete std::exchange(pages, nullptr); });
    }
    return *pages;
}

void PageScript::Impl::settle(int token, Value result, const std::string& error) {
    auto it = evaluations.find(token);
    if (it == evaluations.end()) return;
    auto done = std::move(it->second);
    evaluations.erase(it);
    done(result, error);
}

void PageScript::Impl::laterInPage(std::function<void()> work) {
    inTurn([self = this, work = std::move(work)] {
        if (!self->stopped) work();
    });
}

void PageScript::Impl::toApp(std::function<void(WebView&)> call) {
    if (&home == &RunLoop::main()) {
        if (auto v = viewPtr()) call(*v);
        return;
    }
    RunLoop::main().post([view = view, call = std::move(call)] {
        if (auto v = view.lock()) call(*v);
    });
}

void PageScript::Impl::inTurn(std::function<void()> work) {
    std::weak_ptr<bool> live = alive;
    home.postInTurn([live, work = std::move(work)] {
        if (!live.expired()) work();
    });
}

bool PageScript::Impl::onScreen() const {
    auto v = viewPtr();
    return v && v->window() && v->isVisible();
}

double PageScript::Impl::part() const {
    double all = 0;
    for (const Impl* page : livePages()) all += page->weight();
    const double own = weight();
    return livePages().count(this) && all > 0 ? own / all : 1.0;
}

void PageScript::Impl::endWork() {
    livePages().erase(this);
    if (global) runtime.dropJobs(global);
    for (auto& [id, slot] : timers) home.cancel(slot.id);
    timers.clear();
    for (auto& [id, transfer] : inFlight) HttpClient::cancel(transfer);
    inFlight.clear();
    if (scriptFetch) HttpClient::cancel(scriptFetch);
    scriptFetch = 0;
    waitingRequests.clear();
    replies.clear();
    navigation.reset();
    // The app's scripts waiting for a promise hear that it never will settle.
    for (auto& [token, done] : std::exchange(evaluations, {})) {
        done(Value(), stopped && !left ? "the page's scripts were stopped" : "the page went before the promise settled");
    }
    pageLog.end();
}

void PageScript::Impl::stop(const char* why) {
    if (stopped) return;
    stopped = true;
    pageLog.lastLine(std::string(": scripts stopped, ") + why);
    endWork();
}

void PageScript::Impl::earn() {
    const double now = Clock::now();
    const double share = part();
    credit = std::min(limits.budgetSeconds * share,
                      credit + limits.budgetShare * share * std::max(0.0, now - creditAt));
    creditAt = now;
}

void PageScript::Impl::reportException(const std::string& prefix) {
    // Past what the page may log an error is only counted: made into a
    // line, a long one would cost its copy all the same.
    if (!JS_IsThrowingOutOfMemory(cx) && !pageLog.admits()) {
        JS_ClearPendingException(cx);
        return pageLog.leaveOut();
    }
    JS::ExceptionStack stack(cx);
    if (!JS::StealPendingExceptionStack(cx, &stack)) return;
    // Of a long string thrown only what a line keeps is copied.
    JS::RootedValue thrown(cx, stack.exception());
    std::size_t cutOff = 0;
    if (thrown.isString() && JS_GetStringLength(thrown.toString()) > PageLog::kLineLength) {
        JS::RootedString whole(cx, thrown.toString());
        if (JSString* start = JS_NewDependentString(cx, whole, 0, PageLog::kLineLength)) {
            cutOff = JS_GetStringLength(whole) - PageLog::kLineLength;
            thrown.setString(start);
        } else {
            JS_ClearPendingException(cx);
        }
    }
    JS::RootedObject frames(cx, stack.stack());
    const JS::ExceptionStack taken(cx, thrown, frames);
    JS::ErrorReportBuilder report(cx);
    std::string message = "uncaught exception";
    unsigned line = 0;
    if (report.init(cx, taken, JS::ErrorReportBuilder::NoSideEffects)) {
        if (report.toStringResult()) message = report.toStringResult().c_str();
        if (report.report()) line = report.report()->lineno;
    }
    JS_ClearPendingException(cx);
    if (message.find("out of memory") != std::string::npos) return stop("it went over its memory limit");
    message = prefix + wholeErrorText(cx, thrown, message);
    pageLog.line(" line " + std::to_string(line) + ": " + message, cutOff);
    // What the app's handler hears is bounded and kept to one line as
    // the page's line is: the app may log it as a line of its own.
    if (auto v = viewPtr(); v && v->scriptErrorHandler) {
        v->scriptErrorHandler(text::oneLine(PageLog::cut(message, cutOff)) + " (line " + std::to_string(line) + ")");
    }
}

bool PageScript::Impl::enterWith(bool (*call)(void*), void* body, std::string* error) {
    if (stopped || !global) {
        if (error) *error = "the page's scripts were stopped";
        return false;
    }
    auto keep = alive;
    auto viewKeep = viewPtr();
    bool ok = false;
    const bool first = depth == 0;
    double seconds = limits.seconds;
    if (first) {
        earn();
        if (credit <= 0) {
            stop("it used up its script time");
            if (error) *error = "the page's scripts were stopped";
            return false;
        }
        seconds = std::min(seconds, credit);
    }
    const double began = ScriptRuntime::threadSeconds();
    if (first) untimed = 0;
    // A layout the entry needs at once (a read of its page) counts toward its time, and ends with it.
    struct Bound {
        std::shared_ptr<WebView> view;
        ~Bound() {
            if (view) view->setLayoutBound(nullptr);
        }
    } bound{first ? viewKeep : nullptr};
    if (bound.view) bound.view->setLayoutBound([this](double took) {
        untimed -= took;
        return runtime.chargeTurn(took);
    });
    {
        ScriptRuntime::Turn turn(runtime, seconds, limits.memoryGrowth);
        JSAutoRealm realm(cx, global);
        ++depth;
        ok = call(body);
        bool reported = false;
        if (first && *keep && !stopped && turn.stop() == ScriptRuntime::Stop::None) {
            // A script that threw has its error told before its jobs run, as browsers do.
            if (!ok && JS_IsExceptionPending(cx)) {
                reportException();
                reported = true;
            }
            if (!stopped && !runJobs(turn, seconds)) ok = false;
        }
        --depth;
        if (!*keep) return false;  // the page went while its script ran
        if (first) credit -= ScriptRuntime::threadSeconds() - began - untimed;
        if (!ok) {
            if (reported) {
            } else if (turn.stop() == ScriptRuntime::Stop::Time) {
                JS_ClearPendingException(cx);
                stop(seconds < limits.seconds ? "it used up its script time" : "it ran past its time limit");
            } else if (turn.stop() == ScriptRuntime::Stop::Memory) {
                JS_ClearPendingException(cx);
                stop("it went over its memory limit");
            } else if (turn.stop() == ScriptRuntime::Stop::Ended) {
                JS_ClearPendingException(cx);
                stop("its thread ended");
            } else if (JS_IsExceptionPending(cx)) {
                reportException();
            } else {
                stop("it went over its memory limit");
            }
            if (error) *error = stopped ? "the page's scripts were stopped" : "the script threw an error";
        }
        // Natives run to their end: what they took counts all the same.
        if (first && credit <= 0) stop("it used up its script time");
        if (!turn.outermost()) return ok;
    }
    if (stopped) {
        global = nullptr;
        hooks = nullptr;
        JS_GC(cx);
        // Its tree is freed, and what the page took given back to the
        // system, off the loop's thread: for a large page either held
        // the stopping turn a tenth of a second or more.
        WebHandOver::release(std::shared_ptr<WebDom>(std::move(dom)));
    }
    if ((dirty || numberLater) && !stopped) layOutLater();
    return ok;
}

bool PageScript::Impl::runJobs(const ScriptRuntime::Turn& turn, double seconds) {
    while (!runtime.runJobs(global)) {
        if (JS_IsExceptionPending(cx)) {
            reportException();
            if (stopped) return true;
            continue;
        }
        if (turn.stop() != ScriptRuntime::Stop::Time || seconds < limits.seconds) return false;
        runtime.dropJobs(global);
        pageLog.line(": dropped its promise jobs, they ran past its time limit");
        return true;
    }
    JS::RootedObject promise(cx);
    while (!stopped && (promise = runtime.takeRejection(global))) {
        if (turn.timeUp()) {
            std::size_t left = 1;
            while (runtime.takeRejection(global)) ++left;
            pageLog.line(": dropped " + std::to_string(left) +
                         " reports of unhandled rejections, they ran past its time limit");
            break;
        }
        JS::RootedValue reason(cx, JS::GetPromiseResult(promise));
        JS_SetPendingException(cx, reason, JS::ExceptionStackBehavior::DoNotCapture);
        reportException("uncaught (in promise) ");
    }
    return true;
}

std::function<void()> PageScript::Impl::timerCall(int id) {
    std::weak_ptr<bool> alive = this->alive;
    return [self = this, alive, id] {
        if (!alive.expired()) self->fireTimer(id);
    };
}

// A page not on screen has its timers fire in one wake-up an
// offScreenInterval, each due timer once: a repeating one skips the ticks in
// between, a single one is put off to the next wake-up.
void PageScript::Impl::fireTimer(int id) {
    // The timers due at a wake-up's start fire within this of it.
    constexpr double kWakeUp = 0.001;
    if (stopped) return;
    auto it = timers.find(id);
    if (it == timers.end()) return;
    if (!onScreen()) {
        const double now = Clock::now();
        if (now >= offScreenNext) {
            offScreenWake = now;
            offScreenNext = now + limits.offScreenInterval;
        } else if (now > offScreenWake + kWakeUp) {
            if (!it->second.repeat) it->second.id = home.schedule(offScreenNext - now, timerCall(id));
            return;
        }
    }
    if (!it->second.repeat) timers.erase(it);
    enter([&] {
        JS::RootedValueArray<1> argv(cx);
        argv[0].setInt32(id);
        JS::RootedValue ignored(cx);
        return callHook("fire", argv, &ignored);
    });
}

}  // namespace kit
