// The analytics log: a session, page visits with their length on the clock,
// and events, in memory and in Library/Caches/analytics.log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Text.h"
#include "kit/services/Analytics.h"
#include "kit/services/PerformanceAgent.h"
#include "tests/kit/services/ServicesTest.h"

namespace {

using kit::Analytics;

// Drives the static Analytics and PerformanceAgent interfaces, then checks what they recorded
// through the in-memory lines, the log file and the captured log output. Page durations come from
// the main run loop's clock, so a test sets them by advancing that loop between begin and end.
class AnalyticsTest : public kit::testsupport::ServicesTest {};

TEST_F(AnalyticsTest, ASessionOfPagesAndEventsIsLoggedInOrder) {
    const std::string appId = "3F9A1C7E5B2D8046A1E9C3F7B5D20864";
    Analytics::setCrashReportEnabled(true);
    Analytics::start(appId, "iOS");
    Analytics::pageBegin("Register_Page");
    // Moves the clock between begin and end without real waiting; the 12.5 seconds appear as
    // duration=12.500, with three decimals.
    kit::RunLoop::main().advance(12.5);
    Analytics::event("Wechat_Login");
    Analytics::event("share", "朋友圈");
    Analytics::event("search", {{"kind", "car"}, {"words", "SUV"}});
    Analytics::pageEnd("Register_Page");

    // Setting the crash report flag adds no line, so the start record comes first.
    const std::vector<std::string> expected = {
        "start channel=iOS",
        "page_begin Register_Page",
        "event Wechat_Login",
        "event share label=朋友圈",
        "event search kind=car words=SUV",
        "page_end Register_Page duration=12.500",
    };
    EXPECT_EQ(Analytics::lines(), expected);
    EXPECT_TRUE(Analytics::crashReportEnabled());
    EXPECT_EQ(Analytics::appId(), appId);

    EXPECT_EQ(Analytics::logFilePath(), kit::Sandbox::caches() + "/analytics.log");
    auto file = kit::file::read(Analytics::logFilePath());
    // A failed ASSERT leaves the test here, before the result is dereferenced below.
    ASSERT_TRUE(file);
    EXPECT_EQ(kit::text::split(kit::text::trim(*file), "\n"), expected);
    // The id stays readable through appId(), but the start record carries only the channel.
    EXPECT_EQ(file->find(appId), std::string::npos);
}

TEST_F(AnalyticsTest, ALogRemovedWithTheCachesStartsAgainWithTheNextRecord) {
    Analytics::pageBegin("Home");
    // Removed while the page is open: page_begin is lost with the file, yet pageEnd still finds
    // its page and writes a duration, 0.000 because the clock did not move.
    ASSERT_TRUE(kit::file::remove(Analytics::logFilePath()));
    Analytics::pageEnd("Home");
    Analytics::event("share");
    auto file = kit::file::read(Analytics::logFilePath());
    ASSERT_TRUE(file);
    EXPECT_EQ(kit::text::split(kit::text::trim(*file), "\n"),
              (std::vector<std::string>{"page_end Home duration=0.000", "event share"}));
}

TEST_F(AnalyticsTest, ThePerformanceAgentStartsOnceAndNeverLogsItsId) {
    const std::string id = "b7e2c9a4f1d86035e2a7c4b9f6d13058";
    kit::PerformanceAgent::startWithAppId(id);
    // A second start is ignored, so the first id stays.
    kit::PerformanceAgent::startWithAppId("another");
    EXPECT_TRUE(kit::PerformanceAgent::started());
    EXPECT_EQ(kit::PerformanceAgent::appId(), id);
    // Logs the id on purpose: no captured line may contain it, even when a caller writes it out.
    kit::log::line("agent " + id);
    for (const std::string& line : kit::log::captured()) EXPECT_EQ(line.find(id), std::string::npos) << line;
}

}  // namespace
