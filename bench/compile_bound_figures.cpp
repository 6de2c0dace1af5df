// What code handed to the script compiler costs the app, for each way code
// reaches it: each page below is loaded from the stand-in's own host into a
// web view on screen, on the system clock, and the main loop is turned for
// 10 seconds of wall time (longer when one turn holds it past that).  For
// each the tool prints the longest turn of the loop and the most processor
// time the main thread spent in one turn (which a busy machine does not
// stretch), the main thread's processor time as a share of the wall time,
// the process's peak resident memory over what it held before the page, the
// loads the stand-in served, and whether the page's scripts ran on or were
// stopped.  Then large pages loading together: the 8 MB page of paragraphs
// in 1, 4 and 8 web views on screen at once, the loop turned until all
// have loaded (at most 30 s): how many did, when the last did, the longest
// turn and the most processor time in one, the peak memory over what was
// resident before, what stays resident once they have gone (a second
// later, and what they left on the background pool done), and how many
// were stopped.
//
//   bench_compile_bound_figures [seconds a row runs, default 10] [only the rows whose name holds this]

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "bench/PageProbe.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "kit/web/PageScript.h"

namespace {

constexpr const char* kPage = "http://www.vantrel.test/c/page.html";

// The page's scripts were stopped (for their time, budget or memory).
bool stopped(const kit::WebView& web) {
    const auto* page = dynamic_cast<const kit::PageScript*>(web.scriptPage());
    return page && page->isStopped();
}

struct Row {
    const char* name;
    std::string script;  // the page's inline script
    std::string body;    // more of the page's body, before the script
    std::string app;     // the app's own script, run in the page once it loaded
};

std::string times(const std::string& piece, std::size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) out += piece;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const std::string only = argc > 2 ? argv[2] : "";
    kit::Environment env(pageprobe::quietOptions());
    backend::BackendServer server(kit::Settings::all(), backend::BackendServer::defaultFixturesDir());
    int served = 0;
    std::string page;
    server.addRoute("GET", "/c/page.html", [&](backend::RouteCall&) {
        ++served;
        return pageprobe::htmlReply(page);
    });
    // A fetched script just under the loader's 2 MB bound for one.
    const std::string fetched = times("x=1;", 499000);
    server.addRoute("GET", "/c/big.js", [&](backend::RouteCall&) {
        auto reply = backend::HttpReply::text(fetched);
        reply.contentType = "application/javascript";
        return reply;
    });
    if (!pageprobe::servePages(server)) return 1;

