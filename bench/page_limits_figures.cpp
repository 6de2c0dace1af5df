// What hostile pages cost the app: each page below is loaded from the
// stand-in's own host through the real web view and loader, on the system
// clock, and the main loop is turned until the page is done with (stopped,
// refused or finished) or a cap of wall time has passed.  For each page the
// tool prints how long the main thread was held (the sum of the loop's turns
// that took longer than 50 ms, and the longest), the process's peak
// resident memory during the page and what stays resident once the next
// page has loaded, against the resident memory before the page, and the
// main thread's processor time in the page (which a busy machine does not
// stretch, as it does the held time).  The next
// rows load the same page into 1, 4 and 8 web views on screen together
// (busy timers, busy first scripts, busy replies' handlers, a large page
// read every 20 ms), and give the held time's share of the wall time, the
// most a timer of the app's own (every 50 ms) fired after its time, and how
// many of the pages were stopped, too.  The last rows load
// pages that load themselves again, each for 10 seconds of wall time: how
// many loads the stand-in served, the longest turn, the main thread's
// processor time as a share of the 10 seconds, and the peak memory.
//
//   bench_page_limits_figures [cap seconds, default 40] [only the rows whose name holds this]

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "bench/PageProbe.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

namespace {

using pageprobe::now;
using pageprobe::resetPeak;
using pageprobe::scriptsStopped;
using pageprobe::statusKb;
using pageprobe::threadSeconds;
using pageprobe::turn;
using pageprobe::Turns;

constexpr const char* kBase = "http://www.vantrel.test/t/page.html";

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A timer of the app's own, fired every 50 ms (each armed again when it
// fires), that keeps the most it fired after its time.
class AppTimer {
public:
    AppTimer() { arm(); }
    ~AppTimer() { kit::RunLoop::main().cancel(id_); }
    // Whether no timer but this one is left on the loop.  Asked only while
    // it is not yet due, so that it is set again for the same time.
    bool alone() {
        kit::RunLoop& loop = kit::RunLoop::main();
        if (ended_) return loop.nextFireTime() < 0;
        if (due_ <= kit::Clock::now()) return false;
        loop.cancel(id_);
        const bool none = loop.nextFireTime() < 0;
        id_ = loop.schedule(due_ - kit::Clock::now(), [this] { fired(); });
        return none;
    }
    // Stops it; the most it was late, in seconds.
    double end() {
        kit::RunLoop::main().cancel(id_);
        ended_ = true;
        return late_;
    }

private:
    static constexpr double kEvery = 0.05;
    void arm() {
        due_ = kit::Clock::now() + kEvery;
        id_ = kit::RunLoop::main().schedule(kEvery, [this] { fired(); });
    }
    void fired() {
        late_ = std::max(late_, kit::Clock::now() - due_);
        arm();
    }
    kit::TimerId id_ = 0;
    double due_ = 0;
    double late_ = 0;
    bool ended_ = false;
};

struct Case {
    const char* name;
    std::string script;
    std::string body = "<p>页</p>";  // the page's elements before its script
    int notes = 0;                   // the messages each page sends (its last entry begun) before it is done with
};

}  // namespace

