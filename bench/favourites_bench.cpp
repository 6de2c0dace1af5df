// The favourite posts in edit mode, 1,000 rows: select all, give one row
// up, and delete 500 chosen rows (target: each under 5 ms); and, once the
// stand-in has confirmed, the 500 ids taken out of the favourites store of
// 1,000, which is read and written once.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "src/posts/DiscussionView.h"
#include "src/session/CollectionData.h"
#include "src/session/PlistStore.h"
#include "src/session/SessionTransportHost.h"
#include "src/session/Users.h"

namespace {

// The even count matters: the loops that step by two pick exactly half, the 500 posts at indices
// 0, 2 and so on up to 998.
constexpr int kFavourites = 1000;

// The id and pid are the same number, 900000 to 900999 over the list. storeEveryPost and the
// benchmarks build the same numbers as strings, so a change of the base here has to be made there
// too.
kit::Value favouritePost(int i) {
    return kit::Value{{"id", 900000 + i},
                      {"pid", 900000 + i},
                      {"uid", "10234"},
                      {"nickname", "小鹿驾到"},
                      {"topic", "提车一周，说说真实感受 " + std::to_string(i)},
                      {"content", "全程高速为主，平均油耗7.2，后排两个娃睡了一路，空间确实够用。"},
                      {"postImages", kit::Value::array()},
                      {"postRefTags", kit::Value::array()},
                      {"time_gap", 45000},
                      {"followCount", 12},
                      {"readCount", 1520}};
}

// The stand-in, a signed-in user and the post list in edit mode on a window.
struct FavouritesShelf {
    std::filesystem::path home = std::filesystem::temp_directory_path() / "vantrel_favourites_bench";
    std::unique_ptr<kit::Environment> env;
    std::unique_ptr<backend::BackendServer> server;
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<client::DiscussionView> list;
    // The full list, kept apart from the view's latestArray so that the deletion benchmark can
    // refill the view before each timed pass.
    kit::Value posts = kit::Value::array();

    // The Environment comes first, because the server is built from the settings read under it.
    // Returns false when the server does not start; the window and list are then still null, and
    // callers must not touch them.
    bool start() {
        std::filesystem::create_directories(home);
        kit::EnvironmentOptions options;
        options.home = home.string();
        options.manualClockStart = 1'700'000'000;
        options.quietLogs = true;
        options.settingsFile = backend::BackendServer::defaultSettingsFile();
        env = std::make_unique<kit::Environment>(options);
        server = std::make_unique<backend::BackendServer>(kit::Settings::all(),
                                                          backend::BackendServer::defaultFixturesDir());
        if (!server->start()) return false;
        // The address is asked of the server once it runs and then written into the settings,
        // before the transport is installed and the list is built.
        kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), server->hostAndPort()));
        client::SessionTransportHost::install();
        // This uid has to equal the key that storeEveryPost writes under, so that the stored
        // favourites belong to the signed-in user.
        client::Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "10086"}}}});
        for (int i = 0; i < kFavourites; ++i) posts.push(favouritePost(i));
        window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
        window->makeKeyAndVisible();
        list = client::DiscussionView::initWithFrame({0, 0, 375, 563}, false, false);
        list->canEdit = true;
        list->hideTopView = true;
        window->addSubview(list);
        list->latestArray = posts;
        list->discussTable->allowsMultipleSelection = true;
        list->discussTable->allowsSelectionDuringEditing = true;
        list->discussTable->setEditing(true);
        // Reloading comes last, when the posts, the selection flags and the edit mode are all set.
        list->discussTable->reloadData();
        return true;
    }
    // The favourites store holds every post of the list.
    void storeEveryPost() {
        kit::Value ids = kit::Value::array();
        for (int i = 0; i < kFavourites; ++i) ids.push(std::to_string(900000 + i));
        // Writes the complete set of ids again, so a store that lost 500 of them in one iteration
        // is full for the next.
        client::PlistStore::write(client::CollectionData::kFile, kit::Value{{"10086", {{"post", ids}}}});
    }
    // The views go first, while the Environment still exists; requests are cancelled before the
    // server they address is stopped, and the directory is removed once nothing here uses it. The
    // null check covers a shelf whose start never got as far as making the server.
    ~FavouritesShelf() {
        list.reset();
        window.reset();
        kit::HttpClient::cancelAll();
        if (server) server->stop();
        server.reset();
        env.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
};

