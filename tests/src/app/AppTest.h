#pragma once
// A launched client against the stand-in back end: fresh outside services
// and view layer, the app started on the driver's window.

#include <memory>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/Reachability.h"
#include "kit/services/Analytics.h"
#include "kit/services/MessagingClient.h"
#include "kit/services/PerformanceAgent.h"
#include "kit/services/PushClient.h"
#include "kit/services/QQApi.h"
#include "kit/services/VideoPlayerService.h"
#include "kit/services/WeChatApi.h"
#include "kit/testing/Driver.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/Application.h"
#include "src/app/AppDelegate.h"
#include "src/app/ApplicationMain.h"
#include "src/app/BaseTabBarController.h"
#include "src/session/CommonConfig.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client::testsupport {

class AppTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        kit::Bundle::main().shortVersion = "2.1.0";
    }
    void TearDown() override {
        driver.reset();
        app.reset();
        ClientTest::TearDown();
    }

    // A new run of the process keeps the sandbox but none of the app's
    // objects or the services' state.
    static void freshServices() {
        kit::Application::reset();
        kit::AlertBase::resetAll();
        kit::PushClient::shared().reset();
        kit::MessagingClient::shared().reset();
        kit::VideoPlayerService::shared().reset();
        kit::Analytics::reset();
        kit::PerformanceAgent::reset();
        kit::WeChatApi::reset();
        kit::QQApi::reset();
        kit::Reachability::shared().reset();
    }

    // Launches as the process would, on a window of the given size.
    void launch(const kit::Value& options = {}, kit::Size screen = {375, 667}) {
        driver = std::make_unique<kit::testing::Driver>(AppDelegate::makeMainInterface(), screen);
        app = startApplication(driver->window(), options);
    }
    // The run of the process ends: the next launch keeps the sandbox, and
    // reads the defaults from what this run left in their file.
    void endRun() {
        driver.reset();
        app.reset();
        freshServices();
        kit::UserDefaults::standard().reload();
    }
    // A second run of the process in the same sandbox.
    void relaunch(const kit::Value& options = {}, kit::Size screen = {375, 667}) {
        endRun();
        launch(options, screen);
    }
    // Until the configuration reply (and anything else in flight) has been handled.
    bool waitForReplies() { return repliesHandled(); }
    // Stores a configuration as an earlier run would have.
    static void storeConfig(kit::Value configs) {
        bool first = false;
        CommonConfig::storeConfigurationReply(kit::Value{{"configs", std::move(configs)}}, first);
    }

    std::shared_ptr<kit::ViewController> root() const { return driver->window()->rootViewController(); }
    bool rootIsTabBar() const { return root() && root() == std::static_pointer_cast<kit::ViewController>(app->tabBar); }

    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<AppDelegate> app;
};

}  // namespace client::testsupport
