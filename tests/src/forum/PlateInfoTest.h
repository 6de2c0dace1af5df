#pragma once
// A test of the board's side screens: the screens behind the router, a
// navigation stack over a plain root for the driver, and helpers that read
// what the stand-in received and draw the window.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/net/HttpClient.h"
#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"
#include "src/forum/PlateInfoScreens.h"
#include "src/session/Users.h"
#include "src/ui/RoutedScreen.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/support/ClientTest.h"

namespace client::plate_info_test {

class PlateInfoTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        registerPlateInfoScreens();
        root = std::make_shared<kit::ViewController>();
        root->setTitle("社区");
        nav = std::make_shared<kit::NavigationController>(root);
        driver = std::make_unique<kit::testing::Driver>(nav);
        driver->settle();
    }
    void TearDown() override {
        driver.reset();
        nav.reset();
        root.reset();
        ClientTest::TearDown();
    }

    static void signIn(const std::string& uid) {
        Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", uid}}}});
    }

    template <class T>
    std::shared_ptr<T> open(const std::string& target, const kit::Value& data) {
        auto screen = std::dynamic_pointer_cast<T>(ScreenRouter::push(*nav, target, "", data));
        driver->settle();
        return screen;
    }

    // The requests of function `funid` (and op_type) of the main service, or of another.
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

    // Every request answered and its answer handled.
    bool answered() {
        const bool done = driver->waitUntil([] { return kit::HttpClient::inFlight() == 0; });
        driver->settle();
        return done;
    }

    // The routed placeholder on top, when the top screen is one.
    std::shared_ptr<RoutedScreen> routedOnTop() const {
        return std::dynamic_pointer_cast<RoutedScreen>(nav->topViewController());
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
    std::unique_ptr<kit::testing::Driver> driver;
};

}  // namespace client::plate_info_test
