// A live room's chat and bullets: a message appended to a full 500-message
// chat list, with the list's reload and the row heights (target: under
// 2 ms), and one animation step with 50 bullet comments in flight: the
// clock moves a frame and every bullet's drawn position is worked out
// (target: under 0.5 ms).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/MessagingClient.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "src/live/LiveBaseController.h"
#include "src/ui/SingleDanmu.h"

namespace {

// With a manual clock, animation time moves by the amount a benchmark advances it, not by how fast
// the machine runs. The world must be built before the Room and outlive it, as the declaration
// order in both benchmarks ensures.
kit::EnvironmentOptions quietRoomWorld() {
    kit::EnvironmentOptions options;
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

const char* const kLines[] = {"主播好！", "这段路况怎么样？前面是不是要下雨了，路面有没有积水", "油耗多少啊",
                              "求问胎压多少合适，跑川西是不是要放一点气", "支持一下！😀"};

// Text repeats every 5 messages and the name every 2, so the pair repeats every 10: message 7 is
// kLines[2] from the odd-numbered name. The name is pasted into the JSON unescaped, so it must
// hold no quote or backslash.
kit::MessagingMessage lineNumber(int i) {
    const std::string name = i % 2 ? "晴川" : "小鹿开车";
    return {"20017", {}, kLines[i % 5],
            R"({"userInfo":{"userId":"30101","name":")" + name + R"(","portraitUri":""}})"};
}

struct Room {
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    std::shared_ptr<client::LiveBaseController> room = std::make_shared<client::LiveBaseController>();
    Room() {
        window->setRootViewController(room);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    // Other subviews fail the cast and add 0, so only bullets attached at this moment count.
    int bullets() const {
        int n = 0;
        for (const auto& v : room->bottomView->subviews()) n += std::dynamic_pointer_cast<client::SingleDanmu>(v) != nullptr;
        return n;
    }
};

void BM_AppendToAFullChatList(benchmark::State& state) {
    kit::Environment world(quietRoomWorld());
    Room r;
    int i = 0;
    // Fills the list to its limit untimed; i then carries on, so the timed messages continue the
    // same sequence.
    for (; i < int(client::LiveBaseController::kMaxMessages); ++i) r.room->messagingMessageReceived(lineNumber(i), 0);
    r.room->roomTable->layoutIfNeeded();
    for (auto _ : state) {
        r.room->messagingMessageReceived(lineNumber(i++), 0);
        r.room->roomTable->layoutIfNeeded();
        benchmark::DoNotOptimize(r.room->roomTable->contentSize());
    }
    state.counters["rows"] = double(r.room->roomTable->numberOfRows(0));
}
BENCHMARK(BM_AppendToAFullChatList)->Unit(benchmark::kMillisecond);

void BM_AnimationStepWithFiftyBullets(benchmark::State& state) {
    kit::Environment world(quietRoomWorld());
    Room r;
    auto& loop = kit::RunLoop::main();
    int i = 0;
    double sum = 0;
    for (auto _ : state) {
        // Tops the room up to 50 with the timer paused, starting from none in the first iteration,
        // so creating bullets is not measured.
        if (r.bullets() < 50) {
            state.PauseTiming();
            while (r.bullets() < 50) {
                r.room->presentDanMuUrl("", kLines[i % 5], "晴川" + std::to_string(i));
                ++i;
            }
            state.ResumeTiming();
        }
        loop.advance(1.0 / 60);
        // Reads the position in mid-animation rather than the one the view is heading for. The sum
        // gives the reads a use, so they cannot be optimised away.
        for (const auto& v : r.room->bottomView->subviews()) sum += v->presentation().center.x;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["bullets"] = double(r.bullets());
}
BENCHMARK(BM_AnimationStepWithFiftyBullets)->Unit(benchmark::kMillisecond);

}  // namespace
