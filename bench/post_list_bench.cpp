// The post list's work per post: 1,000 post dictionaries of every kind to
// models and row heights (target: under 2 ms per 50), one cell with four
// pictures, a clip and car mentions filled and laid out (under 0.2 ms), and
// a 10-point scroll step over 300 posts (under 2 ms), counting the cells
// made: only the visible rows' worth may ever be made.  And a page of the
// post detail's floors: 15 floor rows with quotes, pictures, clips and car
// mentions to models and row heights, and the same page's floor cells
// filled and laid out (target for the whole page: under 5 ms).  The post
// head's layout pass for a new height of a web post's page.  On the detail
// screen itself: such a page arrived and laid out (models, heights, the
// table and the page, under 5 ms), and a web body's height report that
// places the page again (under 1 ms).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Environment.h"
#include "kit/ui/TableView.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "src/posts/DiscussCell.h"
#include "src/posts/DiscussCommentPost.h"
#include "src/posts/DiscussDetailController.h"
#include "src/posts/DiscussDetailCell.h"
#include "src/posts/DiscussDetailView.h"
#include "src/posts/DiscussPost.h"
#include "src/posts/DiscussionView.h"
#include "src/posts/PostText.h"

namespace {

kit::EnvironmentOptions quietManualWorld() {
    kit::EnvironmentOptions options;
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

// Addresses that never reach a network, so only the client's own work is timed.
kit::Value pictures(int n) {
    kit::Value list = kit::Value::array();
    for (int i = 0; i < n; ++i) {
        list.push(kit::Value{{"image", "bench:s" + std::to_string(i)}, {"imageMid", "bench:m"}, {"imageOriginal", "bench:o"}});
    }
    return list;
}

kit::Value postOfKind(int i) {
    kit::Value tags = kit::Value::array({kit::Value{{"display", 1}, {"postTagName", "自驾游记"}, {"postTagId", 103},
                                                    {"isFine", i % 4 == 0 ? 1 : 0}, {"postTagColor", "#2BBF7A"}},
                                         kit::Value{{"display", i % 2}, {"postTagName", "用车养车"}, {"postTagId", 102},
                                                    {"postTagColor", "#3C9BFF"}}});
    kit::Value p{{"id", 6000 + i},       {"nickname", "老司机阿杰"}, {"car_type", "巡峰 2016款 1.8T"},
                 {"time_gap", 600000 * i}, {"followCount", i * 37},   {"readCount", i * 1234},
                 {"topic", "周末带娃去千岛湖，油耗意外地低"},
                 {"content", "说说我的@澜岳 S5，全程高速为主，平均油耗7.2，后排两个娃睡了一路，空间确实够用。"},
                 {"postRefTags", tags},    {"postImages", pictures(i % 10)},
                 {"postRefCars", kit::Value::array({kit::Value{{"cid", 2001}, {"type", 1}, {"cstart", 4}, {"clength", 6}}})},
                 {"isFine", i % 6 == 1 ? 1 : 0}, {"icon", "bench:avatar"}};
    if (i % 3 == 0) {
        p["voice"] = "bench:clip";
        p["vlength"] = 12;
    }
    if (i % 11 == 3) {
        p["displayType"] = 1;
        p["htmlContentType"] = 3;
        p["cover"] = "bench:cover";
    }
    if (i % 6 == 5) {
        p["postThemeId"] = 7;
        p["content"] = "#自驾318#" + p["content"].str();
    }
    return p;
}

void BM_ThousandPostsToModelsAndHeights(benchmark::State& state) {
    kit::Environment world(quietManualWorld());
    kit::Value posts = kit::Value::array();
    for (int i = 0; i < 1000; ++i) posts.push(postOfKind(i));
    double sum = 0;
    for (auto _ : state) {
        for (const kit::Value& d : posts.arr()) {
            client::DiscussPost post(d, 103);
            sum += client::PostText::rowHeight(post.dataSource, false) + double(post.asoCars.size());
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["posts_per_iteration"] = 1000;
}
BENCHMARK(BM_ThousandPostsToModelsAndHeights)->Unit(benchmark::kMillisecond);

void BM_FillCellFourPicturesClipMentions(benchmark::State& state) {
    kit::Environment world(quietManualWorld());
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    auto cell = std::make_shared<client::DiscussCell>();
    window->addSubview(cell);
    kit::Value d = postOfKind(3);
    d["postImages"] = pictures(4);
    d["displayType"] = 0;
    auto post = std::make_shared<client::DiscussPost>(d);
    for (auto _ : state) {
        cell->setPost(post);
        cell->layoutIfNeeded();
    }
}
BENCHMARK(BM_FillCellFourPicturesClipMentions)->Unit(benchmark::kMicrosecond);

// The post head's pass for a new height of a web post's page (its share of
// re-laying the page when the page reports a height; target for the whole
// page: under 1 ms): the web body framed, a clip, four pictures and the
// board strip put anew.
void BM_PostHeadWebHeightPass(benchmark::State& state) {
    kit::Environment world(quietManualWorld());
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    auto head = client::DiscussDetailView::initWithFrame({0, 9, 375, 0});
    window->addSubview(head);
    kit::Value d = postOfKind(3);
    d["postImages"] = pictures(4);
    head->setPost(std::make_shared<client::DiscussDetailPost>(d));
    head->webView = std::make_shared<kit::WebView>(kit::Rect{0, 62, 375, 60});
    head->addSubview(head->webView);
    double height = 600;
    for (auto _ : state) {
        head->setContentHeight(height);
        head->layoutIfNeeded();
        height += 1;
    }
    benchmark::DoNotOptimize(head->frame().height);
}
BENCHMARK(BM_PostHeadWebHeightPass)->Unit(benchmark::kMicrosecond);

void BM_ScrollStepOver300Posts(benchmark::State& state) {
    kit::Environment world(quietManualWorld());
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    auto list = client::DiscussionView::initWithFrame({0, 0, 375, 667}, false, false);
    window->addSubview(list);
    for (int i = 0; i < 300; ++i) list->latestArray.push(postOfKind(i));
    int made = 0;
    list->discussTable->registerCell(client::DiscussCell::kReuseIdentifier, [&made] {
        ++made;
        return std::make_shared<client::DiscussCell>();
    });
    list->discussTable->reloadData();
    list->discussTable->layoutIfNeeded();
    const double end = list->discussTable->maximumContentOffset().y;
    double y = 0;
    for (auto _ : state) {
        y += 10;
        if (y > end) y = 0;
        list->discussTable->setContentOffset({0, y});
        list->discussTable->layoutIfNeeded();
    }
    state.counters["cells_made"] = made;
    state.counters["content_height"] = end + 667;
}
BENCHMARK(BM_ScrollStepOver300Posts)->Unit(benchmark::kMicrosecond);

// ---- The post detail's floors ----

kit::Value floorRow(int i) {
    kit::Value f{{"pid", 6001},
                 {"index", i + 1},
                 {"nickname", "小鹿跑山"},
                 {"car_type", i % 2 ? "澜岳 S5 2019款" : ""},
                 {"icon", "bench:avatar"},
                 {"time_gap", 60'000 * i},
                 {"favourites", i * 7},
                 {"content", "同款车开了两年，说说我的@澜岳 S5 感受：高速稳，油耗七个多，后排够两个娃睡一路。"},
                 {"postRefCars", kit::Value::array({kit::Value{{"cid", 2001}, {"type", 1}, {"cstart", 11}, {"clength", 6}}})},
                 {"postFollowImages", pictures(i % 5)},
                 {"title", i % 3 ? "" : "老司机"}};
    if (i > 0) {
        f["qIndex"] = i;
        f["qNickname"] = "老司机阿杰";
        f["qContent"] = "楼上说得对，我的也是这个油耗，冬天会高一点。";
        f["qDisplay"] = i % 4 ? 1 : 0;
        f["qPostFollowImages"] = pictures(i % 6);
    }
    if (i % 4 == 1) {
        f["voice"] = "bench:clip";
        f["vlength"] = 9;
    }
    return f;
}

void BM_FloorPageToModelsAndHeights(benchmark::State& state) {
    kit::Environment world(quietManualWorld());
    std::vector<kit::Value> rows;
    for (int i = 0; i < 15; ++i) rows.push_back(floorRow(i));
    double sum = 0;
    for (auto _ : state) {
        for (const kit::Value& row : rows) {
            const auto floor = client::DiscussCommentPost::initWithData(row);
            sum += client::DiscussDetailCell::rowHeight(floor);
        }
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FloorPageToModelsAndHeights)->Unit(benchmark::kMillisecond);

void BM_FloorPageCellsFilledAndLaidOut(benchmark::State& state) {
    kit::Environment world(quietManualWorld());
    std::vector<std::shared_ptr<client::DiscussCommentPost>> floors;
    for (int i = 0; i < 15; ++i) {
        floors.push_back(std::make_shared<client::DiscussCommentPost>(client::DiscussCommentPost::initWithData(floorRow(i))));
    }
    auto cell = std::make_shared<client::DiscussDetailCell>();
    for (auto _ : state) {
        for (const auto& floor : floors) {
            cell->setPost(floor);
            cell->setFrame({0, 0, 375, client::DiscussDetailCell::rowHeight(*floor)});
            cell->layoutIfNeeded();
        }
    }
    benchmark::DoNotOptimize(cell->bottomView->frame());
}
BENCHMARK(BM_FloorPageCellsFilledAndLaidOut)->Unit(benchmark::kMillisecond);

// ---- The detail screen ----

// The screen with its views built and a page of 15 floors on page 1.
std::shared_ptr<client::DiscussDetailController> detailWithFloors() {
    auto screen = std::make_shared<client::DiscussDetailController>();
    screen->postID = 6001;
    screen->view();
    kit::Value page = kit::Value::array();
    for (int i = 0; i < 15; ++i) page.push(floorRow(i));
    screen->dataArray = page;
    screen->hotCommentArray = kit::Value::array({floorRow(3), floorRow(5)});
    screen->paging.loaded(1, 40);
    return screen;
}

void BM_DetailPageLaidOut(benchmark::State& state) {
    kit::Environment world(quietManualWorld());
    auto screen = detailWithFloors();
    for (auto _ : state) screen->layoutPage();
    benchmark::DoNotOptimize(screen->scroll->contentSize());
}
BENCHMARK(BM_DetailPageLaidOut)->Unit(benchmark::kMillisecond);

void BM_WebHeightReportRelaysPage(benchmark::State& state) {
    kit::Environment world(quietManualWorld());
    auto screen = detailWithFloors();
    kit::Value detail = postOfKind(3);
    detail["displayType"] = 1;
    detail["url"] = "bench:page";
    screen->processPost(detail);
    screen->layoutPage();
    double height = 800;
    for (auto _ : state) {
        // Every report a new height, so every one lays the head and the page out.
        height += 1;
        screen->webBody->heightReported(height);
    }
    benchmark::DoNotOptimize(screen->scroll->contentSize());
}
BENCHMARK(BM_WebHeightReportRelaysPage)->Unit(benchmark::kMicrosecond);

}  // namespace
