// Typing into a text view 355 points wide in a 375 × 667 window: the first
// paste of a 2, 20 or 100 KB text, and each key typed after it (a character
// not typed before, at the end or in the middle), the view laid out as the
// next frame lays it out; and the same key with that frame of the view
// drawn.  Texts are sentences of Chinese, Latin, digits and emoji, either in
// paragraphs of about 400 bytes or as one paragraph; and one paragraph of
// ideographs without punctuation, typed into in its middle.
//
// `bench_typing_bench count OPERATION [TIMES]` runs one operation once (or
// TIMES times, one after another) inside typingbench::countedRun, for
// callgrind:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='typingbench::countedRun*'
//     bench_typing_bench count key/100/paragraphs
// `bench_typing_bench list` names the operations.
// `bench_typing_bench middle-keys N [ideographs]` types N keys in the
// middle of one paragraph of 100 KB (of ideographs without punctuation) and
// prints, for each, the bytes handed to pango and its CPU in milliseconds.
// `bench_typing_bench pictures DIR` writes pictures of text views (short,
// 2 and 20 KB, CJK, emoji, newlines, the caret at the end and in the
// middle, one long paragraph typed into in its middle, scrolled to the top,
// the middle and the end) for comparing two builds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/ThreadClock.h"
#include "bench/TypingText.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/Text.h"
#include "kit/render/Render.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

namespace typingbench {

using benchsupport::ideographText;
using benchsupport::sampleText;

kit::EnvironmentOptions quietWorld() {
    kit::EnvironmentOptions options;
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

// A character not typed before: the next of the CJK block.
std::string newKey() {
    static char16_t next = 0x4E00;
    return kit::text::fromUtf16(std::u16string(1, next++));
}

struct Typing {
    kit::Environment env{quietWorld()};
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<kit::TextView> view = std::make_shared<kit::TextView>(kit::Rect{10, 64, 355, 300});
    // The text's length in UTF-16 units, kept here so that a key in the
    // middle costs the view's work only, not a count of the text.
    std::size_t units = 0;

    Typing() {
        window->backgroundColor = kit::Color::white();
        window->addSubview(view);
        window->makeKeyAndVisible();
        view->font = kit::Font::system(15);
        view->userTap();
    }
    // The layout pass the next frame runs.
    void laidOut() {
        view->setNeedsLayout();
        window->layoutIfNeeded();
    }
    void clear() {
        view->setText("");
        units = 0;
    }
    // `textUnits` is the text's UTF-16 length, counted by the caller
    // before what is measured.
    void paste(const std::string& text, std::size_t textUnits) {
        view->userType(text);
        units += textUnits;
        laidOut();
    }
    void paste(const std::string& text) { paste(text, kit::text::utf16Length(text)); }
    void key(bool middle) {
        if (middle) view->setSelectedRange({units / 2, 0});
        view->userType(newKey());
        ++units;
        laidOut();
    }
    void frame() { benchmark::DoNotOptimize(kit::render::renderView(*view, 1)); }
};

void BM_FirstPaste(benchmark::State& state) {
    Typing typing;
    const std::string text = sampleText(std::size_t(state.range(0)) * 1024, state.range(1) != 0);
    const std::size_t units = kit::text::utf16Length(text);
    for (auto _ : state) {
        state.PauseTiming();
        typing.clear();
        kit::TextMetrics::forgetKeptLayouts();
        state.ResumeTiming();
        typing.paste(text, units);
    }
}

void BM_KeyAfterPaste(benchmark::State& state) {
    Typing typing;
    typing.paste(sampleText(std::size_t(state.range(0)) * 1024, state.range(1) != 0));
    const bool middle = state.range(2) != 0;
    for (auto _ : state) typing.key(middle);
}

void BM_KeyWithItsFrame(benchmark::State& state) {
    Typing typing;
    typing.paste(sampleText(std::size_t(state.range(0)) * 1024, state.range(1) != 0));
    typing.frame();
    for (auto _ : state) {
        typing.key(false);
        typing.frame();
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int paragraphs : {1, 0}) {
        for (int kb : {2, 20, 100}) b->Args({kb, paragraphs});
    }
}
void keySizes(benchmark::internal::Benchmark* b) {
    for (int paragraphs : {1, 0}) {
        for (int kb : {2, 20, 100}) {
            for (int middle : {0, 1}) b->Args({kb, paragraphs, middle});
        }
    }
}

BENCHMARK(BM_FirstPaste)->Apply(sizes)->ArgNames({"kb", "paragraphs"})->Unit(benchmark::kMillisecond);
// Each key changes the text the next one is typed into (a key in the middle
// of one long paragraph may move every line after it, or only a few), so
// every run types as many.
BENCHMARK(BM_KeyAfterPaste)
    ->Apply(keySizes)
    ->ArgNames({"kb", "paragraphs", "middle"})
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);
// A key in the middle of one paragraph of ideographs: every line after it
// holds a character of the line before, whatever was typed before.
void BM_KeyInIdeographs(benchmark::State& state) {
    Typing typing;
    typing.paste(ideographText(std::size_t(state.range(0)) * 1024));
    for (auto _ : state) typing.key(true);
}

BENCHMARK(BM_KeyInIdeographs)->Arg(20)->Arg(100)->ArgName("kb")->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyWithItsFrame)->Apply(sizes)->ArgNames({"kb", "paragraphs"})->Unit(benchmark::kMillisecond);

// ---- One operation for callgrind ----