int main(int argc, char** argv) {
    const double cap = argc > 1 ? std::atof(argv[1]) : 40;
    const std::string only = argc > 2 ? argv[2] : "";
    const auto skipped = [&](const Case& c) { return std::string(c.name).find(only) == std::string::npos; };
    kit::Environment env(pageprobe::quietOptions());
    backend::BackendServer server(kit::Settings::all(), backend::BackendServer::defaultFixturesDir());
    int served = 0;
    server.addRoute("GET", "/t/*", [&](backend::RouteCall&) {
        ++served;
        return pageprobe::htmlReply("<html><body><p>到了</p></body></html>");
    });
    if (!pageprobe::servePages(server)) return 1;

    const std::string busy = "function busy(ms) { var t = Date.now(); while (Date.now() - t < ms) {} }";
    const std::string paragraphs = repeat("<p class=\"c\">车友会的一段话</p>", 20000);
    const std::string readAll =
        "var all = document.getElementsByTagName('p'); for (var k = 0; ; ++k) for (var i = 0; i < all.length; ++i) ";
    const Case cases[] = {
        {"20 intervals of 400 ms", busy + "for (var i = 0; i < 20; ++i) setInterval(function () { busy(400); }, 4);"},
        {"a chain of 450 ms timeouts", busy + "function next() { busy(450); setTimeout(next, 0); } setTimeout(next, 0);"},
        {"innerHTML of 700000 paragraphs",
         "document.body.innerHTML = '<p>车友</p>'.repeat(700000); var h = document.body.scrollHeight;"},
        {"indexOf in a string of 2^29", "var i = 'y'.repeat(1 << 29).indexOf('q');"},
        {"a message of 64 MiB", "window.webkit.messageHandlers.note.postMessage('x'.repeat(64 << 20));"},
        {"a typed array of 1e9", "new Uint8Array(1e9).fill(1);"},
        {"20000 requests", "for (var i = 0; i < 20000; ++i) { var r = new XMLHttpRequest(); r.open('GET', '/t/x?' + i);"
                           " r.onload = function () {}; r.send(); }"},
        {"10000 location.href", "for (var i = 0; i < 10000; ++i) location.href = '/t/fine?' + i;"},
        // One native call each, given what one page can build.
        {"JSON.parse, 16M nested brackets", "JSON.parse('['.repeat(8e6) + ']'.repeat(8e6));"},
        {"JSON.parse, 16M elements", "JSON.parse('[' + '0,'.repeat(8e6) + '0,'.repeat(8e6) + '0]');"},
        {"split of 16M characters", "'x'.repeat(16e6).split('');"},
        {"normalize of 16M characters", "'\\u00e4'.repeat(16e6).normalize('NFD');"},
        {"encodeURIComponent, 16M CJK", "encodeURIComponent('\\u4e2d'.repeat(16e6));"},
        {"replace in 2^24 built with +", "var s = 'x'; for (var i = 0; i < 24; ++i) s = s + s; s.replace(/x/g, 'yy');"},
        // The compiler, given code a script built.
        {"eval of 16M characters", "eval('x=1;'.repeat(4e6));"},
        {"indirect eval of 32M", "var s = 'x=1;'.repeat(4e6); (0, eval)(s + s);"},
        {"new Function of 12.8M", "new Function('x=1;'.repeat(3.2e6));"},
        {"GeneratorFunction of 16M", "Object.getPrototypeOf(function* () {}).constructor('x=1;'.repeat(4e6));"},
        {"AsyncFunction of 16M", "Object.getPrototypeOf(async function () {}).constructor('x=1;'.repeat(4e6));"},
        {"setTimeout of 16M of text", "setTimeout('x=1;'.repeat(4e6), 0);"},
        // Reads of a large page's computed styles, without end: each read's layout counts toward its entry's time.
        {"getComputedStyle, 20000 elements", readAll + "getComputedStyle(all[i]).color;", paragraphs},
        {"the same, each after a change", readAll + "{ all[i].style.color = k % 2 ? 'red' : 'blue'; getComputedStyle(all[i]).color; }",
         paragraphs},
        // Promise jobs: a chain that queues itself for ever, and one that loops.
        {"a promise chain without end", "(function again() { return Promise.resolve().then(again); })();"},
        {"a promise job without end", "Promise.resolve().then(function () { for (;;) {} });"},
        // A valid module of 49 MB (49 functions, each adding ones a third of a million times)
        // whose byteLength the page redefined.
        {"WebAssembly of 49 MB, lying",
         "var F = 49, k = 333000, body = 5 + 3 * k, code = 1 + F * (5 + body), n = 27 + F + code, m = new Uint8Array(n), at = 0;"
         " function put(bytes) { m.set(bytes, at); at += bytes.length; }"
         " function leb5(v) { for (var i = 0; i < 5; ++i) { m[at++] = (v & 0x7f) | (i < 4 ? 0x80 : 0); v = Math.floor(v / 128); } }"
         " put([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 0x60, 0, 0, 3]); leb5(1 + F); put([F]); at += F;"
         " put([10]); leb5(code); put([F]);"
         " for (var f = 0; f < F; ++f) { leb5(body); var start = at; put([0, 0x41, 1, 0x41, 1, 0x6a]);"
         " for (var len = 3; len < 3 * k; len *= 2) m.copyWithin(start + 3 + len, start + 3, start + 3 + Math.min(len, 3 * k - len));"
         " at = start + 3 + 3 * k; put([0x1a, 11]); }"
         " Object.defineProperty(m, 'byteLength', { value: 0 }); new WebAssembly.Module(m);"},
    };
    // The pages are on screen, as a page a person reads is.
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    std::printf("%-32s %10s %10s %10s %10s %10s %10s\n", "page", "held s", "longest s", "cpu s", "peak MB", "retained MB",
                "done");
    for (const Case& c : cases) {
        if (skipped(c)) continue;
        auto web = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
        window->addSubview(web);
        web->addScriptMessageHandler("note", [](const kit::Value&) {});
        kit::RunLoop::main().runOnce(0);
        malloc_trim(0);
        const long before = statusKb("VmRSS:");
        resetPeak();
        const int servedBefore = served;
        const double cpu = threadSeconds();
        web->loadHTMLString("<html><body>" + c.body + "<script>" + c.script + "</script></body></html>", kBase);
        // Done: no request under way, no timer left and the page not loading.
        const Turns t = turn(
            [&] {
                return kit::HttpClient::inFlight() == 0 && !web->isLoading() &&
                       kit::RunLoop::main().nextFireTime() < 0;
            },
            cap);
        const bool finished = kit::HttpClient::inFlight() == 0 && !web->isLoading() && kit::RunLoop::main().nextFireTime() < 0;
        const double took = threadSeconds() - cpu;
        const long peak = statusKb("VmHWM:");
        // The next page.
        web->loadHTMLString("<html><body><p>下一页</p></body></html>", kBase);
        turn([] { return false; }, 0.3);
        web->removeFromSuperview();
        web.reset();
        kit::HttpClient::cancelAll();
        kit::RunLoop::main().reset();
        turn([] { return false; }, 0.2);
        const long after = statusKb("VmRSS:");
        std::printf("%-32s %10.2f %10.2f %10.2f %10.1f %10.1f %10s  (requests served: %d)\n", c.name, t.held, t.longest,
                    took, (peak - before) / 1024.0, (after - before) / 1024.0, finished ? "yes" : "capped",
                    served - servedBefore);
        std::fflush(stdout);
    }
    // Pages on screen together: each of them the same page.
    const Case together[] = {
        {"20 intervals of 400 ms", busy + "for (var i = 0; i < 20; ++i) setInterval(function () { busy(400); }, 4);"},
        {"190 ms each second", busy + "setInterval(function () { busy(190); }, 1000);"},
        // Entered from the loop other than by a timer: the page's first script, a reply's handler.
        {"a first script of 400 ms", busy + "busy(400);"},
        {"an onload of 400 ms",
         busy + "var r = new XMLHttpRequest(); r.open('GET', '/t/x'); r.onload = function () {"
                " window.webkit.messageHandlers.note.postMessage(1); busy(400); }; r.send();",
         "<p>页</p>", 1},
        // A large page its script reads every 20 ms, whose pages are stopped only past their script time.
        {"reads 199000 paragraphs / 20 ms", "setInterval(function () { var n = document.querySelectorAll('p').length; }, 20);",
         repeat("<p>车友会的一段话</p>", 199000)},
    };
    std::printf("\n%-32s %10s %10s %10s %10s %10s %10s %10s %10s %s\n", "pages", "held s", "longest s", "held share",
                "app late s", "cpu s", "peak MB", "retained MB", "done", "stopped");
    for (const Case& c : together) {
        if (skipped(c)) continue;
        for (int count : {1, 4, 8}) {
            std::vector<std::shared_ptr<kit::WebView>> pages;
            int notes = 0;
            kit::RunLoop::main().runOnce(0);
            malloc_trim(0);
            const long before = statusKb("VmRSS:");
            resetPeak();
            const double began = now();
            const double cpu = threadSeconds();
            // The app's own timer, every 50 ms: the most it fired after its time beside the pages.
            AppTimer appTimer;
            for (int i = 0; i < count; ++i) {
                pages.push_back(std::make_shared<kit::WebView>(kit::Rect{0, 80.0 * i, 375, 80}));
                window->addSubview(pages.back());
                pages.back()->addScriptMessageHandler("note", [&notes](const kit::Value&) { ++notes; });
                pages.back()->loadHTMLString("<html><body>" + c.body + "<script>" + c.script + "</script></body></html>", kBase);
            }
            // Done: every page loaded (its timers set), and no timer left, or every message sent.
            const auto done = [&] {
                return (c.notes > 0 ? notes >= count * c.notes : appTimer.alone()) &&
                       std::none_of(pages.begin(), pages.end(), [](const auto& page) { return page->isLoading(); });
            };
            const Turns t = turn(done, std::min(cap, 10.0));
            const double late = appTimer.end();
            const double wall = now() - began;
            const double took = threadSeconds() - cpu;
            const long peak = statusKb("VmHWM:");
            const bool stopped = done();
            const long halted = std::count_if(pages.begin(), pages.end(), [](const auto& page) { return scriptsStopped(*page); });
            for (auto& page : pages) page->loadHTMLString("<html><body><p>下一页</p></body></html>", kBase);
            turn([] { return false; }, 0.3);
            for (auto& page : pages) page->removeFromSuperview();
            pages.clear();
            kit::HttpClient::cancelAll();
            kit::RunLoop::main().reset();
            turn([] { return false; }, 0.2);
            const long after = statusKb("VmRSS:");
            const std::string name = std::to_string(count) + " x " + c.name;
            std::printf("%-32s %10.2f %10.2f %9.0f%% %10.3f %10.2f %10.1f %10.1f %10s %3ld of %d\n", name.c_str(), t.held,
                        t.longest, 100 * t.held / wall, late, took, (peak - before) / 1024.0, (after - before) / 1024.0,
                        stopped ? "all" : "capped", halted, count);
            std::fflush(stdout);
        }
    }
    // Pages that load themselves again, from the stand-in's host.
    const Case reloading[] = {
        {"location.reload() as it loads", "location.reload();"},
        {"location.href = location.href", "location.href = location.href;"},
        {"a reload from a timer", "setTimeout(function () { location.reload(); }, 0);"},
        {"location.replace, a new fragment", "location.replace('#' + Date.now() + Math.random());"},
    };
    std::atomic<int> loads{0};
    std::string reloadScript;
    server.addRoute("GET", "/r/*", [&](backend::RouteCall&) {
        ++loads;
        return pageprobe::htmlReply("<html><body><p>又一页</p><script>" + reloadScript + "</script></body></html>");
    });
    std::printf("\n%-32s %10s %10s %10s %10s\n", "page (10 s)", "loads", "longest s", "cpu share", "peak MB");
    for (const Case& c : reloading) {
        if (skipped(c)) continue;
        reloadScript = c.script;
        auto web = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
        window->addSubview(web);
        kit::RunLoop::main().runOnce(0);
        malloc_trim(0);
        const long before = statusKb("VmRSS:");
        resetPeak();
        loads = 0;
        const double began = now();
        const double cpu = threadSeconds();
        web->loadRequest(kit::URLRequest("http://www.vantrel.test/r/page.html"));
        const Turns t = turn([] { return false; }, 10);
        const double share = (threadSeconds() - cpu) / (now() - began);
        const long peak = statusKb("VmHWM:");
        const int served = loads;
        web->removeFromSuperview();
        web.reset();
        kit::HttpClient::cancelAll();
        kit::RunLoop::main().reset();
        turn([] { return false; }, 0.2);
        std::printf("%-32s %10d %10.2f %9.0f%% %10.1f\n", c.name, served, t.longest, 100 * share, (peak - before) / 1024.0);
        std::fflush(stdout);
    }
    kit::HttpClient::cancelAll();
    server.stop();
    return 0;
}
