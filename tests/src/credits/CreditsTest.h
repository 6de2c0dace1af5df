#pragma once
// A credits test: a signed-in user with the stand-in's growth state, the
// credits installed behind the router and the award hook, and a tab bar of
// two plain screens (the second in a navigation stack) for the driver, and
// pictures of the window.

#include <cstdlib>
#include <memory>
#include <string>

#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"
#include "src/credits/CreditsScreens.h"
#include "src/session/CommunityFile.h"
#include "src/session/Users.h"
#include "tests/src/support/ClientTest.h"

namespace client::credits_test {

class CreditsTest : public testsupport::ClientTest {
protected:
    static constexpr const char* kUid = "10086";

    void SetUp() override {
        ClientTest::SetUp();
        Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", kUid}}}});
        registerCreditsScreens();
        root = std::make_shared<kit::ViewController>();
        root->setTitle("首页");
        nav = std::make_shared<kit::NavigationController>(root);
        auto other = std::make_shared<kit::ViewController>();
        other->setTitle("我的");
        tabs = std::make_shared<kit::TabBarController>();
        tabs->setViewControllers({nav, other});
        driver = std::make_unique<kit::testing::Driver>(tabs);
        driver->settle();
    }
    void TearDown() override {
        driver.reset();
        tabs.reset();
        nav.reset();
        root.reset();
        ClientTest::TearDown();
    }

    // The signed-in user's unclaimed count as "community.plist" holds it.
    std::int64_t storedUnclaimed() const {
        auto file = kit::plist::readFile(kit::Sandbox::documentPath("community.plist"));
        return file ? (*file)["achievement"][kUid].integerValue() : -1;
    }
    int received(int funid, int opType) {
        int n = 0;
        for (const auto& r : backend().requests()) {
            n += r.prefix == "experiences_scores" && r.funid == funid && r.data["op_type"].intValue() == opType;
        }
        return n;
    }
    kit::Value lastReceived(int funid, int opType) {
        kit::Value last;
        for (const auto& r : backend().requests()) {
            if (r.prefix == "experiences_scores" && r.funid == funid && r.data["op_type"].intValue() == opType) {
                last = r.data;
            }
        }
        last.erase("phead");
        return last;
    }

    // The window drawn; with VANTREL_PICTURES set, also written there to be looked at.
    kit::ImagePtr picture(const std::string& name) {
        driver->settle();
        auto image = kit::render::renderWindow(*driver->window(), 1);
        if (const char* dir = std::getenv("VANTREL_PICTURES"); dir && image) {
            kit::render::writePng(*image, std::string(dir) + "/" + name);
        }
        return image;
    }

    std::shared_ptr<kit::ViewController> root;
    std::shared_ptr<kit::NavigationController> nav;
    std::shared_ptr<kit::TabBarController> tabs;
    std::unique_ptr<kit::testing::Driver> driver;
};

}  // namespace client::credits_test
