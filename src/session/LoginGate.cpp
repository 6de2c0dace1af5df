/*
 * Opens the login screen when CommonUtils::checkLogin answers true, which it does when nobody is
 * signed in; the view form first looks up a controller and then uses the controller form.
 */
#include "src/session/LoginGate.h"

#include "kit/ui/ViewController.h"
#include "src/net/CommonUtils.h"
#include "src/session/LoginViewController.h"

namespace client {

bool LoginGate::checkLoginToRegisterPage(kit::ViewController& controller) {
    if (!CommonUtils::checkLogin()) return false;
    controller.presentViewController(std::make_shared<LoginViewController>(), true);
    return true;
}

bool LoginGate::checkLoginToRegisterPageView(const kit::View& view) {
    auto controller = CommonUtils::viewController(view);
    // With no controller to present on, the caller still gets true for a visitor and must stop.
    if (!controller) return CommonUtils::checkLogin();
    return checkLoginToRegisterPage(*controller);
}

}  // namespace client