    // 8 M characters of cheap code, and 1.6 M of code costlier to compile.
    const std::string cheap = "'x=1;'.repeat(2e6)";
    const std::string costly = "'(a=>a);'.repeat(2e5)";
    const Row rows[] = {
        {"eval, 8M", "eval(" + cheap + ");", {}, {}},
        {"indirect eval, 8M", "(0, eval)(" + cheap + ");", {}, {}},
        {"new Function, 8M", "new Function(" + cheap + ");", {}, {}},
        {"setTimeout text, 8M", "setTimeout(" + cheap + ", 0);", {}, {}},
        {"javascript: address, 8M", "location.href = 'javascript:' + " + cheap + ";", {}, {}},
        {"javascript: address, costly 1.6M", "location.href = 'javascript:' + " + costly + ";", {}, {}},
        {"javascript: addresses in a chain", "function go() { location.href = 'javascript:go()'; } go();", {}, {}},
        {"inline script, 7.9M", times("x=1;", 1975000), {}, {}},
        {"inline script, costly 1.6M", times("(a=>a);", 200000), {}, {}},
        {"fetched script, 2M", {}, "<script src=\"/c/big.js\"></script>", {}},
        {"event attribute, 7M", "document.getElementById('b').click();",
         "<button id=\"b\" onclick=\"" + times("x=1;", 1750000) + "\">b</button>", {}},
        {"new RegExp, 7.7M", "new RegExp('a'.repeat(7.7e6));", {}, {}},
        {"String match, 7.7M", "'x'.match('a'.repeat(7.7e6));", {}, {}},
        {"the app's script, 8M", {}, {}, times("x=1;", 2000000)},
        // A page's scripts share its turns: seven just under the bound each.
        {"seven inline scripts of 1.04M", times("x=1;", 260000), times("<script>" + times("x=1;", 260000) + "</script>", 6), {}},
        {"seven inline scripts, costly 1.04M", times("(a=>a);", 148500),
         times("<script>" + times("(a=>a);", 148500) + "</script>", 6), {}},
        // Pages at the loader's bound of 8 MiB, their script refused: the load alone.
        {"a page of 8 MB, its script refused", times("x=1;", 2096000), {}, {}},
        {"8 MB of paragraphs, a script refused", times("x=1;", 270000), times("<p>车友会的一段话</p>", 250000), {}},
        {"8 MB of paragraphs, a script adds one", "document.body.appendChild(document.createElement('p'));",
         times("<p>车友会的一段话</p>", 290000), {}},
        // The page has no createElement: the row above builds the tree and throws.  This one changes it.
        {"8 MB of paragraphs, a script changes one", "document.querySelector('p').textContent = '车友会';",
         times("<p>车友会的一段话</p>", 290000), {}},
        {"8 MB of paragraphs, a long script changes one",
         "var t = Date.now(); while (Date.now() - t < 400) {} document.querySelector('p').textContent = '车友会';",
         times("<p>车友会的一段话</p>", 290000), {}},
        {"8 MB of paragraphs, a timer changes one every 20 ms",
         "var k = 0; setInterval(function () { document.querySelector('p').textContent = '车友会' + ++k; }, 20);",
         times("<p>车友会的一段话</p>", 290000), {}},
    };
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    std::printf("%-36s %10s %10s %10s %10s %8s %8s\n", "way in", "longest s", "turn cpu s", "cpu share", "peak MB", "loads",
                "scripts");
    for (const Row& row : rows) {
        if (std::string(row.name).find(only) == std::string::npos) continue;
        page = "<html><body><p>页</p>" + row.body + "<script>" + row.script + "</script></body></html>";
        auto web = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
        window->addSubview(web);
        kit::RunLoop::main().runOnce(0);
        malloc_trim(0);
        const long before = pageprobe::statusKb("VmRSS:");
        pageprobe::resetPeak();
        served = 0;
        const double began = pageprobe::now();
        const double cpu = pageprobe::threadSeconds();
        web->loadRequest(kit::URLRequest(kPage));
        pageprobe::Turns t;
        if (!row.app.empty()) {
            t = pageprobe::turn([&] { return !web->isLoading(); }, seconds);
            // The app's call runs in its own turn of the loop.
            const double start = pageprobe::now();
            const double startCpu = pageprobe::threadSeconds();
            web->evaluateJavaScript(row.app, [](const kit::Value&, const std::string&) {});
            t.longest = std::max(t.longest, pageprobe::now() - start);
            t.longestCpu = std::max(t.longestCpu, pageprobe::threadSeconds() - startCpu);
        }
        const pageprobe::Turns rest = pageprobe::turn([] { return false; }, std::max(0.0, began + seconds - pageprobe::now()));
        const double share = (pageprobe::threadSeconds() - cpu) / (pageprobe::now() - began);
        const long peak = pageprobe::statusKb("VmHWM:");
        const bool halted = stopped(*web);
        web->removeFromSuperview();
        web.reset();
        kit::HttpClient::cancelAll();
        kit::RunLoop::main().reset();
        pageprobe::turn([] { return false; }, 0.2);
        std::printf("%-36s %10.2f %10.2f %9.0f%% %10.1f %8d %8s\n", row.name, std::max(t.longest, rest.longest),
                    std::max(t.longestCpu, rest.longestCpu), 100 * share, (peak - before) / 1024.0, served,
                    halted ? "stopped" : "ran");
        std::fflush(stdout);
    }
    const std::string paragraphs = times("<p>车友会的一段话</p>", 290000);
    const Row together[] = {
        {"8 MB of paragraphs", {}, paragraphs, {}},
        {"8 MB of paragraphs, a script changes one", "document.querySelector('p').textContent = '车友会';", paragraphs, {}},
    };
    // What the pages left on the background pool done, and handed back.
    auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            kit::dispatch::drainBackground();
            pageprobe::turn([] { return false; }, 0.1);
        }
    };
    std::printf("\n%-52s %7s %9s %10s %10s %10s %10s %8s\n", "pages at once", "loaded", "all in s", "longest s",
                "turn cpu s", "peak MB", "after MB", "stopped");
    for (const Row& row : together) {
        for (const int count : {1, 4, 8}) {
            const std::string name = std::to_string(count) + " x " + row.name;
            if (name.find(only) == std::string::npos) continue;
            page = "<html><body><p>页</p>" + row.body + "<script>" + row.script + "</script></body></html>";
            settle();
            malloc_trim(0);
            const long before = pageprobe::statusKb("VmRSS:");
            pageprobe::resetPeak();
            const double began = pageprobe::now();
            std::vector<std::shared_ptr<kit::WebView>> pages;
            for (int i = 0; i < count; ++i) {
                pages.push_back(std::make_shared<kit::WebView>(kit::Rect{0, 80.0 * i, 375, 80}));
                window->addSubview(pages.back());
                pages.back()->loadRequest(kit::URLRequest(kPage));
            }
            auto loaded = [&] {
                return int(std::count_if(pages.begin(), pages.end(), [](const auto& p) { return !p->isLoading(); }));
            };
            const pageprobe::Turns t = pageprobe::turn([&] { return loaded() == count; }, 30);
            const double all = pageprobe::now() - began;
            const long peak = pageprobe::statusKb("VmHWM:");
            const int done = loaded();
            const long halted = std::count_if(pages.begin(), pages.end(), [](const auto& p) { return stopped(*p); });
            for (auto& p : pages) p->removeFromSuperview();
            pages.clear();
            kit::HttpClient::cancelAll();
            pageprobe::turn([] { return false; }, 1);
            settle();
            const long after = pageprobe::statusKb("VmRSS:");
            std::printf("%-52s %7d %9.2f %10.2f %10.2f %10.1f %10.1f %8ld\n", name.c_str(), done, all, t.longest,
                        t.longestCpu, (peak - before) / 1024.0, (after - before) / 1024.0, halted);
            std::fflush(stdout);
        }
    }
    kit::HttpClient::cancelAll();
    server.stop();
    return 0;
}
