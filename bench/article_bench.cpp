// The article page's main-thread work: opening an article from a news list
// (the push with its page transition, the page's views, the web view's
// set-up with its script messages, the header and the bottom bar; target:
// under 15 ms) and one step of the header while the reader scrolls (the
// parallax, darkening and bar state; under 0.1 ms).  Pages and pictures are
// held pending, so only the client's own work is timed.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "src/news/DetailsViewController.h"
#include "src/news/NewsCommonController.h"

namespace {

kit::EnvironmentOptions articleWorld(const std::string& home) {
    kit::EnvironmentOptions options;
    options.home = home;
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

struct ArticleHome {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("article_bench." + std::to_string(::getpid()));
    ~ArticleHome() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

struct ArticleStack {
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    std::shared_ptr<client::NewsCommonController> list = std::make_shared<client::NewsCommonController>();
    std::shared_ptr<kit::NavigationController> nav;

    ArticleStack() {
        // Pages stay pending: no network, no layout of a body.
        kit::WebView::setPageLoader([](const kit::URLRequest&) -> std::optional<kit::WebPage> { return std::nullopt; });
        list->imageView = std::make_shared<kit::ImageView>(kit::Image::named("ne_white", {4, 4}));
        list->imageView->setFrame({16, 140, 110, 80});
        nav = std::make_shared<kit::NavigationController>(list);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        kit::RunLoop::main().advance(0);
    }
    std::shared_ptr<client::DetailsViewController> open() {
        auto page = std::make_shared<client::DetailsViewController>();
        page->newsInfo = kit::Value{{"id", 13901},
                                    {"title", "澜岳S5对比北辰X3：空间谁更实用"},
                                    {"imageOriginal", "bench:large"},
                                    {"url", "bench:source"},
                                    {"timeGap", 3'600'000},
                                    {"readCountFront", 2468},
                                    {"source", "车友投稿"},
                                    {"commentsCount", 12},
                                    {"favorites", 30}};
        page->popController = list;
        list->pushToController(page, 1);
        return page;
    }
};

void BM_OpenAnArticle(benchmark::State& state) {
    ArticleHome home;
    kit::Environment world(articleWorld(home.dir.string()));
    ArticleStack stack;
    for (auto _ : state) {
        auto page = stack.open();
        benchmark::DoNotOptimize(page->wkWebView.get());
        state.PauseTiming();
        kit::RunLoop::main().advance(1);
        stack.nav->popViewController(false);
        page.reset();
        kit::RunLoop::main().advance(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAnArticle)->Unit(benchmark::kMillisecond);

// Baseline: a bare screen pushed and popped with the platform's transition.
void BM_PlainPushBaseline(benchmark::State& state) {
    ArticleHome home;
    kit::Environment world(articleWorld(home.dir.string()));
    ArticleStack stack;
    for (auto _ : state) {
        auto plain = std::make_shared<kit::ViewController>();
        stack.nav->pushViewController(plain, true);
        benchmark::DoNotOptimize(plain->view().get());
        state.PauseTiming();
        kit::RunLoop::main().advance(1);
        stack.nav->popViewController(false);
        plain.reset();
        kit::RunLoop::main().advance(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainPushBaseline)->Unit(benchmark::kMillisecond);

void BM_HeaderScrollStep(benchmark::State& state) {
    ArticleHome home;
    kit::Environment world(articleWorld(home.dir.string()));
    ArticleStack stack;
    auto page = stack.open();
    kit::RunLoop::main().advance(1);
    const auto& scroll = page->wkWebView->scrollView();
    // Steps of 10 points through the header's bands, back and forth.
    double y = -667;
    double step = 10;
    for (auto _ : state) {
        y += step;
        if (y > 100 || y < -700) step = -step;
        scroll->setContentOffset({0, y});
        benchmark::DoNotOptimize(page->imageView->frame());
    }
}
BENCHMARK(BM_HeaderScrollStep)->Unit(benchmark::kMicrosecond);

// Baseline: the same steps on a scroll view that nobody watches.
void BM_BareScrollStepBaseline(benchmark::State& state) {
    ArticleHome home;
    kit::Environment world(articleWorld(home.dir.string()));
    auto scroll = std::make_shared<kit::ScrollView>(kit::Rect{0, 0, 375, 667});
    scroll->setContentSize({375, 3000});
    scroll->setContentInset({667, 0, 0, 0});
    double y = -667;
    double step = 10;
    for (auto _ : state) {
        y += step;
        if (y > 100 || y < -700) step = -step;
        scroll->setContentOffset({0, y});
        benchmark::DoNotOptimize(scroll->contentOffset());
    }
}
BENCHMARK(BM_BareScrollStepBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
