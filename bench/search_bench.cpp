// Search: one word recorded in a full history store (ten words of every kind
// and ten boards), and 100 post rows of a reply measured for the list and
// turned into posts with their texts highlighted.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Text.h"
#include "src/news/SearchHighlight.h"
#include "src/news/SearchPostModel.h"
#include "src/news/SearchPostView.h"
#include "src/session/SearchHistoryFile.h"

namespace {

// Times two parts of search, each as a benchmark that prepares its data before the measured loop.
// The history benchmark needs a home folder before it writes, so it holds this type, which points
// the sandbox at a folder of the process's own and deletes it at the end. The row benchmark builds
// its reply in memory, then measures each row and highlights the text of the post made from it.
struct SearchBenchHome {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("search_bench." + std::to_string(::getpid()));
    SearchBenchHome() { kit::Sandbox::setHome(dir.string()); }
    ~SearchBenchHome() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_RecordWordInFullHistory(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count. The home is set once and removed at exit, not between those calls.
    static SearchBenchHome home;
    for (int kind = 0; kind < 3; ++kind) {
        for (int i = 0; i < 10; ++i) {
            client::SearchHistoryFile::writeSearchHistoryAtIndex(kind, kit::text::format("搜索词%d-%d", kind, i));
        }
    }
    for (int i = 1; i <= 10; ++i) client::SearchHistoryFile::hasScanPlateHistoryWithName("板块", i);
    int n = 0;
    for (auto _ : state) {
        // Twelve words take turns, two more than the ten each kind was filled with. Lanyue0 comes
        // back after eleven others, so a history of ten has dropped it by then.
        client::SearchHistoryFile::writeSearchHistoryAtIndex(1, kit::text::format("Lanyue%d", n++ % 12));
    }
}
BENCHMARK(BM_RecordWordInFullHistory)->Unit(benchmark::kMicrosecond);

void BM_HundredHighlightedPostRows(benchmark::State& state) {
    kit::Value rows = kit::Value::array();
    for (int i = 0; i < 100; ++i) {
        rows.push(kit::Value{{"id", 5000 + i},
                             {"nickname", "车友"},
                             {"content", kit::text::format("第%d次自驾川西，澜岳S5的油耗比想象中低，SUV空间也够用。", i)},
                             {"images", kit::Value::array({"a.jpg", "b.jpg", "c.jpg"})},
                             {"tags", kit::Value::array({"自驾", "用车"})},
                             {"createtime", "2026-12-01 09:30:00"}});
    }
    // The rows contain 油耗 and 澜岳 just as written here, but SUV in capitals against the lower-case
    // keyword.
    const kit::Value keyword = kit::Value::array({"油耗", "suv", "澜岳"});
    for (auto _ : state) {
        std::size_t length = 0;
        double height = 0;
        for (const kit::Value& row : rows.arr()) {
            height += client::SearchPostView::rowHeight(row, 375);
            const client::SearchPostModel post(row);
            length += client::SearchHighlight::text(post.content, keyword).length();
        }
        // The two sums give the measured work a visible result, so the compiler cannot drop it.
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_HundredHighlightedPostRows)->Unit(benchmark::kMillisecond);

}  // namespace
