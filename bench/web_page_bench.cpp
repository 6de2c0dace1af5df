// Web pages: a 100 KB article (headings, paragraphs of Chinese text, links,
// a table) loaded by a web view from a local server and laid out at 375
// points, the same page parsed and laid out from memory, drawn at scale 2,
// and one 10-point scroll step.  The baselines: the bare HTTP round trip of
// the same bytes, and the same view drawn without a page.  Then hostile
// pages the loader accepts (under its 8 MiB): each parsed and laid out
// once, with the memory the document holds afterwards.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "backend/server/BackendServer.h"
#include "bench/ArticlePage.h"
#include "backend/server/StandInSettings.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/render/Render.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "kit/web/HttpWebFetcher.h"

namespace {

// Serves a generated article from a local server and times the way it takes to the screen:
// fetched, parsed and laid out, drawn, and scrolled. Apart from the hostile pages, which need only
// an Environment, each benchmark makes its own World before its loop. Loads finish asynchronously,
// so the code runs the main run loop until a flag or isLoading says they are over. Screen adds a
// window with the page already loaded, for drawing and scrolling.
struct World {
    std::unique_ptr<kit::Environment> env;
    std::unique_ptr<backend::BackendServer> server;
    std::string page = benchsupport::articlePage();

    // The environment loads the settings file, so it must exist before Settings::all() is read for
    // the server. The settings are pointed at the server's host and port only after start().
    World() {
        kit::EnvironmentOptions options;
        options.quietLogs = true;
        options.settingsFile = backend::BackendServer::defaultSettingsFile();
        env = std::make_unique<kit::Environment>(options);
        server = std::make_unique<backend::BackendServer>(kit::Settings::all(),
                                                          backend::BackendServer::defaultFixturesDir());
        // The handler reads page through this, so World has to stay at one address. Its unique_ptr
        // members and its destructor already rule out copying and moving.
        server->addRoute("GET", "/article.html", [this](backend::RouteCall&) {
            auto reply = backend::HttpReply::text(page);
            reply.contentType = "text/html; charset=utf-8";
            return reply;
        });
        server->start();
        kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), server->hostAndPort()));
        kit::WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
    }
    // Members are destroyed in reverse order, page first, so the server is stopped here while the
    // string its route reads still exists.
    ~World() {
        kit::HttpClient::cancelAll();
        server->stop();
    }
    std::string url() const { return "http://" + server->hostAndPort() + "/article.html"; }
};

// One web view is reused for all iterations, and each loads the page again. The time includes the
// HTTP exchange and the question for the content size; the run loop waits at most 10 seconds.
void BM_LoadFromLocalServerAndLayOut(benchmark::State& state) {
    World world;
    auto web = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
    for (auto _ : state) {
        web->loadRequest(kit::URLRequest(world.url()));
        kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 10);
        benchmark::DoNotOptimize(web->scrollView()->contentSize());
    }
    state.counters["page_kb"] = double(world.page.size()) / 1024;
}
BENCHMARK(BM_LoadFromLocalServerAndLayOut)->Unit(benchmark::kMillisecond);

void BM_BaselineHttpRoundTrip(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        bool done = false;
        kit::HttpRequest r;
        r.method = kit::HttpRequest::Method::Get;
        r.url = world.url();
        // The callback sets done whether a response or an error arrives, which ends the wait
        // below.
        kit::HttpClient::send(r, [&](const kit::HttpResponse*, const kit::HttpError&) { done = true; });
        kit::RunLoop::main().runUntil([&] { return done; }, 10);
    }
}
BENCHMARK(BM_BaselineHttpRoundTrip)->Unit(benchmark::kMillisecond);

// A new document per iteration puts parsing in the time along with layout, as well as freeing the
// document at the end of the loop body. World supplies the page, but nothing is fetched.
void BM_ParseAndLayOut(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        kit::WebDocument doc(world.page, "http://h.example/");
        doc.layout(375);
        benchmark::DoNotOptimize(doc.height());
    }
}
BENCHMARK(BM_ParseAndLayOut)->Unit(benchmark::kMillisecond);

// Needs a living Environment, so callers declare their World first, which also destroys it last.
// Empty html skips the load and leaves the view without a page. The offset is set last, after
// loading and layout, so a loaded page is drawn from 2000 points down instead of from its top.
struct Screen {
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    std::shared_ptr<kit::WebView> web = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
    explicit Screen(const std::string& html) {
        window->addSubview(web);
        if (!html.empty()) web->loadHTMLString(html, "http://h.example/");
        kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 10);
        window->layoutIfNeeded();
        web->scrollView()->setContentOffset({0, 2000});
    }
};

