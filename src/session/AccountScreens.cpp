#include "src/session/AccountScreens.h"

#include "src/session/BindingsPhoneViewController.h"
#include "src/session/ForgetViewController.h"
#include "src/session/LicenceViewController.h"
#include "src/session/PasswordViewController.h"
#include "src/session/PhoneViewController.h"
#include "src/session/RePhoneViewController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void registerAccountScreens() {
    ScreenRouter::registerScreen("register", [](const kit::Value&) { return std::make_shared<RePhoneViewController>(); });
    // Opened with the number typed on the login screen: {"phone": text}.
    ScreenRouter::registerScreen("resetPassword", [](const kit::Value& data) {
        auto screen = std::make_shared<ForgetViewController>();
        screen->phoneStr = data.get("phone").isString() ? data.get("phone").stringValue() : std::string();
        return screen;
    });
    ScreenRouter::registerScreen("licence", [](const kit::Value&) { return std::make_shared<LicenceViewController>(); });
    ScreenRouter::registerScreen("bindPhone",
                                 [](const kit::Value&) { return std::make_shared<BindingsPhoneViewController>(); });
    ScreenRouter::registerScreen("changePhone", [](const kit::Value&) { return std::make_shared<PhoneViewController>(); });
    ScreenRouter::registerScreen("changePassword",
                                 [](const kit::Value&) { return std::make_shared<PasswordViewController>(); });
}

}  // namespace client
