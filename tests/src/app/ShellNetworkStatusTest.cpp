/*
 * Drives the simulated reachability through no network, WiFi and unknown, and expects the launched
 * shell to answer 0, 2 and -1 in turn.
 */
#include <gtest/gtest.h>

#include "kit/net/Reachability.h"
#include "src/ui/AppShell.h"
#include "tests/src/app/AppTest.h"

namespace client {
namespace {

using ShellNetworkStatusTest = testsupport::AppTest;

// The base's views (the load-more footer) read the delegate's status through the shell.
TEST_F(ShellNetworkStatusTest, TheShellAnswersTheLastReportedNetworkStatus) {
    // Set before the launch, so the first answer comes from the status the app starts with and not
    // from a later change.
    kit::Reachability::shared().simulate(kit::Reachability::Status::NotReachable);
    launch();
    driver->settle();
    auto shell = AppShell::shared();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->currentNetworkStatus(), 0);
    kit::Reachability::shared().simulate(kit::Reachability::Status::ViaWiFi);
    driver->settle();
    EXPECT_EQ(shell->currentNetworkStatus(), 2);
    kit::Reachability::shared().simulate(kit::Reachability::Status::Unknown);
    driver->settle();
    EXPECT_EQ(shell->currentNetworkStatus(), -1);
}

}  // namespace
}  // namespace client
