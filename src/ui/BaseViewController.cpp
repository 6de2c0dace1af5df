/*
 * Builds the frame shared by feature screens when the view loads: a strip across the top with the
 * title and the back area, plus a tap recognizer on the root view. Both recognizers reach the
 * screen through a weak handle and end in back() or keyboardHide(), which subclasses can override.
 * The title's text is stored apart from its label, so it can be set before or after loading. The
 * platform bar is hidden again at each appearance step.
 */
#include "src/ui/BaseViewController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/NavigationController.h"
#include "src/ui/WeakSelf.h"

namespace client {

void BaseViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    hidePlatformBar();
    const auto& root = view();
    const double screenWidth = kit::Screen::main().width;

    navigationView = std::make_shared<kit::View>(kit::Rect(0, 0, screenWidth, kNavigationHeight));
    navigationView->backgroundColor = kit::Color::rgb(4, 19, 27);
    root->addSubview(navigationView);
    root->bringSubviewToFront(navigationView);

    back_Btn = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    back_Btn->setFrame({0, 0, 100, kNavigationHeight});
    naviBackImageView = std::make_shared<kit::ImageView>(kit::Rect(13, 34, 18, 16));
    naviBackImageView->image = kit::Image::named("co_navigationbar_back", {18, 16});

    // The arrow lies inside the back area, so a tap anywhere in it goes back.
    auto weak = weakSelf<BaseViewController>(this);
    auto backTap = std::make_shared<kit::TapGestureRecognizer>();
    backTap->addTarget(this, [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->back();
    });
    back_Btn->addGestureRecognizer(backTap);
    naviBackImageView->userInteractionEnabled = true;

    // At a screen width of 320 this spans x 60 to 260, and y 20 to 64, the strip's lower edge.
    titleLabel_ = std::make_shared<kit::Label>(kit::Rect(screenWidth / 2 - 100, 42 - 22, 200, 44));
    titleLabel_->font = kit::Font::boldSystem(16);
    titleLabel_->textColor = kit::Color::white();
    titleLabel_->textAlignment = kit::TextAlignment::Center;
    titleLabel_->setText(titleText_);

    navigationView->addSubview(titleLabel_);
    back_Btn->addSubview(naviBackImageView);
    // Added after the title, the back area lies above it and gets the touches where they overlap,
    // at width 320 between x 60 and 100.
    navigationView->addSubview(back_Btn);

    // Taps still reach buttons, cells and fields under it.
    auto hideTap = std::make_shared<kit::TapGestureRecognizer>();
    hideTap->cancelsTouchesInView = false;
    hideTap->addTarget(this, [weak](kit::GestureRecognizer& g) {
        if (auto self = weak.lock()) self->keyboardHide(g);
    });
    root->addGestureRecognizer(hideTap);
    root->backgroundColor = kit::Color::rgb(245, 245, 245);
}

void BaseViewController::viewWillAppear(bool animated) {
    kit::ViewController::viewWillAppear(animated);
    hidePlatformBar();
}

void BaseViewController::viewDidAppear(bool animated) {
    kit::ViewController::viewDidAppear(animated);
    hidePlatformBar();
}

void BaseViewController::viewWillDisappear(bool animated) {
    kit::ViewController::viewWillDisappear(animated);
    hidePlatformBar();
}

void BaseViewController::viewDidDisappear(bool animated) {
    kit::ViewController::viewDidDisappear(animated);
    hidePlatformBar();
}

void BaseViewController::back() {
    // Without a navigation controller nothing happens, so a screen shown some other way has to
    // override this to leave.
    if (auto nav = navigationController()) nav->popViewController(true);
}

void BaseViewController::keyboardHide(kit::GestureRecognizer&) {
    if (isViewLoaded()) view()->endEditing(true);
}

void BaseViewController::setTitle(std::string title) {
    titleText_ = std::move(title);
    // The label is missing until viewDidLoad, which then reads the stored text.
    if (titleLabel_) titleLabel_->setText(titleText_);
}

void BaseViewController::hidePlatformBar() {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
}

}  // namespace client
