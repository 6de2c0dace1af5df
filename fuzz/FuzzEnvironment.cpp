#include "fuzz/FuzzEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Random.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/TemporaryFolder.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/AlertBase.h"

namespace fuzzsupport {

namespace {

// 2026-03-15 10:00:00 in UTC+8, the tests' starting time.
constexpr double kStartTime = 1773540000;

// The run's home, removed at exit (a run killed by a signal leaves it to
// the next run: kit::TemporaryFolder).
std::unique_ptr<kit::TemporaryFolder>& homeFolder() {
    static std::unique_ptr<kit::TemporaryFolder> folder;
    return folder;
}

void removeHome() { homeFolder().reset(); }

// libcurl reads proxies from the environment: pointing them all at the
// discard port of loopback, with no exceptions, keeps any address that an
// input names from being contacted.
void closeTheNetwork() {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        setenv(name, "http://127.0.0.1:9", 1);
    }
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
}

}  // namespace

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;

    closeTheNetwork();
    setenv("TZ", "CST-8", 1);
    tzset();
    homeFolder() = std::make_unique<kit::TemporaryFolder>("vantrel-fuzz-");
    if (homeFolder()->path().empty()) fail("cannot make a temporary home");
    std::atexit(removeHome);

    kit::Sandbox::setHome(homeFolder()->path());
    kit::Clock::useManual(kStartTime);
    kit::RunLoop::main().adoptCurrentThread();
    kit::RunLoop::main().reset();
    kit::UserDefaults::standard().reload();
    kit::log::setQuiet(true);
    kit::log::clearCaptured();
    kit::random::seed(20260315);
}

void settle(double seconds) {
    auto& loop = kit::RunLoop::main();
    loop.advance(seconds);
    kit::HttpClient::cancelAll();
    loop.advance(0);
    loop.reset();
    kit::Clock::useManual(kStartTime);
    kit::log::clearCaptured();
}

void answerAlerts() {
    // Bounded: an answer may show another alert, but not forever.
    for (int i = 0; i < 16; ++i) {
        auto alert = kit::AlertBase::topAlert();
        if (!alert) return;
        if (!alert->userTapButton(0)) alert->dismissWithClickedButtonIndex(0, false);
        kit::RunLoop::main().advance(0);
    }
    fail("alerts keep coming");
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz oracle failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzzsupport
