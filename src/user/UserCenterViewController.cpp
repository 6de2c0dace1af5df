/*
 * Keeps the navigation bar at full alpha and puts a button at its right end.
 */
#include "src/user/UserCenterViewController.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "src/ui/WeakSelf.h"

namespace client {

// Without a navigation controller this does nothing.
void UserCenterViewController::makeBarOpaque() {
    if (auto nav = navigationController()) nav->navigationBar()->alpha = 1;
}

void UserCenterViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    makeBarOpaque();
    auto done = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    done->setFrame({0, 0, 35, 44});
    done->setTitle("完成");
    done->setTitleColor(kit::Color::white());
    done->titleLabel()->font = kit::Font::system(17);
    // The controller's navigation item holds the button and its closure, so a strong pointer would
    // keep the controller alive.
    auto weak = weakSelf<UserCenterViewController>(this);
    done->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->finish();
    });
    navigationItem().setRightBarButtonItem(kit::BarButtonItem::withCustomView(done));
}

void UserCenterViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Set again at each appearance, as another screen may have changed the shared bar meanwhile.
    makeBarOpaque();
}

}  // namespace client