void BM_DrawAtScale2(benchmark::State& state) {
    World world;
    Screen screen(world.page);
    for (auto _ : state) benchmark::DoNotOptimize(kit::render::renderView(*screen.web, 2));
}
BENCHMARK(BM_DrawAtScale2)->Unit(benchmark::kMillisecond);

// Same view size and scale as BM_DrawAtScale2, 750 x 1334 pixels, so the difference between the
// two is the cost of the page's content.
void BM_BaselineDrawWithoutAPage(benchmark::State& state) {
    World world;
    Screen screen("");
    for (auto _ : state) benchmark::DoNotOptimize(kit::render::renderView(*screen.web, 2));
}
BENCHMARK(BM_BaselineDrawWithoutAPage)->Unit(benchmark::kMillisecond);

void BM_ScrollStep10Points(benchmark::State& state) {
    World world;
    Screen screen(world.page);
    auto scroll = screen.web->scrollView();
    const double end = scroll->contentSize().height - 667;
    double y = 0;
    for (auto _ : state) {
        // Goes back to the top when the next step would pass the end. With content 5000 points
        // high, end is 4333: y climbs to 4330, and as 4340 is too far, the next step is 0.
        y = y + 10 > end ? 0 : y + 10;
        scroll->setContentOffset({0, y});
        screen.window->layoutIfNeeded();
    }
}
BENCHMARK(BM_ScrollStep10Points)->Unit(benchmark::kMicrosecond);

// bytes caps the whole result, head and tail included, and only whole units are added, so a
// multi-byte character is never cut. For "车" (3 bytes) with "<p>" and "</p>" in 8,000,000 bytes,
// 2,666,664 units fit and the result is 7,999,999 bytes long.
std::string repeated(const std::string& unit, std::size_t bytes, std::string head = "", std::string tail = "") {
    std::string out = std::move(head);
    out.reserve(bytes);
    while (out.size() + unit.size() + tail.size() <= bytes) out += unit;
    return out + tail;
}

struct Hostile {
    const char* name;
    std::string html;
};

// Sizes written as a product are a count times the unit's length: "<div>" has 5 bytes,
// "<table><tr><td>" and the float's opening tag 15. The nested tags are left unclosed. 8,000,000
// bytes stays below the loader's 8 MiB, which is 8,388,608.
Hostile hostile(int kind) {
    constexpr std::size_t k8MB = 8u * 1000 * 1000;
    const std::string floats = "<style>.f{float:left}</style>";
    switch (kind) {
        case 0: return {"200,000 nested divs", repeated("<div>", 200000 * 5)};
        case 1: return {"20,000 nested table/tr/td", repeated("<table><tr><td>", 20000 * 15)};
        case 2: return {"8 MB of short paragraphs", repeated("<p>a</p>", k8MB)};
        case 3: return {"8 MB of paragraphs in 40 nested floats", repeated("<p>a</p>", k8MB, floats + repeated("<div class=\"f\">", 40 * 15))};
        case 4: return {"8 MB of paragraphs in 12 nested tables", repeated("<p>a</p>", k8MB, repeated("<table><tr><td>", 12 * 15))};
        case 5: return {"8 MB of wide characters", repeated("车", k8MB, "<p>", "</p>")};
        default: return {"8 MB of spaces", repeated(" ", k8MB, "<p>", "x</p>")};
    }
}

// glibc counts blocks from its arenas in uordblks and large blocks it maps separately in hblkhd,
// so both are needed for a document of many megabytes.
std::size_t heapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BM_HostilePageParsedAndLaidOut(benchmark::State& state) {
    kit::EnvironmentOptions options;
    options.quietLogs = true;
    kit::Environment env(options);
    const Hostile page = hostile(int(state.range(0)));
    double held = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        kit::WebDocument doc(page.html, "http://h.example/");
        doc.layout(375);
        benchmark::DoNotOptimize(doc.height());
        // Read while doc is still alive, so it is what the parsed and laid out document holds. The
        // html itself was allocated before the first reading and is not counted.
        held = double(heapInUse() - before) / (1024 * 1024);
    }
    state.SetLabel(page.name);
    state.counters["page_kb"] = double(page.html.size()) / 1024;
    state.counters["held_mb"] = held;
}
// Both ends of the range are included and must match the cases of hostile(), where 6 falls to the
// default. One iteration each, as a single pass over such a page is what is measured.
BENCHMARK(BM_HostilePageParsedAndLaidOut)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
