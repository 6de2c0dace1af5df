/*
 * Builds a plain picture screen with one button, whose tap runs back() and swaps this screen for
 * the one in `popController`, without using the navigation stack.
 */
#include "src/news/NewsDetailController.h"

#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "src/ui/WeakSelf.h"

namespace client {

void NewsDetailController::viewWillAppear(bool animated) {
    NewsCommonController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, true);
}

// Built here alone: the base screens' own set-up does not run.
void NewsDetailController::viewDidLoad() {
    const auto& root = view();
    imageView = std::make_shared<kit::ImageView>(kit::Rect{0, 0, 375, 500});
    imageView->image = kit::Image::named("Lg_guide_bg.jpg", {375, 500});
    root->addSubview(imageView);
    root->backgroundColor = kit::Color::rgb(0, 255, 255);
    auto back = std::make_shared<kit::Button>(kit::Rect{15, 20, 40, 40});
    back->setBackgroundImage(kit::Image::named("us_store_plus_normal", {40, 40}));
    // The view holds the button and the button holds this block, so a strong pointer here would
    // keep the screen alive through its own view.
    auto weak = weakSelf<NewsDetailController>(this);
    back->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->back();
    });
    root->addSubview(back);
}

// If the opener is already gone, lock() gives null and gotoViewController returns without changing
// anything.
void NewsDetailController::back() { gotoViewController(popController.lock(), 2); }

}  // namespace client
