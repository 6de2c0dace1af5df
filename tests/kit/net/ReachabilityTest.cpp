/*
 * Drives the process-wide reachability monitor through simulated network changes and checks what
 * its handler receives. Starting and simulating only queue reports; turning the main run loop
 * delivers them, so the tests act, turn, then compare the recorded list. The fixture resets the
 * monitor around each test because its state would otherwise carry over from one to the next.
 */
#include "kit/net/Reachability.h"

#include <gtest/gtest.h>

#include <thread>

#include "kit/foundation/RunLoop.h"
#include "tests/support/FoundationFixture.h"

namespace {

using kit::Reachability;
using Status = kit::Reachability::Status;

class ReachabilityTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        monitor.reset();
        // The thread check runs inside the handler, so every report recorded here is also proved
        // to arrive on the main loop's thread.
        monitor.setStatusChangeBlock([this](Status s) {
            reports.push_back(s);
            EXPECT_EQ(std::this_thread::get_id(), kit::RunLoop::main().threadId());
        });
    }
    void TearDown() override {
        // The handler captures this fixture, but the shared monitor outlives it, so the reset
        // comes before the fixture goes away.
        monitor.reset();
        FoundationTest::TearDown();
    }
    // Runs what is due on the main loop without moving its clock forward.
    static void turn() { kit::RunLoop::main().advance(0); }

    Reachability& monitor = Reachability::shared();
    std::vector<Status> reports;
};

TEST_F(ReachabilityTest, StatusIsUnknownUntilMonitoringReportsWiFi) {
    EXPECT_EQ(monitor.status(), Status::Unknown);
    EXPECT_EQ(static_cast<int>(monitor.status()), -1);
    EXPECT_FALSE(monitor.isReachable());

    monitor.startMonitoring();
    EXPECT_TRUE(reports.empty());  // reported on the loop, not inside the call
    turn();
    EXPECT_EQ(reports, std::vector<Status>{Status::ViaWiFi});
    EXPECT_EQ(monitor.status(), Status::ViaWiFi);
    EXPECT_TRUE(monitor.isReachableViaWiFi());
    EXPECT_TRUE(monitor.isReachable());
}

TEST_F(ReachabilityTest, EveryChangeIsReportedInOrderAndRepeatsAreNot) {
    monitor.startMonitoring();
    turn();
    // Five changes are queued before one turn: the repeated NotReachable adds nothing, and the
    // other four all arrive rather than just the last. The final ViaWiFi counts because it follows
    // Unknown.
    for (Status s : {Status::NotReachable, Status::NotReachable, Status::ViaWWAN, Status::Unknown, Status::ViaWiFi}) {
        monitor.simulate(s);
    }
    turn();
    EXPECT_EQ(reports, (std::vector<Status>{Status::ViaWiFi, Status::NotReachable, Status::ViaWWAN, Status::Unknown,
                                            Status::ViaWiFi}));
    EXPECT_EQ(static_cast<int>(Status::NotReachable), 0);
    EXPECT_EQ(static_cast<int>(Status::ViaWWAN), 1);
    EXPECT_EQ(static_cast<int>(Status::ViaWiFi), 2);
}

TEST_F(ReachabilityTest, ChangesBeforeStartAreNotReportedButTheStartReportsTheCurrentStatus) {
    // The simulated value is held back: status stays Unknown until the start, which then reports
    // ViaWWAN instead of the usual ViaWiFi.
    monitor.simulate(Status::ViaWWAN);
    turn();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(monitor.status(), Status::Unknown);

    monitor.startMonitoring();
    turn();
    EXPECT_EQ(reports, std::vector<Status>{Status::ViaWWAN});
    EXPECT_TRUE(monitor.isReachableViaWWAN());
}

TEST_F(ReachabilityTest, OneHandlerAtATime) {
    std::vector<Status> second;
    monitor.startMonitoring();
    turn();
    // The turn above has already delivered ViaWiFi to the first handler, so each list ends with
    // exactly one entry.
    monitor.setStatusChangeBlock([&](Status s) { second.push_back(s); });
    monitor.simulate(Status::NotReachable);
    turn();
    EXPECT_EQ(reports, std::vector<Status>{Status::ViaWiFi});
    EXPECT_EQ(second, std::vector<Status>{Status::NotReachable});
}

TEST_F(ReachabilityTest, StoppingDropsPendingAndLaterReports) {
    monitor.startMonitoring();
    // No turn comes between start and stop, so the starting report is still pending when
    // monitoring ends.
    monitor.stopMonitoring();
    monitor.simulate(Status::NotReachable);
    turn();
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(monitor.isMonitoring());
}

TEST_F(ReachabilityTest, SimulateFromAnotherThreadReportsOnTheLoop) {
    monitor.startMonitoring();
    turn();
    // Joining first ensures the change has been submitted before the loop turns.
    std::thread([&] { monitor.simulate(Status::ViaWWAN); }).join();
    turn();
    EXPECT_EQ(reports, (std::vector<Status>{Status::ViaWiFi, Status::ViaWWAN}));
}

}  // namespace
