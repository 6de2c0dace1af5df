// Instructions spent by the property-list store and the JSON reader, counted
// by callgrind (bench/instructions.sh runs this program): a count does not
// depend on what else the machine is doing, so a change of a few percent in
// how the code is compiled shows, where times on a shared machine hide it.
//
//   bench_instruction_counts list        the operations and their runs
//   bench_instruction_counts OPERATION   sets the operation up, runs it once
//                                        to warm it (a web page's then waits
//                                        for the engine's helper thread), then
//                                        `runs` times, each run inside
//                                        countedRun(), the only function the
//                                        script counts
//
// The stores run as bench_store_bench times them: a one-key update of a
// store of n entries, a cold read (the cache forgotten before each run,
// uncounted), a warm read handing out a copy, a whole write; the JSON
// reader parses list replies of 2, 32 and 200 KB.  A tab switch: two tabs of
// a shown window, each a navigation controller over a page of 201 views (20
// rows of a list with their parts), the other tab selected at each run.  A
// 300 KB mall page's links, first asked after each layout (the layout uncounted).
// A 100 KB article loaded into a web view until its load finishes: without
// a script, and with one that only reads or sets its title, sets an
// attribute no style reads, sets an element's class (which the page is
// laid out again for), reads an element's computed style or box, or adds a
// class to an element it made and never put in the page.  A page's world
// made for the app's one-line script in a page without scripts.  A query
// over 199,000 paragraphs of a page, counted.  A key typed in the middle of
// a text view holding one paragraph of 100 KB: of mixed text, and of
// ideographs without punctuation.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/ArticlePage.h"
#include "bench/ListReply.h"
#include "bench/MallPage.h"
#include "bench/TypingText.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Text.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebScript.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "kit/web/PageScript.h"
#include "kit/web/ScriptEngine.h"
#include "src/session/PlistStore.h"

namespace benchcount {

// The counted part of one run; kept out of line so callgrind can toggle on it.
[[gnu::noinline]] void countedRun(const std::function<void()>& run) {
    run();
    asm volatile("" ::: "memory");
}

}  // namespace benchcount

namespace {

struct Operation {
    std::string name;
    int runs;
    // Sets up and returns the run; `prepare` (uncounted) goes before each run.
    std::function<void(std::function<void()>& prepare, std::function<void()>& run)> setUp;
};

kit::Value entries(int n) {
    kit::Value dict = kit::Value::dict();
    for (int i = 0; i < n; ++i) {
        dict[kit::text::format("post_%d", i)] = kit::Value{{"id", i}, {"title", "帖子标题"}, {"liked", i % 2 == 0}};
    }
    return dict;
}

const char* const kStore = "sized.plist";

// A shown window whose root is a tab bar controller of two tabs, each a
// page of `rows` rows of ten views.
struct TwoTabs {
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<kit::TabBarController> tabs = std::make_shared<kit::TabBarController>();
    int selected = 0;

    explicit TwoTabs(int rows) {
        std::vector<std::shared_ptr<kit::ViewController>> roots;
        for (int t = 0; t < 2; ++t) {
            auto page = std::make_shared<kit::ViewController>();
            const auto& list = page->view();
            // Rows of ten views: the row, and its parts, one with a part of its own.
            for (int r = 0; r < rows; ++r) {
                auto row = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 80});
                for (int p = 0; p < 8; ++p) row->addSubview(std::make_shared<kit::View>(kit::Rect{0, 0, 40, 20}));
                row->subviews().back()->addSubview(std::make_shared<kit::View>(kit::Rect{0, 0, 10, 10}));
                list->addSubview(row);
            }
            roots.push_back(std::make_shared<kit::NavigationController>(page));
        }
        tabs->setViewControllers(roots);
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
    }
    void switchTab() {
        selected = 1 - selected;
        tabs->userSelectTab(selected);
    }
};

// A text view 355 points wide being edited in a shown window, holding a
// text; each key is a character not typed before, typed in the middle, with
// the layout pass the next frame runs.
struct TypingView {
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<kit::TextView> view = std::make_shared<kit::TextView>(kit::Rect{10, 64, 355, 300});
    std::size_t units = 0;
    char16_t next = 0x4E00;

    explicit TypingView(const std::string& text) {
        window->addSubview(view);
        window->makeKeyAndVisible();
        view->font = kit::Font::system(15);
        view->userTap();
        view->userType(text);
        units = kit::text::utf16Length(text);
        laidOut();
    }
    void laidOut() {
        view->setNeedsLayout();
        window->layoutIfNeeded();
    }
    void keyInTheMiddle() {
        view->setSelectedRange({units / 2, 0});
        view->userType(kit::text::fromUtf16(std::u16string(1, next++)));
        ++units;
        laidOut();
    }
};

// Pages' scripts under callgrind run some fifty times slower: limits that
// let them end as they do at full speed, so that what is counted is theirs.
std::shared_ptr<kit::ScriptEngine> countedEngine() {
    kit::PageScriptLimits limits;
    limits.seconds = 60;
    limits.budgetSeconds = 600;
    limits.turnSeconds = 60;
    return std::make_shared<kit::ScriptEngine>(limits);
}

std::vector<Operation> operations() {
    std::vector<Operation> ops;
    for (int n : {1000, 10000}) {
        const std::string size = std::to_string(n);
        ops.push_back({"store_one_key_update/" + size, 10, [n](auto& prepare, auto& run) {
                           client::PlistStore::write(kStore, entries(n));
                           auto value = std::make_shared<kit::Value>();
                           auto i = std::make_shared<int>(0);
                           prepare = [value, i] { *value = kit::Value(kit::text::format("v%d", (*i)++)); };
                           run = [value] { client::PlistStore::setValue(kStore, "post_7", *value); };
                       }});
        ops.push_back({"store_cold_read/" + size, 5, [n](auto& prepare, auto& run) {
                           client::PlistStore::write(kStore, entries(n));
                           prepare = [] { kit::plist::clearCache(); };
                           run = [] { client::PlistStore::readShared(kStore); };
                       }});
        ops.push_back({"store_warm_read_copy/" + size, 5, [n](auto&, auto& run) {
                           client::PlistStore::write(kStore, entries(n));
                           run = [] { client::PlistStore::read(kStore); };
                       }});
        ops.push_back({"store_write/" + size, 5, [n](auto& prepare, auto& run) {
                           auto dict = std::make_shared<kit::Value>(entries(n));
                           auto copy = std::make_shared<kit::Value>();
                           prepare = [dict, copy] { *copy = *dict; };
                           run = [copy] { client::PlistStore::write(kStore, std::move(*copy)); };
                       }});
    }
    struct Reply {
        const char* label;
        std::size_t bytes;
    };
    for (const Reply& reply : {Reply{"2KB", 2 << 10}, Reply{"32KB", 32 << 10}, Reply{"200KB", 200 << 10}}) {
        ops.push_back({std::string("json_parse/") + reply.label, 5, [bytes = reply.bytes](auto&, auto& run) {
                           auto text = std::make_shared<std::string>(benchsupport::reply::replyText(bytes));
                           run = [text] {
                               if (!kit::json::parse(*text)) std::fprintf(stderr, "the reply did not parse\n");
                           };
                       }});
    }
    for (const bool ideographs : {false, true}) {
        ops.push_back({std::string("typing_middle_key/100KB_") + (ideographs ? "ideographs" : "one"), 60,
                       [ideographs](auto&, auto& run) {
                           auto typing = std::make_shared<TypingView>(
                               ideographs ? benchsupport::ideographText(100 * 1024)
                                          : benchsupport::sampleText(100 * 1024, false));
                           run = [typing] { typing->keyInTheMiddle(); };
                       }});
    }
    ops.push_back({"tab_switch/400", 10, [](auto&, auto& run) {
                       auto world = std::make_shared<TwoTabs>(20);
                       run = [world] { world->switchTab(); };
                   }});
    ops.push_back({"mall_links_after_layout/300KB", 5, [](auto& prepare, auto& run) {
                       auto doc = std::make_shared<kit::WebDocument>(benchsupport::mallPage(),
                                                                     "http://mall.test/mall/index.html");
                       prepare = [doc] { doc->layout(375); };
                       run = [doc] {
                           if (doc->links().empty()) std::fprintf(stderr, "the page has no links\n");
                       };
                   }});
    struct Script {
        const char* label;
        const char* code;  // none: the page has no script
    };
    for (const Script& script : {Script{"none", nullptr}, Script{"title_read", "var t = document.title;"},
                                 Script{"title_set", "document.title = '千岛湖自驾游记（下）';"},
                                 Script{"unread_attribute_set", "document.querySelector('h1').setAttribute('data-read', '1');"},
                                 Script{"class_set", "document.querySelector('h1').className = 'read';"},
                                 Script{"computed_style_read", "var c = getComputedStyle(document.querySelector('h1')).color;"},
                                 Script{"box_read", "var h = document.querySelector('h1').getBoundingClientRect().height;"},
                                 Script{"unattached_class_add", "document.createElement('div').classList.add('read');"}}) {
        ops.push_back({std::string("web_load_script_") + script.label + "/100KB", 3, [script](auto& prepare, auto& run) {
                           std::string page = benchsupport::articlePage();
                           if (script.code) page.insert(page.find("</body>"), std::string("<script>") + script.code + "</script>");
                           kit::WebView::setScriptEngine(countedEngine());
                           auto web = std::make_shared<std::shared_ptr<kit::WebView>>();
                           prepare = [web] {
                               *web = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
                               kit::RunLoop::main().runOnce(0);
                           };
                           run = [web, page] {
                               (*web)->loadHTMLString(page, "http://www.vantrel.test/article.html");
                               while ((*web)->isLoading()) kit::RunLoop::main().runOnce(0);
                           };
                       }});
    }
    // A page's world alone: a fresh context for a laid-out page without
    // scripts, and the app's one-line script run in it.
    ops.push_back({"web_page_world", 10, [](auto& prepare, auto& run) {
                       auto engine = countedEngine();
                       auto web = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
                       web->loadHTMLString("<html><body><p>没有脚本的页面</p></body></html>", "http://www.vantrel.test/p.html");
                       while (web->isLoading()) kit::RunLoop::main().runOnce(0);
                       auto page = std::make_shared<std::unique_ptr<kit::WebScriptPage>>();
                       prepare = [page] { page->reset(); };
                       run = [engine, web, page] {
                           *page = engine->open(*web);
                           (*page)->start([] {});
                           (*page)->evaluate("0", [](const kit::Value&, const std::string& error) {
                               if (!error.empty()) std::fprintf(stderr, "the script failed: %s\n", error.c_str());
                           });
                       };
                   }});
    // A query over a large page's tree: the count of its 199,000 paragraphs,
    // in a page whose world and tree were made before (uncounted), as a
    // script that counts a page's elements finds them.
    ops.push_back({"web_query_all/199000", 3, [](auto& prepare, auto& run) {
                       auto engine = countedEngine();
                       auto web = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
                       std::string html = "<html><body>";
                       for (int i = 0; i < 199000; ++i) html += "<p>段</p>";
                       web->loadHTMLString(html + "</body></html>", "http://www.vantrel.test/p.html");
                       while (web->isLoading()) kit::RunLoop::main().runOnce(0);
                       auto page = std::make_shared<std::unique_ptr<kit::WebScriptPage>>();
                       prepare = [engine, web, page] {
                           page->reset();
                           *page = engine->open(*web);
                           (*page)->start([] {});
                           (*page)->evaluate("document.body", [](const kit::Value&, const std::string&) {});
                       };
                       run = [page] {
                           (*page)->evaluate("document.querySelectorAll('p').length",
                                             [](const kit::Value& count, const std::string&) {
                                                 if (count.integerValue() == 199000) return;
                                                 std::fprintf(stderr, "the query found %lld\n",
                                                              static_cast<long long>(count.integerValue()));
                                             });
                       };
                   }});
    return ops;
}

