// The settings pages' background work: the cache figure of a Caches folder
// of 5,000 files (100 folders of 50, 1 to 8 KB each, 500 of them in the
// image loader's folder), and the about page's code made, scaled to 90
// pixels and recoloured.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "kit/foundation/Environment.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/ImageLoader.h"
#include "src/user/AboutViewController.h"
#include "src/user/SetViewController.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesEach = 50;

struct CacheShelf {
    std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("settings_bench." + std::to_string(::getpid()));
    std::unique_ptr<kit::Environment> env;

    CacheShelf() {
        kit::EnvironmentOptions options;
        options.home = home.string();
        options.quietLogs = true;
        env = std::make_unique<kit::Environment>(options);
        const std::filesystem::path caches = kit::Sandbox::caches();
        for (int f = 0; f < kFolders; ++f) {
            // The first ten folders' files sit in the image loader's folder.
            const auto folder = f < 10 ? caches / "images" : caches / ("web" + std::to_string(f));
            std::filesystem::create_directories(folder);
            for (int i = 0; i < kFilesEach; ++i) {
                std::ofstream(folder / (std::to_string(f) + "-" + std::to_string(i)), std::ios::binary)
                    << std::string(std::size_t(1024 * (1 + (i % 8))), 'c');
            }
        }
    }
    ~CacheShelf() {
        env.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
};

void BM_CacheFigureOf5000Files(benchmark::State& state) {
    CacheShelf shelf;
    auto& loader = kit::ImageLoader::shared();
    const std::string caches = kit::Sandbox::caches();
    float figure = 0;
    for (auto _ : state) {
        figure = client::SetViewController::measureCacheSize(loader.diskCacheSize(), caches);
        benchmark::DoNotOptimize(figure);
    }
    state.counters["megabytes"] = figure;
}
BENCHMARK(BM_CacheFigureOf5000Files)->Unit(benchmark::kMillisecond);

void BM_DownloadCodeMadeScaledRecoloured(benchmark::State& state) {
    const std::string address = "https://www.vantrel.test/download?from=about&channel=appstore";
    for (auto _ : state) {
        auto image = client::AboutViewController::codeImage(address);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DownloadCodeMadeScaledRecoloured)->Unit(benchmark::kMicrosecond);

}  // namespace
