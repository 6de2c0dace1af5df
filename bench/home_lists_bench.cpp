// The community home's lists: a 15-post first page cleaned and written to
// the community store's cache (goal: under 3 ms), and the recommended
// cards' row heights with their measured text (goal: under 2 ms per 50,
// measured over 50 and over 1,000 cards).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "kit/foundation/Environment.h"
#include "src/forum/PostRecommendView.h"
#include "src/session/CommunityFile.h"

namespace {

// Times two costs of the community home on made-up posts: storing a first page in the cache and
// measuring card heights. Each benchmark first builds a HomeWorld, which gives the kit environment
// a home directory of its own, then makes its posts before the timed loop, so only the store call
// or the height calls are measured. Each post is worked out from its index alone, so repeated runs
// see the same data.
struct HomeWorld {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("home_lists_bench." + std::to_string(::getpid()));
    std::unique_ptr<kit::Environment> env;
    HomeWorld() {
        kit::EnvironmentOptions options;
        options.home = dir.string();
        options.manualClockStart = 1'700'000'000;
        options.quietLogs = true;
        env = std::make_unique<kit::Environment>(options);
        client::CommunityFile::writeCommunityPlate(kit::Value());
    }
    ~HomeWorld() {
        // The environment goes before its directory is removed, so its teardown still finds the
        // home in place.
        env.reset();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(dir, ec);
    }
};

const char* const kTexts[] = {
    "动力响应比试驾时还好，就是车机偶尔反应慢，等等看升级吧。",
    ("#自驾318#说说我的车，首保其实就是换机油机滤，外面的店便宜一半，不过要留好记录，下次保养还去那家，"
     "师傅人很好，还帮忙看了刹车片和轮胎，建议大家也多比较几家。"),
    "天刚亮湖面起雾，雪山倒影清清楚楚，这一路的辛苦都值了。",
    "一行",
};

// A post as the recommended and latest lists send it, nulls included.
kit::Value post(int i) {
    kit::Value pictures = kit::Value::array();
    // Zero to four pictures by index: post 7 gets two, 6007_0 and 6007_1, and post 5 an empty
    // array.
    for (int p = 0; p < i % 5; ++p) {
        const std::string base = "http://img.vantrel.test/post/" + std::to_string(6000 + i) + "_" + std::to_string(p);
        pictures.push(kit::Value{{"image", base + "_s.jpg"}, {"imageMid", base + "_m.jpg"}, {"imageOriginal", kit::Value()}});
    }
    // The remainders mix the cases: post 21 has displayType 1 (21 % 7 is 0), postThemeId 7 (21 % 3
    // is 0), one picture and the long second text.
    kit::Value entry{{"id", 6000 + i},
                     {"uid", std::to_string(10100 + i)},
                     {"nickname", "车友" + std::to_string(i)},
                     {"icon", "http://img.vantrel.test/avatar/" + std::to_string(i) + ".jpg"},
                     {"car_type", "澜岳 S5 2024款 1.5T"},
                     {"topic", "提车一周，说说真实感受"},
                     {"content", kTexts[i % 4]},
                     {"time_gap", 1260000 + i},
                     {"followCount", i * 3},
                     {"displayType", i % 7 == 0 ? 1 : 0},
                     {"postThemeId", i % 3 == 0 ? 7 : 0},
                     {"postTheme", kit::Value()},
                     {"titleIcon", kit::Value()},
                     {"postImages", std::move(pictures)},
                     {"postRefTags", kit::Value::array({kit::Value{{"display", 1}, {"postTagName", "用车养车"},
                                                                   {"postTagId", 102}, {"postTagColor", "#3C9BFF"}}})},
                     {"postTagRecommend", kit::Value{{"tag", "用车养车"}, {"id", 102}, {"tagColor", kit::Value()}}}};
    // The key is left out of other posts, not sent as null. In a 15-post page, posts 1, 5, 9 and
    // 13 carry it.
    if (i % 4 == 1) entry["voice"] = "http://127.0.0.1/voice/demo.wav";
    return entry;
}

kit::Value posts(int n) {
    kit::Value list = kit::Value::array();
    for (int i = 0; i < n; ++i) list.push(post(i));
    return list;
}

void BM_CacheFirstPage(benchmark::State& state) {
    HomeWorld world;
    const kit::Value page = posts(15);
    for (auto _ : state) {
        client::CommunityFile::storeData(page, client::CommunityFile::kRecommendKey);
    }
}
BENCHMARK(BM_CacheFirstPage)->Unit(benchmark::kMillisecond);

void BM_CardHeights(benchmark::State& state) {
    HomeWorld world;
    const kit::Value cards = posts(int(state.range(0)));
    for (auto _ : state) {
        double total = 0;
        // One pass covers the whole list, so 1,000 cards compare with twenty times the 50-card
        // figure.
        for (const kit::Value& card : cards.arr()) total += client::PostRecommendView::cardHeight(card);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_CardHeights)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
