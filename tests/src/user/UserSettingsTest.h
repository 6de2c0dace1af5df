/*
 * Builds the tab, the navigation stack around it and the driver on top for each test, and lets
 * them go in reverse, since each depends on the one before. Screens opened with open() rely on the
 * routes registered during set-up.
 */
#pragma once
// A settings test: the user screens behind the router, a navigation stack
// whose root is the user tab, and helpers to sign in and to count what the
// stand-in back end received.

#include <memory>
#include <string>

#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/session/Users.h"
#include "src/ui/ScreenRouter.h"
#include "src/user/UserScreens.h"
#include "src/user/UserViewController.h"
#include "tests/src/support/ClientTest.h"

namespace client::user_test {

class UserSettingsTest : public testsupport::ClientTest {
protected:
    static constexpr const char* kUid = "10086";

    void SetUp() override {
        ClientTest::SetUp();
        registerUserScreens();
        tab = std::make_shared<UserViewController>();
        nav = std::make_shared<kit::NavigationController>(tab);
        driver = std::make_unique<kit::testing::Driver>(nav);
        driver->settle();
    }
    void TearDown() override {
        driver.reset();
        nav.reset();
        tab.reset();
        ClientTest::TearDown();
    }

    // Tests that read the tab's labels afterwards call updateUserState() first.
    static void signIn() { Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", kUid}}}}); }

    // If the route makes nothing, or a screen of another type, the failure is recorded, nothing is
    // pushed and null is returned.
    template <class T>
    std::shared_ptr<T> open(const std::string& target) {
        auto screen = std::dynamic_pointer_cast<T>(ScreenRouter::make(target, "", kit::Value::dict()));
        EXPECT_TRUE(screen) << target;
        if (screen) nav->pushViewController(screen, false);
        driver->settle();
        return screen;
    }

    // Counts from the start of the request log, and all three values have to match.
    int received(const std::string& prefix, int funid, int opType) {
        int n = 0;
        for (const auto& r : backend().requests()) {
            n += r.prefix == prefix && r.funid == funid && r.data["op_type"].intValue() == opType;
        }
        return n;
    }

    std::shared_ptr<UserViewController> tab;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

}  // namespace client::user_test
