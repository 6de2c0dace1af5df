#include "tests/support/FoundationFixture.h"

#include <cstdlib>
#include <filesystem>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Random.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/UserDefaults.h"

namespace kit::testsupport {

void FoundationTest::SetUp() {
    std::string templ = (std::filesystem::temp_directory_path() / "kit-home-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    home_ = templ;
    Sandbox::setHome(home_);
    plist::clearCache();
    Clock::useManual(kStartTime);
    RunLoop::main().adoptCurrentThread();
    RunLoop::main().reset();
    NotificationCenter::defaultCenter().reset();
    Bundle::main() = Bundle{};
    Screen::main() = Screen{};
    UserDefaults::standard().reload();
    log::clearCaptured();
    log::setQuiet(true);
    random::seed(20260315);
}

void FoundationTest::TearDown() {
    // Nothing a test started may reach into the next one.
    dispatch::drainBackground();
    RunLoop::main().reset();
    NotificationCenter::defaultCenter().reset();
    std::error_code ec;
    if (!home_.empty()) std::filesystem::remove_all(home_, ec);
}

}  // namespace kit::testsupport
