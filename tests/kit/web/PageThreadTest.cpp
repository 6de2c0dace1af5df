// A page's thread runs its scripts in an engine context of its own, and
// ends it when the thread ends: the context's watchdog goes with it.

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/ui/WebScript.h"
#include "kit/ui/WebView.h"
#include "kit/web/PageScript.h"
#include "kit/web/PageThread.h"
#include "kit/web/ScriptEngine.h"
#include "kit/web/ScriptRuntime.h"
#include "tests/support/FoundationFixture.h"

namespace pagethread_test {

// The process's threads that go by this name now.
int threadsNamed(const std::string& name) {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        if (std::getline(comm, line) && line == name) ++count;
    }
    closedir(tasks);
    return count;
}

class PageThreadTest : public kit::testsupport::FoundationTest {};

TEST_F(PageThreadTest, ItsScriptsHaveAnEngineContextOfTheirOwnThatEndsWithIt) {
    kit::ScriptRuntime& app = kit::ScriptRuntime::forThisThread();
    const int watchdogs = threadsNamed(kit::ScriptRuntime::kWatchdogName);
    ASSERT_GE(watchdogs, 1);
    {
        kit::PageThread page("a page");
        std::promise<kit::ScriptRuntime*> made;
        page.loop().post([&] { made.set_value(&kit::ScriptRuntime::forThisThread()); });
        kit::ScriptRuntime* its = made.get_future().get();
        EXPECT_NE(its, &app);
        EXPECT_NE(its->context(), app.context());
        EXPECT_EQ(threadsNamed("a page"), 1);
        EXPECT_EQ(threadsNamed(kit::ScriptRuntime::kWatchdogName), watchdogs + 1);
    }
    EXPECT_EQ(threadsNamed("a page"), 0);
    EXPECT_EQ(threadsNamed(kit::ScriptRuntime::kWatchdogName), watchdogs);
    // The app's own goes on.
    EXPECT_EQ(&kit::ScriptRuntime::forThisThread(), &app);
}

// A page's world made on its thread (its engine's compiled world, the zone
// its pages share) answers there and ends with the thread.
TEST_F(PageThreadTest, APagesWorldMadeOnItsThreadAnswersThereAndEndsWithIt) {
    const int watchdogs = threadsNamed(kit::ScriptRuntime::kWatchdogName);
    std::string heard;
    {
        kit::PageThread thread("a page");
        std::promise<std::string> answered;
        thread.loop().post([&] {
            kit::ScriptEngine engine;
            auto view = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
            auto page = engine.open(*view);
            page->start([] {});
            page->evaluate("String(6 * 7) + typeof document.body",
                           [&](const kit::Value& v, const std::string& error) { answered.set_value(v.stringValue() + error); });
        });
        heard = answered.get_future().get();
    }
    EXPECT_EQ(heard, "42object");
    EXPECT_EQ(threadsNamed("a page"), 0);
    EXPECT_EQ(threadsNamed(kit::ScriptRuntime::kWatchdogName), watchdogs);
}

// A page whose script runs on when its thread ends (no bound of its own
// would stop it for an hour) is stopped there, its completion told so,
// and the thread joined.
TEST_F(PageThreadTest, APageStillRunningWhenItsThreadEndsIsStoppedThereAndTheThreadJoined) {
    const int watchdogs = threadsNamed(kit::ScriptRuntime::kWatchdogName);
    std::string heard = "nothing";
    {
        kit::PageThread thread("a page");
        std::promise<void> entering;
        thread.loop().post([&] {
            kit::PageScriptLimits limits;
            limits.seconds = 3600;
            limits.budgetSeconds = 3600;
            kit::ScriptEngine engine(limits);
            auto view = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
            auto page = engine.open(*view);
            page->start([] {});
            entering.set_value();
            page->evaluate("for (;;) {}", [&](const kit::Value&, const std::string& error) { heard = error; });
        });
        entering.get_future().wait();
    }
    EXPECT_EQ(heard, "the page's scripts were stopped");
    const auto lines = kit::log::captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("scripts stopped, its thread ended") != std::string::npos;
    }));
    EXPECT_EQ(threadsNamed(kit::ScriptRuntime::kWatchdogName), watchdogs);
}

