// A page's load end to end: each page below is served by the stand-in and
// loaded into web views on a window, on the system clock, the loop turned
// until every view has finished loading and shown the page's picture.  The
// page holds paragraphs, a picture and a script (none, one that reads the
// tree, one that changes a paragraph, or one that changes a paragraph and
// then runs past its time, so that its page is stopped), so that the load
// takes in the fetch, the parse, the script's tree, the layout, the scripts
// and the first picture (the 8 MB page also in four and eight views at
// once).  For each the tool prints when the page was first shown (its
// content sized), when the last view finished loading and when the last
// picture arrived (seconds from the request), the longest turn of the loop
// and the most main-thread processor time one turn took, the process's
// processor time (all threads, user and system) over the load, and its peak
// resident memory over what it held before, and how many views' scripts
// were stopped (for their time, budget or memory) on the way.
//
//   bench_page_load_figures [runs of each row, default 3] [only the rows whose name holds this]

#include <sys/resource.h>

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
#include "kit/foundation/FileIO.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

namespace {

constexpr const char* kPage = "http://www.vantrel.test/l/page.html";

// The process's processor seconds, every thread's, user and system apart.
void processSeconds(double& user, double& system) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    user = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6;
    system = double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
}

std::string paragraphs(std::size_t bytes) {
    const std::string piece = "<p>车友会的一段话，说的是周末的路线</p>\n";
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes) out += piece;
    return out;
}

struct Script {
    const char* name;
    const char* code;
};

struct Loaded {
    double shown = -1, loaded = -1, picture = -1;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string only = argc > 2 ? argv[2] : "";
    kit::Environment env(pageprobe::quietOptions());
    backend::BackendServer server(kit::Settings::all(), backend::BackendServer::defaultFixturesDir());
    std::string page;
    server.addRoute("GET", "/l/page.html", [&](backend::RouteCall&) { return pageprobe::htmlReply(page); });
    const std::string picture = kit::file::read(backend::BackendServer::defaultFixturesDir() + "/../../assets/Default@2x.png").value_or("");
    server.addRoute("GET", "/l/picture.png", [&](backend::RouteCall&) {
        auto reply = backend::HttpReply::text(picture);
        reply.contentType = "image/png";
        return reply;
    });
    if (!pageprobe::servePages(server)) return 1;

    const Script scripts[] = {
        {"no script", ""},
        {"a script reads it", "var n = document.querySelectorAll('p').length;"},
        {"a script changes one", "document.querySelector('p').textContent = '车友会';"},
        // Stopped every run, so that the turn that stops a page is measured
        // each time: a later entry runs until its time is up.
        {"a script changes one, is stopped",
         "document.querySelector('p').textContent = '车友会'; setTimeout(function () { for (;;) {} }, 0);"},
    };
    struct Size {
        const char* name;
        std::size_t bytes;
        int views;
    };
    const Size sizes[] = {{"300 KB", 300u << 10, 1}, {"1 MB", 1u << 20, 1}, {"8 MB", 8000u << 10, 1}, {"4 x 8 MB", 8000u << 10, 4},
                          {"8 x 8 MB", 8000u << 10, 8}};
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            kit::dispatch::drainBackground();
            pageprobe::turn([] { return false; }, 0.1);
        }
    };
    std::printf("%-36s %4s %8s %8s %8s %9s %9s %8s %8s %8s %8s\n", "page", "run", "shown s", "loaded s", "picture s",
                "longest s", "turn cpu", "user s", "sys s", "peak MB", "stopped");
    for (const Size& size : sizes) {
        for (const Script& script : scripts) {
            const std::string name = std::string(size.name) + ", " + script.name;
            if (name.find(only) == std::string::npos) continue;
            page = "<html><head><title>页</title></head><body><img src=\"/l/picture.png\" width=\"100\" height=\"150\">" +
                   paragraphs(size.bytes) + (*script.code ? std::string("<script>") + script.code + "</script>" : "") +
                   "</body></html>";
            for (int run = 1; run <= runs; ++run) {
                settle();
                malloc_trim(0);
                const long before = pageprobe::statusKb("VmRSS:");
                pageprobe::resetPeak();
                double user0 = 0, system0 = 0;
                processSeconds(user0, system0);
                const double began = pageprobe::now();
                std::vector<std::shared_ptr<kit::WebView>> views;
                std::vector<Loaded> times(std::size_t(size.views));
                for (int i = 0; i < size.views; ++i) {
                    auto web = std::make_shared<kit::WebView>(kit::Rect{0, 160.0 * i, 375, 160});
                    window->addSubview(web);
                    Loaded* mine = &times[std::size_t(i)];
                    web->addObserver(mine, [mine, began](kit::WebView& v, kit::WebView::Change change) {
                        if (change == kit::WebView::Change::Loading && !v.isLoading() && mine->loaded < 0)
                            mine->loaded = pageprobe::now() - began;
                        if (change == kit::WebView::Change::Pictures && mine->picture < 0)
                            mine->picture = pageprobe::now() - began;
                    });
                    views.push_back(web);
                    web->loadRequest(kit::URLRequest(kPage));
                }
                auto done = [&] {
                    bool all = true;
                    for (std::size_t i = 0; i < views.size(); ++i) {
                        if (times[i].shown < 0 && views[i]->scrollView()->contentSize().height > 0)
                            times[i].shown = pageprobe::now() - began;
                        all = all && times[i].loaded >= 0 && times[i].picture >= 0;
                    }
                    return all;
                };
                const pageprobe::Turns t = pageprobe::turn(done, 60);
                double user1 = 0, system1 = 0;
                processSeconds(user1, system1);
                const long peak = pageprobe::statusKb("VmHWM:");
                // The last view's times; -1 while one has not got there.
                Loaded last{0, 0, 0};
                for (const Loaded& l : times) {
                    last.shown = l.shown < 0 || last.shown < 0 ? -1 : std::max(last.shown, l.shown);
                    last.loaded = l.loaded < 0 || last.loaded < 0 ? -1 : std::max(last.loaded, l.loaded);
                    last.picture = l.picture < 0 || last.picture < 0 ? -1 : std::max(last.picture, l.picture);
                }
                const long halted = std::count_if(views.begin(), views.end(), [](const auto& v) { return pageprobe::scriptsStopped(*v); });
                for (auto& v : views) {
                    v->removeObserver(&times[std::size_t(&v - &views[0])]);
                    v->removeFromSuperview();
                }
                views.clear();
                kit::HttpClient::cancelAll();
                std::printf("%-36s %4d %8.2f %8.2f %8.2f %9.2f %9.2f %8.2f %8.2f %8.1f %8ld\n", name.c_str(), run,
                            last.shown, last.loaded, last.picture, t.longest, t.longestCpu, user1 - user0,
                            system1 - system0, (peak - before) / 1024.0, halted);
                std::fflush(stdout);
            }
        }
    }
    kit::HttpClient::cancelAll();
    server.stop();
    return 0;
}
