#pragma once
// The account screens on a driver's window against the stand-in back end:
// a navigation stack with a plain root screen, the router's account
// targets registered, and an application shell that records when the
// window is given back to the tab bar.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/server/Operation.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/SmsCodes.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ProgressHUDView.h"
#include "src/session/AccountScreens.h"
#include "src/session/Users.h"
#include "src/ui/AppShell.h"
#include "src/ui/BaseViewController.h"
#include "tests/src/support/ClientTest.h"

namespace client::accounttest {

// Records what registration asks of the application above it.
class RecordingShell : public kit::ApplicationDelegate, public AppShell {
public:
    kit::Value takePushInfo(PushTab) override { return {}; }
    void newsPageShown() override {}
    bool takeUserInfoChanged() override { return false; }
    void finishWxRegister(std::function<void(const kit::Value&)>) override {}
    void restoreRootToTabBar() override {
        restoredWithUid = Users::getUID();
        ++restores;
    }
    int restores = 0;
    std::string restoredWithUid;
};

class AccountScreenTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        registerAccountScreens();
        // The default avatars a registration uploads when no photo is staged.
        useAssets();
        shell = std::make_shared<RecordingShell>();
        kit::Application::shared().launch(shell);
    }
    void TearDown() override {
        driver.reset();
        ClientTest::TearDown();
    }

    // A navigation stack whose root is a plain screen, on a screen of this size.
    void boot(kit::Size screen = {375, 667}) {
        home = std::make_shared<BaseViewController>();
        nav = std::make_shared<kit::NavigationController>(home);
        driver = std::make_unique<kit::testing::Driver>(nav, screen);
    }

    // Until every request has been answered and handled.
    void settle() {
        ASSERT_TRUE(driver->waitUntil([] { return kit::HttpClient::inFlight() == 0; }));
        driver->settle();
    }

    static std::string lastHud() {
        auto h = kit::ProgressHUD::history();
        return h.empty() ? std::string() : h.back();
    }
    static std::string errorText(const std::string& text) { return "error:" + text; }
    // Taps the button with the stand-in's next answer to the operation set
    // (the reply, or with none a request that fails), until half a second
    // after the answer came.
    void tapWithAnswer(const std::string& button, const backend::Operation& op, const std::optional<kit::Value>& reply) {
        if (reply) {
            backend().script(op, *reply);
        } else {
            backend().injectFault(op, backend::Fault::http500(), backend::Times::Once);
        }
        ASSERT_TRUE(driver->tap(button)) << driver->lastError();
        settle();
        driver->advance(0.5);
    }
    // The text of the HUD a person sees now, empty when none shows.
    std::string hudOnScreen() const {
        auto hud = driver->first<kit::ProgressHUDView>();
        return hud ? hud->visibleText() : std::string();
    }

    // The digest the client sends for a password.
    static std::string digest(const std::string& password) {
        const std::string salt = kit::Settings::get("backend.services").at(0)["salt"].stringValue();
        return kit::digest::md5Hex(salt + password + salt);
    }

    // An account the stand-in knows, as an earlier registration would leave it.
    void seedAccount(const std::string& uid, const std::string& phone, const std::string& password,
                     const std::string& thirdPartyId = "") {
        backend().withStore([&](backend::Store& store) {
            kit::Value user{{"uid", std::stoll(uid)}, {"phone", phone},      {"password", password.empty() ? "" : digest(password)},
                            {"nickname", "车友"},      {"sex", 1},           {"icon", ""}};
            if (!thirdPartyId.empty()) user["third_party_id"] = thirdPartyId;
            backend::AccountTable::save(store, uid, user);
        });
    }
    kit::Value account(const std::string& uid) {
        kit::Value copy;
        backend().withStore([&](backend::Store& store) { copy = backend::AccountTable::user(store, uid); });
        return copy;
    }
    std::size_t accountCount() {
        std::size_t n = 0;
        backend().withStore([&](backend::Store& store) { n = backend::AccountTable::users(store).size(); });
        return n;
    }
    // The code the stand-in texted to the number, if any.
    std::string textedCode(const std::string& phone) {
        std::string code;
        backend().withStore(
            [&](backend::Store& store) { code = backend::SmsCodes::last(store, phone).value_or(""); });
        return code;
    }
    std::vector<backend::ReceivedRequest> accountRequests(std::int64_t funid, std::optional<std::int64_t> op = {}) {
        std::vector<backend::ReceivedRequest> out;
        for (auto& r : backend().requests()) {
            if (r.prefix == "vantrel_account" && r.funid == funid && (!op || r.opType() == op)) out.push_back(r);
        }
        return out;
    }
    // The signed-in user of "me.plist", as a sign-in would store it.
    static void signIn(const std::string& uid, const std::string& phone) {
        Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", uid}, {"phone", phone}}}});
    }

    std::shared_ptr<RecordingShell> shell;
    std::shared_ptr<BaseViewController> home;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

}  // namespace client::accounttest