void BM_SelectAllOf1000Favourites(benchmark::State& state) {
    FavouritesShelf shelf;
    if (!shelf.start()) return state.SkipWithError("the stand-in did not start");
    for (auto _ : state) {
        state.PauseTiming();
        // Clears the choice left by the previous iteration, so each timed call starts with nothing
        // chosen.
        shelf.list->cancelSelectAllEditData();
        state.ResumeTiming();
        shelf.list->selectAllEditData();
    }
    state.counters["chosen"] = double(shelf.list->deleteArr.size());
}
BENCHMARK(BM_SelectAllOf1000Favourites)->Unit(benchmark::kMillisecond);

void BM_GiveOneUpOf1000Chosen(benchmark::State& state) {
    FavouritesShelf shelf;
    if (!shelf.start()) return state.SkipWithError("the stand-in did not start");
    auto& table = *shelf.list->discussTable;
    const kit::IndexPath middle = kit::IndexPath::forRow(0, kFavourites / 2);
    for (auto _ : state) {
        state.PauseTiming();
        // Chooses the row given up in the previous iteration again. Without this the next tap
        // would choose it rather than give it up, and two different actions would be averaged.
        shelf.list->selectAllEditData();
        state.ResumeTiming();
        table.userSelectRow(middle);  // a second tap on a chosen row gives it up
    }
    // One row given up out of 1,000 leaves 999 here.
    state.counters["chosen"] = double(shelf.list->deleteArr.size());
}
BENCHMARK(BM_GiveOneUpOf1000Chosen)->Unit(benchmark::kMillisecond);

// The 500 rows out of the list and the deletion sent; the stand-in's answer
// is awaited untimed.
void BM_Delete500Of1000Favourites(benchmark::State& state) {
    FavouritesShelf shelf;
    if (!shelf.start()) return state.SkipWithError("the stand-in did not start");
    // The highest id among the deleted ones: 900000 + 1000 - 2 is 900998, from index 998.
    const std::string lastGone = std::to_string(900000 + kFavourites - 2);
    for (auto _ : state) {
        state.PauseTiming();
        // The store, the rows and the chosen posts are all refilled, since the previous pass took
        // 500 out of each of the first two.
        shelf.storeEveryPost();
        shelf.list->latestArray = shelf.posts;
        shelf.list->deleteArr = kit::Value::array();
        for (int i = 0; i < kFavourites; i += 2) shelf.list->deleteArr.push(shelf.posts.at(std::size_t(i)));
        state.ResumeTiming();
        shelf.list->reloadData();
        state.PauseTiming();
        // The run loop has to turn for the answer to be handled. Waiting also keeps iterations
        // apart: a confirmation arriving later could take ids out of the store refilled for the
        // next pass. After the limit of 10 the run ends as an error instead of hanging.
        if (!kit::RunLoop::main().runUntil([&] { return !client::CollectionData::hasCollectPost(lastGone); }, 10)) {
            return state.SkipWithError("the store kept the deleted posts");
        }
        state.ResumeTiming();
    }
    // Both counters should read 500, which shows that the list and the store lost the same number
    // of posts.
    state.counters["rows_left"] = double(shelf.list->latestArray.size());
    state.counters["stored_left"] = double(client::CollectionData::getPostCollect().size());
}
BENCHMARK(BM_Delete500Of1000Favourites)->Unit(benchmark::kMillisecond);

// The confirmed deletion's one read and one write of the favourites store:
// 500 ids out of 1,000.
void BM_StoreDrops500Of1000(benchmark::State& state) {
    FavouritesShelf shelf;
    if (!shelf.start()) return state.SkipWithError("the stand-in did not start");
    std::vector<std::string> gone;
    // Built once outside the loop, so making the strings is not timed.
    for (int i = 0; i < kFavourites; i += 2) gone.push_back(std::to_string(900000 + i));
    for (auto _ : state) {
        state.PauseTiming();
        // Without the refill, iterations after the first would look for ids that are already gone
        // and measure a different case.
        shelf.storeEveryPost();
        state.ResumeTiming();
        client::CollectionData::removePostCollect(gone);
    }
    state.counters["stored_left"] = double(client::CollectionData::getPostCollect().size());
}
BENCHMARK(BM_StoreDrops500Of1000)->Unit(benchmark::kMillisecond);

}  // namespace
