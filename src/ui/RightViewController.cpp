/*
 * Adds a done button at the top right of the screen's navigation view and routes its tap to the
 * virtual finish, which subclasses override.
 */
#include "src/ui/RightViewController.h"

#include "kit/foundation/Screen.h"
#include "src/ui/WeakSelf.h"

namespace client {

void RightViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto done = std::make_shared<kit::Button>(kit::Button::Type::System);
    done->setFrame({kit::Screen::main().width - 53, 20, 53, 44});
    done->setTitle("完成");
    done->setTitleColor(kit::Color::white());
    done->titleLabel()->font = kit::Font::system(14);
    // The action holds the screen weakly, so the button does not keep it alive.
    auto weak = weakSelf<RightViewController>(this);
    done->addTarget(this, kit::ControlEvent::TouchUpInside, [weak](kit::Control& sender) {
        if (auto self = weak.lock()) self->finish(static_cast<kit::Button&>(sender));
    });
    navigationView->addSubview(done);
}

void RightViewController::finish(kit::Button&) {}

}  // namespace client
