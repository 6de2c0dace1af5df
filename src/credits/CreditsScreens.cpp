/*
 * Ties screen names to factories, so that callers reach these screens through ScreenRouter and
 * AwardHook without including their classes. The level and treasure factories copy the caller's
 * data into the new screen before returning it. The goods mall's screens come in through
 * registerMallScreens, and AwardHook gets two functions, one showing a pop-up and one making a
 * card.
 */
#include "src/credits/CreditsScreens.h"

#include "src/credits/AchievementCardPopup.h"
#include "src/credits/AchievementManagerController.h"
#include "src/credits/CreditWebViewController.h"
#include "src/credits/GetAchivementView.h"
#include "src/credits/LookLVViewController.h"
#include "src/credits/MallScreens.h"
#include "src/credits/MyTreasureViewController.h"
#include "src/credits/SignInView.h"
#include "src/net/DuibaRequest.h"
#include "src/ui/AwardHook.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void registerCreditsScreens() {
    ScreenRouter::registerScreen("achievementTitles",
                                 [](const kit::Value&) { return std::make_shared<AchievementManagerController>(); });
    // A user's page lays this pop-up over itself.
    ScreenRouter::registerScreen("achievementCard",
                                 [](const kit::Value& details) { return AchievementCardPopup::make(details); });
    ScreenRouter::registerScreen("level", [](const kit::Value& data) {
        auto screen = std::make_shared<LookLVViewController>();
        // The percentage is read as a number, the other three as text.
        screen->imgUrl = data["imgUrl"].stringValue();
        screen->userLv = data["userLv"].stringValue();
        screen->userNextLv = data["userNextLv"].stringValue();
        screen->percentage = data["percentage"].doubleValue();
        return screen;
    });
    ScreenRouter::registerScreen("treasure", [](const kit::Value& data) {
        auto screen = std::make_shared<MyTreasureViewController>();
        screen->totalTreasure = data["totalTreasure"].stringValue();
        return screen;
    });
    registerMallScreens();
    ScreenRouter::registerScreen("creditMall", [](const kit::Value&) {
        // The address is asked for on each opening, not once at registration.
        return CreditWebViewController::initWithUrl(DuibaRequest::returnDuibaUrl());
    });
    // The second function names its return type, turning the SignInView pointer into the
    // SignInCard pointer the hook hands out.
    AwardHook::install(
        [](const std::shared_ptr<kit::View>& view, const kit::Value& reply,
           std::weak_ptr<GetAchivementViewDelegate> delegate) {
            // Without a view to measure, the pop-up starts from an empty rect. Its delegate is set
            // before showInView, so it is in place once the pop-up shows.
            auto popup = std::make_shared<GetAchivementView>(view ? view->bounds() : kit::Rect{});
            popup->delegate = std::move(delegate);
            popup->showInView(view, reply);
        },
        [](const kit::Rect& frame) -> std::shared_ptr<SignInCard> { return std::make_shared<SignInView>(frame); });
}

}  // namespace client
