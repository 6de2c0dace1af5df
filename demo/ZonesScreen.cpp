/*
 * Hosts the board list below the navigation bar and turns its taps into page pushes. The list
 * reports back through the delegate set in viewDidLoad; a picked board or an open club leads to
 * the board page, a club not yet open to the cheer page. Without a navigation controller a tap
 * does nothing.
 */
#include "demo/ZonesScreen.h"

#include "kit/foundation/Screen.h"
#include "src/session/LoginGate.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

void ZonesScreen::registerTarget() {
    ScreenRouter::registerScreen(kTarget, [](const kit::Value&) { return std::make_shared<ZonesScreen>(); });
}

void ZonesScreen::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("专区");
    const kit::Screen& s = kit::Screen::main();
    plateView = PlateView::initWithFrame({0, kNavigationHeight, s.width, s.height - kNavigationHeight});
    plateView->delegate = weakSelf<ZonesScreen>(this);
    view()->addSubview(plateView);
}

void ZonesScreen::platePick(const PostTag& tag) {
    if (auto nav = navigationController()) {
        ScreenRouter::push(*nav, "carPlate", tag.tagName, kit::Value{{"tagID", tag.tagID}, {"platename", tag.tagName}});
    }
}

void ZonesScreen::didSelectedModel(const CarPlateModel& model, bool isOpen) {
    auto nav = navigationController();
    if (!nav) return;
    if (isOpen) {
        // Same page as a picked board, with the club's carSeriesID added.
        ScreenRouter::push(*nav, "carPlate", model.name,
                           kit::Value{{"tagID", model.tagID}, {"platename", model.name}, {"carSeriesID", model.carID}});
        return;
    }
    // A true result ends the tap here. Open clubs have already returned above, so only the cheer
    // page depends on this check.
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    ScreenRouter::push(*nav, "plateCheer", model.name,
                       kit::Value{{"carId", model.carID}, {"max", model.maxCheerNumber}, {"model", model.dataDic}});
}

}  // namespace client
