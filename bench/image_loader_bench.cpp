// The image loader's caches: 100 pictures (96 x 96 JPEG avatars, as a list
// shows them) looked up and put into image views, from memory and from disk,
// beside decoding the downloaded bytes every time (what showing a picture
// cost without a cache).  "per_picture" is the time of one picture.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "kit/foundation/Environment.h"
#include "kit/foundation/FileIO.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/ImageView.h"

namespace {

constexpr int kPictures = 100;

// An environment with a sandbox of its own for one benchmark, and the 100
// pictures on disk (and, when asked, in memory).
struct Shelf {
    std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("image_loader_bench." + std::to_string(::getpid()));
    std::unique_ptr<kit::Environment> env;
    std::vector<std::string> addresses;
    std::vector<std::shared_ptr<kit::ImageView>> views;
    std::string bytes;

    explicit Shelf(bool inMemory) {
        kit::EnvironmentOptions options;
        options.home = home.string();
        options.quietLogs = true;
        env = std::make_unique<kit::Environment>(options);
        auto image = kit::Image::filled(kit::Color::rgb(90, 150, 210), {96, 96});
        bytes = kit::ImageCodec::encodeJpeg(*image, 0.8).value_or("");
        auto& loader = kit::ImageLoader::shared();
        for (int i = 0; i < kPictures; ++i) {
            addresses.push_back("http://img.vantrel.test/avatar/" + std::to_string(10000 + i) + ".jpg");
            const std::string path = loader.diskPath(addresses.back());
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            kit::file::writeAtomically(path, bytes);
            if (inMemory) loader.cachedImage(addresses.back());
            views.push_back(std::make_shared<kit::ImageView>(kit::Rect{0, 0, 40, 40}));
        }
    }
    ~Shelf() {
        views.clear();
        env.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
};

void perPicture(benchmark::State& state) {
    state.counters["per_picture"] =
        benchmark::Counter(double(state.iterations()) * kPictures, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Memory hits through setImage: the view shows the picture before the call returns.
void BM_MemoryIntoViews(benchmark::State& state) {
    Shelf shelf(true);
    auto& loader = kit::ImageLoader::shared();
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) loader.setImage(shelf.views[std::size_t(i)], shelf.addresses[std::size_t(i)]);
        benchmark::DoNotOptimize(shelf.views.back()->image);
    }
    perPicture(state);
}

// Disk hits: the file read and decoded on the caller's thread, memory emptied each round.
void BM_DiskIntoViews(benchmark::State& state) {
    Shelf shelf(false);
    auto& loader = kit::ImageLoader::shared();
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) {
            shelf.views[std::size_t(i)]->image = loader.cachedImage(shelf.addresses[std::size_t(i)]);
        }
        benchmark::DoNotOptimize(shelf.views.back()->image);
        state.PauseTiming();
        loader.clearMemory();
        state.ResumeTiming();
    }
    perPicture(state);
}

// Baseline: the downloaded bytes decoded for every view, no cache.
void BM_DecodeEveryTime(benchmark::State& state) {
    Shelf shelf(false);
    for (auto _ : state) {
        for (int i = 0; i < kPictures; ++i) shelf.views[std::size_t(i)]->image = kit::ImageCodec::decode(shelf.bytes);
        benchmark::DoNotOptimize(shelf.views.back()->image);
    }
    perPicture(state);
}

BENCHMARK(BM_MemoryIntoViews);
BENCHMARK(BM_DiskIntoViews);
BENCHMARK(BM_DecodeEveryTime);

}  // namespace
