// The credit mall's own work: the address hook on a typical address and on
// an 8 KB one (a word at its end, and none), against one plain search for
// one word; and what a finished 300 KB mall page is asked for (its title,
// its share description and its links; the links as the document finds
// them, and as the whole outline held them before), against parsing and
// laying out the page, which the web view does before any of it.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "bench/MallPage.h"
#include "kit/foundation/Environment.h"
#include "kit/ui/WebDocument.h"
#include "src/credits/CreditShareDescription.h"
#include "src/credits/CreditUrlHook.h"

namespace {

const std::string kTypical =
    "http://127.0.0.1:8080/mall/goods/1.html?dbnewopen&from=home&sid=" + benchsupport::kMallSession;

std::string longAddress(bool withWord) {
    std::string url = "http://127.0.0.1:8080/mall/goods/1.html?";
    while (url.size() < 8 * 1024) url += "k" + std::to_string(url.size()) + "=v&";
    return withWord ? url + "dbbackrootrefresh" : url;
}

void BM_HookTypical(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(client::CreditUrlHook::inspect(kTypical));
}
BENCHMARK(BM_HookTypical)->Unit(benchmark::kMicrosecond);

void BM_Hook8KBWordAtTheEnd(benchmark::State& state) {
    const std::string url = longAddress(true);
    for (auto _ : state) benchmark::DoNotOptimize(client::CreditUrlHook::inspect(url));
}
BENCHMARK(BM_Hook8KBWordAtTheEnd)->Unit(benchmark::kMicrosecond);

void BM_Hook8KBNoWord(benchmark::State& state) {
    const std::string url = longAddress(false);
    for (auto _ : state) benchmark::DoNotOptimize(client::CreditUrlHook::inspect(url));
}
BENCHMARK(BM_Hook8KBNoWord)->Unit(benchmark::kMicrosecond);

void BM_BaselineFindOneWord8KB(benchmark::State& state) {
    const std::string url = longAddress(false);
    for (auto _ : state) benchmark::DoNotOptimize(url.find("dbback"));
}
BENCHMARK(BM_BaselineFindOneWord8KB)->Unit(benchmark::kMicrosecond);

using benchsupport::mallPage;

kit::EnvironmentOptions quiet() {
    kit::EnvironmentOptions options;
    options.quietLogs = true;
    return options;
}

void BM_TitleShareAndLinksOf300KBPage(benchmark::State& state) {
    kit::Environment env(quiet());
    const std::string html = mallPage();
    kit::WebDocument doc(html, "http://mall.test/mall/index.html");
    doc.layout(375);
    std::size_t links = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.title());
        auto share = doc.attribute("duiba-share-url", "content");
        benchmark::DoNotOptimize(client::CreditShareDescription::parse(share.value_or("")));
        links = doc.links().size();
    }
    state.counters["links"] = double(links);
    state.counters["page_kb"] = double(html.size()) / 1024;
}
BENCHMARK(BM_TitleShareAndLinksOf300KBPage)->Unit(benchmark::kMillisecond);

// The first ask after each new layout (the layout itself not timed): the
// anchors were found before, their frames are measured again.
void BM_LinksFirstAskedAfterALayout(benchmark::State& state) {
    kit::Environment env(quiet());
    const std::string html = mallPage();
    kit::WebDocument doc(html, "http://mall.test/mall/index.html");
    doc.layout(375);
    benchmark::DoNotOptimize(doc.links().size());
    for (auto _ : state) {
        state.PauseTiming();
        doc.layout(375);
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.links().size());
    }
}
BENCHMARK(BM_LinksFirstAskedAfterALayout)->Unit(benchmark::kMillisecond);

void BM_BaselineLinksFromTheWholeOutline(benchmark::State& state) {
    kit::Environment env(quiet());
    const std::string html = mallPage();
    kit::WebDocument doc(html, "http://mall.test/mall/index.html");
    doc.layout(375);
    for (auto _ : state) {
        std::size_t links = 0;
        for (const auto& node : doc.outline()) links += node.kind == kit::WebNode::Kind::Link;
        benchmark::DoNotOptimize(links);
    }
}
BENCHMARK(BM_BaselineLinksFromTheWholeOutline)->Unit(benchmark::kMillisecond);

void BM_BaselineParseAndLayOut300KBPage(benchmark::State& state) {
    kit::Environment env(quiet());
    const std::string html = mallPage();
    for (auto _ : state) {
        kit::WebDocument doc(html, "http://mall.test/mall/index.html");
        doc.layout(375);
        benchmark::DoNotOptimize(doc.height());
    }
}
BENCHMARK(BM_BaselineParseAndLayOut300KBPage)->Unit(benchmark::kMillisecond);

}  // namespace
