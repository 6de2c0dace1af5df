#pragma once
// The discover tab as a person reaches it: the app launched, tab 1 chosen,
// its first replies handled; helpers to move between its pages, read what
// the stand-in received and script list pages.

#include <memory>
#include <string>
#include <vector>

#include "backend/server/Operation.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/NavigationController.h"
#include "src/forum/HotViewController.h"
#include "src/session/Users.h"
#include "src/ui/RoutedScreen.h"
#include "tests/src/app/AppTest.h"

namespace client::testsupport {

class DiscoverTabTest : public AppTest {
protected:
    static void signIn(const std::string& uid, bool manager = false) {
        kit::Value info{{"uid", uid}, {"nickname", "车友" + uid}};
        if (manager) info["post_tag_roles"] = kit::Value::array({kit::Value{{"tagId", 102}, {"role", 1}}});
        Users::updateSignInRecord(kit::Value{{"user_info", info}});
    }

    // Launches and opens tab 1, its first replies handled.
    void openTab() {
        launch();
        waitForReplies();
        // Past the launch screen, and the advert that a kept home shows after it.
        driver->advance(2);
        for (int s = 0; s < 10 && !rootIsTabBar(); ++s) driver->advance(1);
        app->tabBar->userSelectTab(1);
        driver->advance(0.5);
        waitForReplies();
        driver->settle();
    }

    std::shared_ptr<kit::NavigationController> tabNav() const {
        return std::static_pointer_cast<kit::NavigationController>(app->tabBar->selectedViewController());
    }
    std::shared_ptr<HotViewController> home() const {
        return std::dynamic_pointer_cast<HotViewController>(tabNav()->viewControllers().front());
    }
    std::shared_ptr<RoutedScreen> routedOnTop() const {
        return std::dynamic_pointer_cast<RoutedScreen>(tabNav()->topViewController());
    }

    // The page's segment title tapped, replies handled.
    void showPage(const std::string& title) {
        driver->tap(title);
        waitForReplies();
        driver->settle();
    }

    // Requests of function `funid` and op_type of the main service, without "phead".
    std::vector<kit::Value> received(int funid, int opType, const std::string& prefix = "QA_platform") {
        std::vector<kit::Value> out;
        for (const auto& r : backend().requests()) {
            if (r.prefix == prefix && r.funid == funid && r.data["op_type"].intValue() == opType) {
                kit::Value data = r.data;
                data.erase("phead");
                out.push_back(data);
            }
        }
        return out;
    }

    // `count` made-up posts numbered from `first`.
    static kit::Value posts(int count, int first = 1) {
        kit::Value list = kit::Value::array();
        for (int i = first; i < first + count; ++i) {
            list.push(kit::Value{{"id", i},
                                 {"pid", i},
                                 {"uid", "2000" + std::to_string(i)},
                                 {"nickname", "车友" + std::to_string(i)},
                                 {"topic", "帖子" + std::to_string(i)},
                                 {"content", "内容" + std::to_string(i)},
                                 {"time_gap", 60000},
                                 {"postImages", kit::Value::array()},
                                 {"postRefTags", kit::Value::array()}});
        }
        return list;
    }
    static kit::Value page(const kit::Value& list, int status = 1) {
        return kit::Value{{"result", kit::Value{{"status", status}}}, {"postDetail", list}};
    }
    static backend::Operation op(int opType) { return backend::Operation("QA_platform", 24, opType); }
};

}  // namespace client::testsupport