// What a page raised (alerts, errors), and on which thread it reached the view.
struct Raised final : kit::WebViewDelegate {
    void runScriptAlert(kit::WebView&, const std::string& message) override { heard(message); }
    void heard(const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex);
        raised.emplace_back(what, std::this_thread::get_id());
    }
    std::vector<std::pair<std::string, std::thread::id>> all() {
        std::lock_guard<std::mutex> lock(mutex);
        return raised;
    }
    std::mutex mutex;
    std::vector<std::pair<std::string, std::thread::id>> raised;
};

// A page's timers are its thread's: they fire there as the app's clock
// reaches them, and the app's advance waits until they have.
TEST_F(PageThreadTest, APagesTimersFireOnItsThreadAsTheAppsClockReachesThem) {
    kit::PageThread thread("a page");
    auto errors = std::make_shared<Raised>();
    // Made, used and dropped on the page's thread only.
    struct Held {
        std::unique_ptr<kit::ScriptEngine> engine;
        std::shared_ptr<kit::WebView> view;
        std::unique_ptr<kit::WebScriptPage> page;
    } held;
    std::thread::id pageThread;
    const auto onItsThread = [&](const std::string& script) {
        std::promise<std::string> heard;
        thread.loop().post([&] {
            pageThread = std::this_thread::get_id();
            if (!held.page) {
                held.engine = std::make_unique<kit::ScriptEngine>();
                held.view = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
                // Told on the thread the error was thrown on.
                held.view->scriptErrorHandler = [errors](const std::string& error) { errors->heard(error); };
                held.page = held.engine->open(*held.view);
                held.page->start([] {});
            }
            held.page->evaluate(script, [&](const kit::Value& v, const std::string&) { heard.set_value(v.stringValue()); });
        });
        return heard.get_future().get();
    };
    EXPECT_EQ(onItsThread("var fired = 'no';"
                          " setTimeout(function () { fired = 'yes'; throw new Error('fired'); }, 100); fired"),
              "no");
    kit::RunLoop::main().advance(0.05);
    EXPECT_EQ(onItsThread("fired"), "no");
    EXPECT_TRUE(errors->all().empty());
    kit::RunLoop::main().advance(0.05);
    const auto raised = errors->all();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_NE(raised[0].first.find("fired"), std::string::npos) << raised[0].first;
    EXPECT_EQ(raised[0].second, pageThread);
    EXPECT_NE(pageThread, std::this_thread::get_id());

    std::promise<void> dropped;
    thread.loop().post([&] {
        held = {};
        dropped.set_value();
    });
    dropped.get_future().wait();
}

// What a page on its thread tells the app without waiting for an answer
// (an alert) reaches the app's view on the app's thread, when the app's
// loop runs, in the order the page said it.
TEST_F(PageThreadTest, APagesAlertsReachTheAppOnTheAppsThreadInOrder) {
    auto alerts = std::make_shared<Raised>();
    auto view = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 667});
    view->setDelegate(alerts);
    kit::PageThread thread("a page");
    std::unique_ptr<kit::ScriptEngine> engine;  // with its page, made and dropped on the page's thread
    std::unique_ptr<kit::WebScriptPage> page;
    std::promise<void> said;
    thread.loop().post([&] {
        engine = std::make_unique<kit::ScriptEngine>();
        page = engine->open(*view);
        page->start([] {});
        page->evaluate("alert('one'); alert('two')", [&](const kit::Value&, const std::string&) { said.set_value(); });
    });
    said.get_future().wait();
    EXPECT_TRUE(alerts->all().empty()) << "an alert reached the app before the app's loop ran";
    kit::RunLoop::main().advance(0);
    const auto app = std::this_thread::get_id();
    EXPECT_EQ(alerts->all(), (std::vector<std::pair<std::string, std::thread::id>>{{"one", app}, {"two", app}}));

    std::promise<void> dropped;
    thread.loop().post([&] {
        page.reset();
        engine.reset();
        dropped.set_value();
    });
    dropped.get_future().wait();
}

}  // namespace pagethread_test
