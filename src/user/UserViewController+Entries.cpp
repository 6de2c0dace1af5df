// The user tab's entries: each behind the login gate where it needs a user,
// each pushing its screen on the tab's stack.

#include "src/net/CommonUtils.h"
#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "src/session/LoginGate.h"
#include "src/session/Users.h"
#include "src/ui/AdvertViewController.h"
#include "src/ui/ScreenRouter.h"
#include "src/user/CommunityNotiController.h"
#include "src/user/FeedViewController.h"
#include "src/user/HomePageViewController.h"
#include "src/user/MyPostController.h"
#include "src/user/SetViewController.h"
#include "src/user/SocialListController.h"
#include "src/user/UserViewController.h"

namespace client {

namespace {

std::string userWebBase() { return CommonUtils::serviceWebBase(); }

}  // namespace

// True means the caller must stop, because the action needs a user and there is none. Gated
// entries therefore test it before they do anything else.
bool UserViewController::gate() { return LoginGate::checkLoginToRegisterPage(*this); }

// For screens known to the router by name, opened with no parameters. Without a navigation
// controller the tap has no effect.
void UserViewController::pushTarget(const char* target, const char* title) {
    if (auto nav = navigationController()) ScreenRouter::push(*nav, target, title, kit::Value::dict());
}

void UserViewController::editUserInfo() {
    if (gate()) return;
    auto page = std::make_shared<HomePageViewController>();
    page->userHeadImgUrl = Users::headString();
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

// The result is dropped on purpose: the gate's own handling of a missing login is all this tap is
// for.
void UserViewController::toLogin() { gate(); }

// Relies on the loginModel that viewDidLoad creates before the buttons are wired.
void UserViewController::qqLogin() { loginModel->qqLogin(); }

void UserViewController::wechatLogin() { loginModel->wechatLogin(); }

// The page name goes between a slash and the query, so it must carry neither: "approve.html" for
// user 42 ends in "/approve.html?userId=42". Title and address are set before the push, so the
// screen has them when it loads.
void UserViewController::pushWebPage(const std::string& title, const std::string& page) {
    auto web = std::make_shared<AdvertViewController>();
    web->titleName = title;
    web->adUrl = userWebBase() + "/" + page + "?userId=" + Users::getUID();
    if (auto nav = navigationController()) nav->pushViewController(web, true);
}

// No gate here or in the next three actions: their labels are hidden while nobody is signed in.
void UserViewController::lookExpClicked() { pushWebPage("我的等级", "experience.html"); }

void UserViewController::lookIntegralClicked() { pushWebPage("托凡币", "car_icon.html"); }

void UserViewController::lookAttentionClicked() {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<SocialListController>(), true);
}

void UserViewController::lookFansClicked() {
    auto list = std::make_shared<SocialListController>();
    // Set before the push; lookAttentionClicked leaves it alone to get the follows list from the
    // same screen.
    list->toFans = true;
    if (auto nav = navigationController()) nav->pushViewController(list, true);
}

void UserViewController::MessageCenter() {
    if (gate()) return;
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<CommunityNotiController>(), true);
    // The tab badge also stands for waiting achievements. Hiding it here lasts until loginSuccess
    // works it out again, at the latest when the tab next appears.
    hideTabBadge();
}

void UserViewController::achievementSetClicked() {
    if (gate()) return;
    pushTarget("achievementTitles", "我的成就");
}

void UserViewController::toExchange() {
    if (gate()) return;
    // Recorded after the gate, so taps by visitors are not counted.
    kit::Analytics::event("User_Store", "Me");
    pushTarget("creditMall", "积分商城");
}

void UserViewController::toPosts() {
    if (gate()) return;
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<MyPostController>(), true);
}

void UserViewController::toCollection() {
    if (gate()) return;
    pushTarget("myCollect", "我的收藏");
}

void UserViewController::attentionClicked() {
    if (gate()) return;
    pushTarget("followedBoards", "关注的专区");
}

void UserViewController::toCarList() {
    if (gate()) return;
    pushTarget("myCars", "关注车型");
}

void UserViewController::queryClicked() {
    if (gate()) return;
    pushTarget("violation", "违章查缴");
}

// Gated, unlike the level page, because this row stays visible to visitors and the address needs a
// user id.
void UserViewController::expertCertification() {
    if (gate()) return;
    pushWebPage("专业认证", "approve.html");
}

// Feedback and settings are open to visitors, so neither asks the gate.
void UserViewController::feedbackClicked() {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<FeedViewController>(), true);
}

void UserViewController::setButtonClicked() {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<SetViewController>(), true);
}

}  // namespace client