struct Operation {
    std::string name;
    std::function<void(Typing&)> prepare;
    std::function<void(Typing&)> run;
};

std::vector<Operation> operations() {
    std::vector<Operation> all;
    for (bool paragraphs : {true, false}) {
        for (int kb : {2, 20, 100}) {
            const std::string shape = paragraphs ? "paragraphs" : "one";
            const std::string text = sampleText(std::size_t(kb) * 1024, paragraphs);
            const std::string size = std::to_string(kb);
            const std::size_t units = kit::text::utf16Length(text);
            all.push_back({"paste/" + size + "/" + shape, [](Typing&) {},
                           [text, units](Typing& t) { t.paste(text, units); }});
            all.push_back({"key/" + size + "/" + shape, [text](Typing& t) { t.paste(text); },
                           [](Typing& t) { t.key(false); }});
            all.push_back({"middle-key/" + size + "/" + shape, [text](Typing& t) { t.paste(text); },
                           [](Typing& t) { t.key(true); }});
        }
    }
    const std::string ideographs = ideographText(100 * 1024);
    const std::size_t units = kit::text::utf16Length(ideographs);
    all.push_back({"paste/100/ideographs", [](Typing&) {}, [ideographs, units](Typing& t) { t.paste(ideographs, units); }});
    all.push_back({"middle-key/100/ideographs", [ideographs](Typing& t) { t.paste(ideographs); },
                   [](Typing& t) { t.key(true); }});
    return all;
}

__attribute__((noinline)) void countedRun(const Operation& op, Typing& typing, int times) {
    for (int k = 0; k < times; ++k) op.run(typing);
}

int count(const char* name, int times) {
    for (const Operation& op : operations()) {
        if (op.name != name) continue;
        Typing typing;
        op.prepare(typing);
        countedRun(op, typing, times);
        return 0;
    }
    std::fprintf(stderr, "no operation %s\n", name);
    return 2;
}

// ---- What each key in the middle of one long paragraph costs ----

int middleKeys(int count, bool ideographs) {
    Typing typing;
    typing.paste(ideographs ? ideographText(100 * 1024) : sampleText(100 * 1024, false));
    for (int k = 0; k < count; ++k) {
        const std::size_t bytes = kit::TextMetrics::bytesLaidOut();
        const double start = benchsupport::threadSeconds();
        typing.key(true);
        const double cpu = benchsupport::threadSeconds() - start;
        std::printf("%zu %.3f\n", kit::TextMetrics::bytesLaidOut() - bytes, cpu * 1e3);
    }
    return 0;
}

// ---- Pictures of text views ----

int pictures(const std::string& folder) {
    struct Case {
        std::string name;
        std::string text;
        bool middle;
    };
    const std::vector<Case> cases = {
        {"short", "车友会 Vantrel 2026", false},
        {"lines", "第一行\n\n第三行 with some Latin words that wrap around the end of the line 😀👍\n", false},
        {"crlf", "上一段\r\n下一段 ends here\r\n", false},
        {"spaces", "words   spaced    widely    so    that    lines    wrap    at    runs    of    spaces    "
                   "and    tabs\t\tbetween    them    all    along    the    line", true},
        {"2kb-end", sampleText(2 * 1024, true), false},
        {"2kb-middle", sampleText(2 * 1024, true), true},
        {"2kb-one", sampleText(2 * 1024, false), true},
        {"20kb-end", sampleText(20 * 1024, true), false},
        {"20kb-middle", sampleText(20 * 1024, true), true},
        // One long paragraph typed into in its middle: laid out again only around the key.
        {"8kb-one", sampleText(8 * 1024, false), true},
        {"20kb-one", sampleText(20 * 1024, false), true},
        {"8kb-ideographs", ideographText(8 * 1024), true},
    };
    for (const Case& c : cases) {
        for (bool typed : {false, true}) {
            Typing typing;
            typing.paste(c.text);
            if (c.middle) typing.view->setSelectedRange({kit::text::utf16Length(c.text) / 2, 0});
            // A key typed where the caret stands, as a person goes on typing.
            if (typed) typing.key(false);
            typing.laidOut();
            const double bottom = std::max(0.0, typing.view->contentSize().height - typing.view->bounds().height);
            // The top, the middle (where a caret in the middle stands) and the end.
            const std::pair<const char*, double> offsets[] = {{"", 0}, {"-half", bottom / 2}, {"-end", bottom}};
            for (const auto& [at, y] : offsets) {
                typing.view->setContentOffset({0, y});
                const std::string path = folder + "/" + c.name + (typed ? "-typed" : "") + at + ".png";
                if (!kit::render::writePng(*kit::render::renderWindow(*typing.window, 2), path)) {
                    std::fprintf(stderr, "cannot write %s\n", path.c_str());
                    return 1;
                }
                std::printf("%s %.2f\n", path.c_str(), typing.view->contentSize().height);
            }
        }
    }
    return 0;
}

}  // namespace typingbench

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "list") == 0) {
        for (const auto& op : typingbench::operations()) std::printf("%s\n", op.name.c_str());
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "count") == 0) {
        return typingbench::count(argv[2], argc >= 4 ? std::max(1, std::atoi(argv[3])) : 1);
    }
    if (argc >= 3 && std::strcmp(argv[1], "middle-keys") == 0) {
        return typingbench::middleKeys(std::atoi(argv[2]), argc >= 4 && std::strcmp(argv[3], "ideographs") == 0);
    }
    if (argc >= 3 && std::strcmp(argv[1], "pictures") == 0) return typingbench::pictures(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
