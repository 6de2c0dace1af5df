// A page's script start: the engine's fresh global, the page's world (DOM
// binding, timers, bridges) and the page's own scripts run, for the
// stand-in's article page (its scripts and 10 floors) and for a 100 KB
// article carrying the same scripts.  The page is laid out beforehand; the
// baseline is the same start for a page without scripts.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/WebView.h"
#include "kit/web/ScriptEngine.h"

namespace {

constexpr const char* kArticleAddress = "http://www.vantrel.test/QA_platform/news_detail.html?tag_id=8000";

struct World {
    std::unique_ptr<kit::Environment> env;
    std::unique_ptr<backend::BackendServer> server;
    std::string article;  // the stand-in's article page, as served

    World() {
        kit::EnvironmentOptions options;
        options.quietLogs = true;
        options.settingsFile = backend::BackendServer::defaultSettingsFile();
        env = std::make_unique<kit::Environment>(options);
        server = std::make_unique<backend::BackendServer>(kit::Settings::all(),
                                                          backend::BackendServer::defaultFixturesDir());
        server->start();
        kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), server->hostAndPort()));
        kit::HttpRequest r;
        r.method = kit::HttpRequest::Method::Get;
        r.url = "http://" + server->hostAndPort() + "/QA_platform/news_detail.html?tag_id=8000";
        bool done = false;
        kit::HttpClient::send(r, [&](const kit::HttpResponse* response, const kit::HttpError&) {
            if (response) article = response->body;
            done = true;
        });
        kit::RunLoop::main().runUntil([&] { return done; }, 10);
    }
    ~World() {
        kit::HttpClient::cancelAll();
        server->stop();
    }
};

// The article's script block inside 100 KB of paragraphs, links and tables.
std::string longArticle(const std::string& served) {
    const auto from = served.find("<script>");
    const auto to = served.find("</script>");
    const std::string scripts = served.substr(from, to + 9 - from);
    std::string page = "<html><head><title>千岛湖自驾游记</title>" + scripts +
                       "</head><body><article id=\"news\" data-aid=\"8000\"><h1>千岛湖自驾游记</h1>";
    int section = 0;
    while (page.size() < 100 * 1024) {
        page += "<h2>第" + std::to_string(++section) + "天</h2>";
        for (int i = 0; i < 4; ++i) {
            page += "<p>早上七点从上海出发，走沪昆高速转杭千高速，一路上车不多，开着定速巡航听着歌，"
                    "三个多小时就到了淳安。<a href=\"javascript:openRelated(1, 13901, '', '')\">查看路线</a> "
                    "中午在湖边吃了鱼头，下午沿着环湖公路慢慢开，每个观景台都停下来拍照。</p>";
        }
        page += "<table><tr><td>里程</td><td>312 公里</td></tr><tr><td>油耗</td><td>6.8 升</td></tr></table>";
    }
    return page + "<h2 id=\"comments\">热门评论</h2><div id=\"floors\"></div></article></body></html>";
}

void start(benchmark::State& state, const std::string& html) {
    auto web = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
    web->loadHTMLString(html, kArticleAddress);
    kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 10);
    kit::ScriptEngine engine;
    for (auto _ : state) {
        auto page = engine.open(*web);
        // Its scripts may go on over later turns.
        bool ran = false;
        page->start([&ran] { ran = true; });
        while (!ran) kit::RunLoop::main().runOnce(0);
        benchmark::DoNotOptimize(page);
    }
    state.counters["page_kb"] = double(html.size()) / 1024;
}

void BM_ArticlePageScriptStart(benchmark::State& state) {
    World world;
    start(state, world.article);
}
BENCHMARK(BM_ArticlePageScriptStart)->Unit(benchmark::kMillisecond);

void BM_LongArticleScriptStart(benchmark::State& state) {
    World world;
    start(state, longArticle(world.article));
}
BENCHMARK(BM_LongArticleScriptStart)->Unit(benchmark::kMillisecond);

void BM_BaselinePageWithoutScripts(benchmark::State& state) {
    World world;
    start(state, "<html><head><title>空</title></head><body><p>没有脚本的页面</p></body></html>");
}
BENCHMARK(BM_BaselinePageWithoutScripts)->Unit(benchmark::kMillisecond);

}  // namespace
