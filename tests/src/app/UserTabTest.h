#pragma once
// The launched app on its user tab, against the stand-in back end: a
// visitor, or the demo account signed in before the launch.

#include <memory>
#include <string>

#include "kit/net/HttpClient.h"
#include "kit/ui/NavigationController.h"
#include "src/session/LoginViewController.h"
#include "src/session/Users.h"
#include "src/app/AdvertisementViewController.h"
#include "src/user/UserViewController.h"
#include "tests/src/app/AppTest.h"

namespace client::user_tab_test {

class UserTabTest : public testsupport::AppTest {
protected:
    static constexpr const char* kUid = "10086";

    // The demo account's record as a phone sign-in stores it.
    static void signInBeforeLaunch() {
        Users::updateSignInRecord(kit::Value{
            {"user_info", kit::Value{{"uid", kUid}, {"nickname", "老司机阿杰"}, {"sex", 1}, {"channelid", "ch-1"}}}});
    }

    // Launches, lets the launch image pass and opens the user tab.
    void openUserTab() {
        launch();
        ASSERT_TRUE(waitForReplies());
        driver->advance(AdvertisementViewController::kLaunchImageSeconds + 0.5);
        selectUserTab();
    }
    void selectUserTab() {
        app->tabBar->userSelectTab(3);
        settleReplies();
    }
    void settleReplies() {
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(waitForReplies());
            driver->settle();
        }
    }
    std::shared_ptr<UserViewController> tab() const {
        auto nav = std::dynamic_pointer_cast<kit::NavigationController>(app->tabBar->viewControllers()[3]);
        return nav ? std::dynamic_pointer_cast<UserViewController>(nav->viewControllers().front()) : nullptr;
    }
    std::shared_ptr<kit::NavigationController> userNav() const {
        return std::dynamic_pointer_cast<kit::NavigationController>(app->tabBar->viewControllers()[3]);
    }
    int sent(const std::string& prefix, int funid) const {
        int n = 0;
        for (const auto& r : const_cast<UserTabTest*>(this)->backend().requests()) {
            n += r.prefix == prefix && r.funid == funid;
        }
        return n;
    }
    // Pulls the page down far enough to refresh and waits for the replies
    // (the header asks once its turn starts, 0.3 s after the lift).
    void pullToRefresh() {
        ASSERT_TRUE(driver->pullDown(tab()->rootScrollVew, 120));
        driver->advance(0.5);
        settleReplies();
    }
    bool loginShown() const { return driver->visibleController<LoginViewController>() != nullptr; }
};

}  // namespace client::user_tab_test