// The processor time the process's other threads have used, in clock ticks.
long otherThreadsTicks() {
    long ticks = 0;
    const std::string self = std::to_string(::gettid());
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        if (task.path().filename() == self) continue;
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The fields after the command's closing parenthesis, from the third:
        // user and system time are the 14th and 15th.
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        std::string field;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i >= 14) ticks += std::stol(field);
        }
    }
    return ticks;
}

// Until the other threads have used no processor time for a second (a minute at most).
void waitForOtherThreads() {
    long last = -1;
    for (int second = 0; second < 60; ++second) {
        const long now = otherThreadsTicks();
        if (now == last) return;
        last = now;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Operation> ops = operations();
    const std::string_view asked = argc == 2 ? argv[1] : "";
    if (asked == "list") {
        for (const Operation& op : ops) std::printf("%s %d\n", op.name.c_str(), op.runs);
        return 0;
    }
    for (const Operation& op : ops) {
        if (op.name != asked) continue;
        const auto home = std::filesystem::temp_directory_path() / ("instruction_counts." + std::to_string(::getpid()));
        kit::Sandbox::setHome(home.string());
        std::function<void()> prepare = [] {}, run;
        op.setUp(prepare, run);
        prepare();
        run();
        // The engine compiles the world's functions once, on a helper thread,
        // as the first world is made (PageScript): the pages counted are those
        // after, as all of an app's are but its first few.
        if (op.name.starts_with("web_")) waitForOtherThreads();
        for (int i = 0; i < op.runs; ++i) {
            prepare();
            benchcount::countedRun(run);
        }
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
        return 0;
    }
    std::fprintf(stderr, "usage: %s list | OPERATION\n", argv[0]);
    return 2;
}
