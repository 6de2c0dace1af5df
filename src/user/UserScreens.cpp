/*
 * Ties target names to functions that create the user screens, all through ScreenRouter. Each
 * function receives the data sent with the request and returns a new controller with its fields
 * already filled in, so they are in place before the view loads. Registering creates no screen;
 * that happens when the function is called.
 */
#include "src/user/UserScreens.h"

#include <string>

#include "src/session/Users.h"
#include "src/ui/ScreenRouter.h"
#include "src/user/AboutViewController.h"
#include "src/user/CarChooseCollectController.h"
#include "src/user/CommunityNotiController.h"
#include "src/user/DiscussHistroyController.h"
#include "src/user/FeedViewController.h"
#include "src/user/HomePageViewController.h"
#include "src/user/LookInfoViewController.h"
#include "src/user/MyCollectController.h"
#include "src/user/MyPostController.h"
#include "src/user/NoticeChoiceController.h"
#include "src/user/NotificationViewController.h"
#include "src/user/PrivacyViewController.h"
#include "src/user/SetViewController.h"
#include "src/user/SocialListController.h"

namespace client {

namespace {
// For screens that need no input: the data is ignored, and Screen must have a constructor without
// arguments.
template <class Screen>
void plain(const char* target) {
    ScreenRouter::registerScreen(target, [](const kit::Value&) { return std::make_shared<Screen>(); });
}
}  // namespace

void registerUserScreens() {
    plain<SetViewController>("settings");
    plain<NotificationViewController>("noticeSettings");
    plain<PrivacyViewController>("privacySettings");
    plain<LiveSetViewController>("liveNoticeSettings");
    plain<ListenDynamicController>("dynamicNoticeSettings");
    plain<DynamicSetViewController>("postVisibility");
    plain<AboutViewController>("about");
    plain<FeedViewController>("feedback");
    plain<CommunityNotiController>("messageCenter");
    plain<MyPostController>("myPosts");
    plain<MyCollectController>("myCollect");
    // The car picker's favourites: {"chooseStyle": n}.
    ScreenRouter::registerScreen("carChooseCollect", CarChooseCollectController::make);
    // A user's posts: {"pf_uid": their id (a text or a number), "username": the title}.
    ScreenRouter::registerScreen("discussHistory", [](const kit::Value& data) {
        auto page = std::make_shared<DiscussHistroyController>();
        const kit::Value& uid = data.get("pf_uid");
        // The number 42 becomes "42" and a text stays as it is; a missing id or another type gives
        // an empty string.
        page->pf_uid = uid.isString() ? uid.stringValue() : uid.isNumber() ? std::to_string(uid.integerValue()) : "";
        page->username = data.get("username").stringValue();
        return page;
    });
    // Opened with the avatar address to show at first; the user record's by default.
    ScreenRouter::registerScreen("myData", [](const kit::Value& data) {
        auto page = std::make_shared<HomePageViewController>();
        const kit::Value& icon = data.get("userHeadImgUrl");
        // Only a text is accepted. The fallback is read when the screen is created, not at
        // registration, so it follows the user record of that moment.
        page->userHeadImgUrl = icon.isString() ? icon.stringValue() : Users::headString();
        return page;
    });
    ScreenRouter::registerScreen("userInfo", [](const kit::Value& data) {
        auto page = std::make_shared<LookInfoViewController>();
        // The value is handed on as it came, without the conversion that "discussHistory" makes.
        page->userID = data.get("userID");
        page->isNewsGoto = data.get("isNewsGoto").boolValue();
        return page;
    });
    ScreenRouter::registerScreen("socialList", [](const kit::Value& data) {
        auto screen = std::make_shared<SocialListController>();
        // Must be set before the view loads, because viewDidLoad() reads it once to choose the
        // list shown first.
        screen->toFans = data.get("toFans").boolValue();
        return screen;
    });
}

}  // namespace client
