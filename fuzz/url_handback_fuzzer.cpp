// Addresses another app opens to return to this one, handed to the app's
// URL entry while WeChat or QQ has one of the app's requests, or while
// nothing is waiting.  Every address also goes through the hand-back
// reader and writer, which must agree.
//
// Input: one byte choosing what is waiting (its value modulo 5: nothing,
// WeChat login, WeChat share, WeChat payment, QQ login), then the address.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzEnvironment.h"
#include "kit/services/HandBackUrl.h"
#include "kit/services/QQApi.h"
#include "kit/services/WeChatApi.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Application.h"
#include "kit/ui/Toast.h"
#include "kit/ui/ViewController.h"
#include "src/app/AppDelegate.h"
#include "src/session/Users.h"

namespace {

// Made-up ids; the seed corpus uses the schemes they give.
constexpr const char* kWeChatAppId = "wx5f1a2b3c4d5e6f70";
constexpr const char* kQQAppId = "1105123456";
constexpr double kQuietSeconds = 10;

struct UrlApp {
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<client::AppDelegate> app;
    std::shared_ptr<kit::QQApi> qq;
    std::size_t windowViews = 0;
};

UrlApp& urlApp() {
    static UrlApp* u = [] {
        auto* made = new UrlApp;
        made->driver = std::make_unique<kit::testing::Driver>(std::make_shared<kit::ViewController>());
        made->app = std::make_shared<client::AppDelegate>();
        made->app->window = made->driver->window();
        client::Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", "10201"}}}});
        kit::QQApi::setInstalled(true);
        kit::WeChatApi::setInstalled(true);
        made->qq = kit::QQApi::create(kQQAppId, {});
        made->windowViews = made->driver->window()->subviews().size();
        return made;
    }();
    return *u;
}

void await(int what) {
    kit::WeChatApi::reset();
    kit::QQApi::reset();
    kit::WeChatApi::setInstalled(true);
    kit::QQApi::setInstalled(true);
    kit::WeChatApi::registerApp(kWeChatAppId);
    switch (what) {
        case 1: kit::WeChatApi::sendAuthRequest({"snsapi_userinfo", "vantrel"}); break;
        case 2: {
            kit::WeChatShareRequest share;
            share.textOnly = true;
            share.text = "分享";
            kit::WeChatApi::sendShareRequest(share);
            break;
        }
        case 3: kit::WeChatApi::sendPayRequest({}); break;
        case 4: urlApp().qq->authorize({"get_user_info"}); break;
        default: break;
    }
}

void checkRoundTrip(const std::string& url) {
    auto u = kit::HandBackUrl::parse(url);
    if (!u) return;
    auto again = kit::HandBackUrl::parse(u->toString());
    fuzzsupport::check(again.has_value(), "a written hand-back address reads");
    fuzzsupport::check(again->scheme == u->scheme, "the scheme survives writing");
    fuzzsupport::check(again->action == u->action, "the action survives writing");
    fuzzsupport::check(again->query == u->query, "the query survives writing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzsupport::setUp();
    UrlApp& u = urlApp();
    const std::string url(fuzzsupport::bytesOf(data + 1, size - 1));

    checkRoundTrip(url);
    await(data[0] % 5);
    u.app->openURL(kit::Application::shared(), url, "com.tencent.xin", {});
    u.driver->settle();
    fuzzsupport::answerAlerts();

    fuzzsupport::settle(kQuietSeconds);
    kit::Toast::reset();
    fuzzsupport::check(u.driver->window()->subviews().size() == u.windowViews, "nothing is left on the window");
    return 0;
}
