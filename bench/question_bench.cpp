// A featured question's page: 20 turns (texts and pictures) and 300 comments
// laid out, every comment row measured (target: under 10 ms), and its two
// parts alone (the turns with their bubbles' outlines; the rows), and the
// page laid out and drawn at scale 2 as the window shows it.  And a
// 5-minute bullet pass over 300 comments on the manual clock: the time per
// launch and the most bullets alive at once (never more than the lanes).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"
#include "kit/render/Render.h"
#include "kit/ui/Window.h"
#include "src/posts/ConversationView.h"
#include "src/posts/QuestionDetailPost.h"
#include "src/posts/QuestionDetailViewController.h"

namespace {

kit::EnvironmentOptions quietQuestionWorld() {
    kit::EnvironmentOptions options;
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

kit::Value benchTurns() {
    kit::Value turns = kit::Value::array();
    for (int i = 0; i < 20; ++i) {
        const bool asker = i % 2 == 0;
        std::string content = i % 5 == 4 ? "http://127.0.0.1:1/picture" + std::to_string(i) + ".jpgimgsize640x480"
                                         : "磨合期第" + std::to_string(i) + "个问题：高速能不能跑到120，转速保持在多少合适？";
        turns.push(kit::Value{{"ctype", asker ? 1 : 0},
                              {"content", content},
                              {"uid", asker ? "10234" : "10086"},
                              {"nickname", asker ? "小鹿驾到" : "老司机阿杰"},
                              {"icon", "bench:avatar"}});
    }
    return turns;
}

kit::Value benchComments(int n) {
    kit::Value rows = kit::Value::array();
    for (int i = 0; i < n; ++i) {
        std::string text = "很实用，学到了";
        for (int k = 0; k < i % 6; ++k) text += "，我的车也是这么磨合的";
        rows.push(kit::Value{{"id", 801 + i}, {"uid", std::to_string(10377 + i)}, {"nickname", "越野狂人"},
                             {"icon", "bench:avatar"}, {"contents", text}, {"time_gap", 300000 * i}});
    }
    return rows;
}

// The page of a question with its turns and comments, laid out as the screen lays it out.
std::shared_ptr<client::ConversationView> laidOutPage(const kit::Value& turns, const kit::Value& comments) {
    auto page = client::ConversationView::initWithFrame({0, 64, 375, 559});
    page->comments = "300";
    page->setPost(client::QuestionDetailPost(turns));
    page->dataArray = comments;
    page->table->reloadData();
    page->overallUIWithComments(true);
    return page;
}

void BM_QuestionPageLayout(benchmark::State& state) {
    kit::Environment world(quietQuestionWorld());
    const kit::Value turns = benchTurns();
    const kit::Value comments = benchComments(300);
    double height = 0;
    for (auto _ : state) {
        auto page = laidOutPage(turns, comments);
        height = page->scroll->contentSize().height;
        // Kept through the page, not the double: the library's register
        // constraint hands a double back garbled with this compiler.
        benchmark::DoNotOptimize(page.get());
    }
    state.counters["content_height"] = height;
}
BENCHMARK(BM_QuestionPageLayout)->Unit(benchmark::kMillisecond);

// The parts of the page: the 20 turns alone (bubbles drawn), and the 300 rows alone.
void BM_QuestionTurnsOnly(benchmark::State& state) {
    kit::Environment world(quietQuestionWorld());
    const kit::Value turns = benchTurns();
    for (auto _ : state) {
        auto page = client::ConversationView::initWithFrame({0, 64, 375, 559});
        page->setPost(client::QuestionDetailPost(turns));
        benchmark::DoNotOptimize(page->scroll->contentSize());
    }
}
BENCHMARK(BM_QuestionTurnsOnly)->Unit(benchmark::kMillisecond);

// One drawing of the page, kept out of line so that callgrind can count it
// alone (--toggle-collect='*layOutAndDrawQuestionPage*').
[[gnu::noinline]] kit::ImagePtr layOutAndDrawQuestionPage(const kit::Value& turns, const kit::Value& comments) {
    auto page = laidOutPage(turns, comments);
    page->layoutIfNeeded();
    return kit::render::renderView(*page, 2);
}

// The page laid out and drawn at scale 2, as the window shows it: the
// bubbles are filled by the renderer only where the page shows them, and
// the pictures scaled for one drawing are copied in the next ones.
void BM_QuestionPageLaidOutAndDrawn(benchmark::State& state) {
    kit::Environment world(quietQuestionWorld());
    const kit::Value turns = benchTurns();
    const kit::Value comments = benchComments(300);
    for (auto _ : state) benchmark::DoNotOptimize(layOutAndDrawQuestionPage(turns, comments));
}
BENCHMARK(BM_QuestionPageLaidOutAndDrawn)->Unit(benchmark::kMillisecond);

void BM_QuestionCommentRowsOnly(benchmark::State& state) {
    kit::Environment world(quietQuestionWorld());
    const kit::Value comments = benchComments(300);
    for (auto _ : state) {
        auto page = client::ConversationView::initWithFrame({0, 64, 375, 559});
        page->dataArray = comments;
        page->table->reloadData();
        page->overallUIWithComments(true);
        benchmark::DoNotOptimize(page->scroll->contentSize());
    }
}
BENCHMARK(BM_QuestionCommentRowsOnly)->Unit(benchmark::kMillisecond);

void BM_FiveMinuteBulletPass(benchmark::State& state) {
    kit::Environment world(quietQuestionWorld());
    const kit::Value comments = benchComments(300);
    std::size_t most = 0;
    std::int64_t launches = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto screen = std::make_shared<client::QuestionDetailViewController>();
        screen->questionID = "5001";
        auto window = std::make_shared<kit::Window>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        screen->commentArray = comments;
        auto toggle = screen->bottomButton(client::QuestionDetailViewController::kDanmuTag);
        const auto start = std::chrono::steady_clock::now();
        screen->changeDanmuStatus(*toggle);
        std::int64_t launched = 0, last = screen->danmuCount;
        for (int step = 0; step < 600; ++step) {
            kit::RunLoop::main().advance(0.5);
            if (screen->danmuCount > last) launched += screen->danmuCount - last;
            last = screen->danmuCount;
            most = std::max(most, screen->liveDanmuCount());
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        launches = launched + 1;
        screen->changeDanmuStatus(*toggle);
    }
    state.counters["launches"] = double(launches);
    state.counters["us_per_launch"] = seconds * 1e6 / double(std::max<std::int64_t>(launches, 1));
    state.counters["most_live"] = double(most);
}
BENCHMARK(BM_FiveMinuteBulletPass)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
