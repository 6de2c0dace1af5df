// The news tab's work per step: a 15-item reply (with banners, image news
// and groups) set into a feed page: models, the visible cells and their
// sizes (target: under 3 ms); a pager reload of 15 channels, each page
// filled from the feed cache (under 30 ms); and a 10-point scroll step over
// 300 feed items (under 1 ms).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "kit/foundation/Environment.h"
#include "kit/ui/Window.h"
#include "src/news/HomeNewsView.h"
#include "src/news/NewsLocalModel.h"
#include "src/news/WKPageView.h"

namespace {

// Builds news replies in memory from item indexes and drives the real views with them inside a
// window. feedItem makes one item, block gathers items and optional banners into a reply, and a
// benchmark either hands that reply straight to a HomeNewsView or stores it through
// NewsLocalModel, from where CachedChannels reads it back when the pager asks for a page. Data is
// prepared ahead of the timed loops, and each loop forces layout itself, so that the view work
// falls inside the measured step.
kit::EnvironmentOptions newsWorld(const std::string& home) {
    kit::EnvironmentOptions options;
    options.home = home;
    // A fixed start for the manual clock gives every run the same time to begin from.
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

// Declare it before the Environment that uses its path: locals are destroyed in reverse order, so
// the directory is removed only after the environment has gone.
struct NewsHome {
    // The process id keeps two runs at the same time out of each other's directory.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("news_bench." + std::to_string(::getpid()));
    ~NewsHome() {
        // With an error code, remove_all reports a file system failure there instead of throwing
        // out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Addresses that never reach a network, so only the client's own work is timed.
kit::Value feedItem(int i) {
    // The test for 4 comes first and wins where both match: 10 gives 10 % 11 == 10 and 10 % 7 ==
    // 3, so type 4. Among 15 items, index 3 is type 2, index 10 is type 4 and the rest are type 1.
    const int type = i % 11 == 10 ? 4 : i % 7 == 3 ? 2 : 1;
    // The products are int arithmetic, and timeGap grows fastest: index 299 gives 1,076,400,000,
    // and indexes above 596 would overflow a 32-bit int.
    kit::Value item{{"id", 10000 + i},           {"title", "澜岳S5对比北辰X3：空间谁更实用"},
                    {"imageMin", "bench:s"},     {"image", "bench:m"},
                    {"readCountFront", i * 7919}, {"commentsCount", i * 13},
                    {"timeGap", i * 3'600'000},   {"type", type},
                    {"refIconTags", kit::Value::array({kit::Value{{"icon", "bench:label"}}})}};
    if (type == 2) {
        kit::Value sections = kit::Value::array();
        for (int k = 0; k < 5; ++k) sections.push(kit::Value{{"image", "bench:p"}, {"content", "正前方造型"}});
        item["sections"] = sections;
    }
    return item;
}

kit::Value block(int items, bool banners) {
    kit::Value list = kit::Value::array();
    for (int i = 0; i < items; ++i) list.push(feedItem(i));
    kit::Value top = kit::Value::array();
    // Without banners the condition fails at once and the reply carries an empty array; with them,
    // the types run from 1 to 6.
    for (int i = 0; banners && i < 6; ++i) {
        top.push(kit::Value{{"type", i + 1}, {"bizId", 8000 + i}, {"title", "春季试驾季"}, {"banner", "bench:b"},
                            {"timeGap", 600000}});
    }
    return kit::Value{{"newsList", list}, {"banners", top}};
}

void BM_FifteenItemReplyIntoAPage(benchmark::State& state) {
    NewsHome home;
    kit::Environment world(newsWorld(home.dir.string()));
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    auto page = client::HomeNewsView::initWithIdentifier("page0");
    window->addSubview(page);
    const kit::Value reply = block(15, true);
    for (auto _ : state) {
        // Set again before each setData, so that every iteration applies the reply from the same
        // page number.
        page->currentPage = 1;
        page->setData(reply);
        page->collection->layoutIfNeeded();
        benchmark::DoNotOptimize(page->collection->visibleCells().size());
    }
}
BENCHMARK(BM_FifteenItemReplyIntoAPage)->Unit(benchmark::kMillisecond);

// Pages filled from the cache, as the news tab fills them at a reload.
class CachedChannels : public client::WKPageViewDataSource {
public:
    std::vector<client::NewsTagPtr> tags;
    std::vector<client::NewsTagPtr> menuItemsForMenuViewInPageView(client::WKPageView&) override { return tags; }
    std::shared_ptr<client::WKPageCell> pageViewCellForIndex(client::WKPageView& pager, int index) override {
        // Type 0 is the one that fills the page from the cache; any other type returns it without
        // setting data.
        return pageViewCellForIndexType(pager, index, 0);
    }
    std::shared_ptr<client::WKPageCell> pageViewCellForIndexType(client::WKPageView& pager, int index, int type) override {
        // One identifier per index, so a page taken from the reuse pool was made for the same
        // channel.
        const std::string id = "page" + std::to_string(index);
        auto page = std::dynamic_pointer_cast<client::HomeNewsView>(pager.dequeueReusableCellWithIdentifier(id));
        if (!page) page = client::HomeNewsView::initWithIdentifier(id);
        // Must precede the cache read, which takes its tag id from tagInfo. The index must be
        // below tags.size().
        page->tagInfo = tags[std::size_t(index)];
        if (type == 0) page->setData(client::NewsLocalModel::getNewsOfTag(page->tagInfo->tagID).get("data"));
        return page;
    }
    bool updateDataForIndex(int index) override {
        return client::NewsLocalModel::needRefreshOfTag(tags[std::size_t(index)]->tagID);
    }
};

void BM_PagerReloadOfFifteenCachedChannels(benchmark::State& state) {
    NewsHome home;
    kit::Environment world(newsWorld(home.dir.string()));
    auto channels = std::make_shared<CachedChannels>();
    for (int i = 0; i < 15; ++i) {
        channels->tags.push_back(std::make_shared<client::NewsTag>(kit::Value{{"tag", "频道"}, {"id", 30 + i}}));
        // Stored under the same ids as the tags, 30 to 44, or the pages would look up other
        // entries. Only the first channel has banners.
        client::NewsLocalModel::writeNewsOfTag(30 + i, block(15, i == 0));
    }
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    auto pager = std::make_shared<client::WKPageView>(kit::Rect{0, 20, 375, 667});
    pager->dataSource = channels;
    window->addSubview(pager);
    for (auto _ : state) {
        pager->reloadData();
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(pager->reusePool.size());
    }
}
BENCHMARK(BM_PagerReloadOfFifteenCachedChannels)->Unit(benchmark::kMillisecond);

void BM_TenPointScrollStepInThreeHundredItems(benchmark::State& state) {
    NewsHome home;
    kit::Environment world(newsWorld(home.dir.string()));
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    auto page = client::HomeNewsView::initWithIdentifier("page0");
    window->addSubview(page);
    page->setData(block(300, true));
    // Lays out once before timing, so that the content height read next is that of the filled
    // list.
    page->collection->layoutIfNeeded();
    const double end = page->collection->contentSize().height - page->collection->bounds().height;
    double y = 0;
    for (auto _ : state) {
        y += 10;
        // Starts again from the top past the end: were end 1005, y would reach 1000, and the next
        // step, 1010, would become 0. That one iteration jumps the whole list instead of ten
        // points.
        if (y > end) y = 0;
        page->collection->setContentOffset({0, y});
        page->collection->layoutIfNeeded();
    }
}
BENCHMARK(BM_TenPointScrollStepInThreeHundredItems)->Unit(benchmark::kMicrosecond);

}  // namespace
