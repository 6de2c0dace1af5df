// Image news at its busiest moments: a 30-photo gallery opened until its
// first photo is drawn, its pictures in the loader's caches (target: under
// 20 ms); one page change by a swipe, with the caption and index updated
// (under 2 ms); and the row heights of 300 article comments (under 5 ms).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "kit/foundation/Environment.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/ImageLoader.h"
#include "kit/render/Render.h"
#include "kit/ui/Window.h"
#include "src/news/LookCommentController.h"
#include "src/news/NewsGalleryController.h"
#include "src/news/ShowPhoto.h"

namespace {

// Times three moments of image news: opening a gallery up to its first drawn photo, swiping one
// page, and measuring comment rows. Each benchmark declares its GalleryHome before the environment
// that lives in that directory; locals are destroyed in reverse order, so the environment is gone
// before the directory is removed. The gallery benchmarks fill the loader's disk cache through
// cachedArticle() once the environment stands, then galleryOf() puts a controller's view into the
// window.
struct GalleryHome {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("image_news_bench." + std::to_string(::getpid()));
    ~GalleryHome() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Only the options are made here; the caller builds the environment, and must do so before it asks
// for the shared image loader's paths.
kit::EnvironmentOptions galleryWorld(const std::string& home) {
    kit::EnvironmentOptions options;
    options.home = home;
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

// A 30-photo article whose pictures (750 x 500) sit in the loader's disk
// cache, as after a first visit.
kit::Value cachedArticle() {
    // Encoded once, and the same bytes are written for all 30 addresses.
    const auto png = kit::ImageCodec::encodePng(*kit::Image::filled(kit::Color::rgb(40, 90, 160), {750, 500}));
    kit::Value sections = kit::Value::array();
    for (int k = 0; k < 30; ++k) {
        const std::string address = "http://img.vantrel.test/news/bench-" + std::to_string(k) + ".jpg";
        // The path is asked of the loader, not put together here, so the file lies where the
        // loader looks for that address.
        const std::string path = kit::ImageLoader::shared().diskPath(address);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        kit::file::writeAtomically(path, png.value_or(""));
        std::string caption = "第" + std::to_string(k + 1) + "张：";
        // Captions run from one sentence to six and start over: k = 5 gets six, k = 6 one again.
        // Swiping therefore meets captions of changing length.
        for (int r = 0; r < 1 + k % 6; ++r) caption += "赛道日现场，车队在维修区整装待发，技师正在检查胎压。";
        sections.push(kit::Value{{"imageOriginal", address}, {"content", caption}});
    }
    return kit::Value{{"id", 8100}, {"title", "北辰GT赛道日：车友圈照片集"}, {"sections", sections}};
}

std::shared_ptr<client::NewsGalleryController> galleryOf(const kit::Value& article, kit::Window& window) {
    auto gallery = std::make_shared<client::NewsGalleryController>(client::ShowPhoto::photosOfArticle(article));
    // The title is in place before view() is called here, so anything built on that call can read
    // it.
    gallery->titleStr = article["title"].stringValue();
    window.addSubview(gallery->view());
    // The window is given only the view, so the caller holds on to the returned controller for as
    // long as it uses the gallery.
    return gallery;
}

void BM_ThirtyPhotoGalleryToItsFirstPhotoDrawn(benchmark::State& state) {
    GalleryHome home;
    kit::Environment world(galleryWorld(home.dir.string()));
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    const kit::Value article = cachedArticle();
    for (auto _ : state) {
        // Building the controller from the article is part of the measured time, as are the wait,
        // the drawing and the removal below.
        auto gallery = galleryOf(article, *window);
        auto page = gallery->browser->pageAt(0);
        // A closed gallery empties the memory cache, so the picture comes from disk.
        kit::RunLoop::main().runUntil([&] { return page && page->imageView()->image; }, 5);
        if (!page || !page->imageView()->image) state.SkipWithError("the first photo is not shown");
        benchmark::DoNotOptimize(kit::render::renderView(*page, 1));
        // Taken out on each pass, so old gallery views do not pile up in the one window that all
        // passes share.
        gallery->view()->removeFromSuperview();
    }
}
BENCHMARK(BM_ThirtyPhotoGalleryToItsFirstPhotoDrawn)->Unit(benchmark::kMillisecond);

void BM_OnePageChange(benchmark::State& state) {
    GalleryHome home;
    kit::Environment world(galleryWorld(home.dir.string()));
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    auto gallery = galleryOf(cachedArticle(), *window);
    auto paging = gallery->browser->pagingScrollView();
    // Kept between passes, so the swipes run to one end and back: drags of -200 from index 0 up to
    // 29, then +200 down to 0 again. Without the turn, a pass at either end would have no further
    // page to change to.
    double direction = -1;
    for (auto _ : state) {
        const std::size_t index = gallery->browser->currentIndex();
        if (index == 29) direction = 1;
        if (index == 0) direction = -1;
        // 200 points is more than half of the 375-point window width.
        paging->userDrag({200 * direction, 0});
        benchmark::DoNotOptimize(gallery->indexLab->text());
    }
}
BENCHMARK(BM_OnePageChange)->Unit(benchmark::kMicrosecond);

void BM_HeightsOf300CommentRows(benchmark::State& state) {
    GalleryHome home;
    kit::Environment world(galleryWorld(home.dir.string()));
    kit::Value rows = kit::Value::array();
    for (int i = 0; i < 300; ++i) {
        std::string text = "写得很实在，";
        for (int r = 0; r < i % 8; ++r) text += "今年冬天确实要注意电池和胎压，";
        rows.push(kit::Value{{"content", text},
                             {"refFloorNum", i % 3 == 0 ? i / 3 : 0},
                             {"refNickname", "山路老司机"},
                             {"refContent", "求更多实拍图"},
                             {"carType", i % 2 ? "澜岳 S5" : ""},
                             {"uid", kit::Value()}});
    }
    for (auto _ : state) {
        double total = 0;
        // The rows are built once before the loop, so each pass measures the same 300 again.
        for (kit::Value& row : rows.arr()) total += client::LookCommentController::heightForComment(row);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_HeightsOf300CommentRows)->Unit(benchmark::kMillisecond);

}  // namespace
