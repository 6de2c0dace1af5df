/*
 * Turns a tapped item's values into the screen it leads to. Web pages, live rooms and posts are
 * pushed on the navigation controller of the screen passed in, and nothing opens if it has none;
 * image news goes through ShowPhoto instead.
 */
#include "src/news/NewsItemOpener.h"

#include <memory>
#include <string>

#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "src/news/ShowPhoto.h"
#include "src/session/LoginGate.h"
#include "src/ui/AdvertViewController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void NewsItemOpener::openWebPage(kit::ViewController& from, const kit::Value& uiInfo, const kit::Value& dataInfo) {
    auto nav = from.navigationController();
    if (!nav) return;
    std::string url = uiInfo.get("adUrl").stringValue();
    // The advert's address wins; the item's own is read only when that one is empty.
    if (url.empty()) url = dataInfo.get("url").stringValue();
    if (url.empty()) return;
    auto page = std::make_shared<AdvertViewController>();
    page->adUrl = url;
    nav->pushViewController(page, true);
}

void NewsItemOpener::openLive(kit::ViewController& from, const kit::Value& uiInfo) {
    kit::Analytics::event("Live_ Entrance_Clicked", "News");
    // A true result ends the opening here. The tap has been counted by then, so taps stopped at
    // the gate are in the statistics too.
    if (LoginGate::checkLoginToRegisterPage(from)) return;
    auto nav = from.navigationController();
    if (!nav) return;
    ScreenRouter::push(*nav, "live", "直播",
                       kit::Value{{"vodStyle", uiInfo.get("status").intValue() == 5 ? 1 : 0},
                                  {"liveID", uiInfo.get("liveID")},
                                  {"chatRoomId", uiInfo.get("chatID")}});
}

void NewsItemOpener::openPost(kit::ViewController& from, const kit::Value& dataInfo) {
    if (auto nav = from.navigationController()) {
        ScreenRouter::openPost(*nav, kit::Value(dataInfo.get("bizId").intValue()), dataInfo.get("title").stringValue());
    }
}

void NewsItemOpener::openImageNews(const std::shared_ptr<kit::ViewController>& from, const kit::Value& dataInfo) {
    if (dataInfo.isNull()) return;
    ShowPhoto::open(from, dataInfo);
}

}  // namespace client
