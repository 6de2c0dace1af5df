/*
 * Lays the guide's pictures side by side in a paging scroll view, with the page dots and two
 * buttons fixed above it. Scrolling drives the rest: each callback works out the page from the
 * offset, moves the dots and fades the buttons. Both buttons end in tap, which swaps the window's
 * root controller through the app delegate.
 */
#include "src/app/GuideViewController.h"

#include <array>
#include <cmath>

#include "kit/foundation/Screen.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "src/app/AppDelegate.h"
#include "src/app/BaseTabBarController.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

// One picture for each page, in paging order; the array's size is tied to kPageCount, and
// viewDidLoad indexes it up to that count.
constexpr std::array<const char*, GuideViewController::kPageCount> kPages{
    "Lg_guide_image_1.png", "Lg_guide_image_2.jpg", "Lg_guide_image_3.jpg", "Lg_guide_image_4.jpg"};

}  // namespace

void GuideViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::Default, false);
    const double w = kit::Screen::main().width;
    const double h = kit::Screen::main().height;
    const auto& root = view();

    scrollView_ = std::make_shared<kit::ScrollView>(root->bounds());
    // One screen width per page: at a width of 375 the content is 1500 wide and the pages start at
    // 0, 375, 750 and 1125.
    scrollView_->setContentSize({kPageCount * w, h});
    scrollView_->pagingEnabled = true;
    scrollView_->backgroundColor = kit::Color::white();
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->setDelegate(weakSelf<GuideViewController>(this));
    root->addSubview(scrollView_);
    for (int i = 0; i < kPageCount; ++i) {
        auto page = std::make_shared<kit::ImageView>(kit::Rect{i * w, 0, w, h});
        page->image = kit::Image::named(kPages[std::size_t(i)]);
        scrollView_->addSubview(page);
    }

    pageControl_ = std::make_shared<kit::PageControl>(kit::Rect{0, h - 35, w, 30});
    pageControl_->setNumberOfPages(kPageCount);
    pageControl_->setCurrentPage(0);
    pageControl_->currentPageIndicatorTintColor = kit::Color::rgb(255, 200, 0);
    pageControl_->pageIndicatorTintColor = kit::Color::rgb(245, 245, 245);
    root->addSubview(pageControl_);

    auto weak = weakSelf<GuideViewController>(this);
    // The buttons belong to this controller and keep this closure, so a strong reference in it
    // would be a cycle that keeps the guide alive.
    auto onTap = [weak] {
        if (auto self = weak.lock()) self->tap();
    };
    skipBtn_ = std::make_shared<kit::Button>(kit::Button::Type::System);
    skipBtn_->setFrame({w - 84, 32, 80, 40});
    skipBtn_->setTitle("跳过");
    skipBtn_->tintColor = kit::Color::hex(0x333333);
    skipBtn_->addTarget(this, kit::ControlEvent::TouchUpInside, onTap);
    root->addSubview(skipBtn_);

    enterBtn_ = std::make_shared<kit::Button>(kit::Button::Type::System);
    enterBtn_->setFrame({w / 2 - 80, h - 100, 160, 50.5});
    enterBtn_->setBackgroundImage(kit::Image::named("Lg_guide_image_intoBtn"));
    // Starts invisible; scrollViewDidScroll fades it in on the last page.
    enterBtn_->alpha = 0;
    enterBtn_->addTarget(this, kit::ControlEvent::TouchUpInside, onTap);
    root->addSubview(enterBtn_);
}

void GuideViewController::tap() {
    // Does nothing when there is no delegate or it has no tab bar yet.
    if (auto app = AppDelegate::shared(); app && app->tabBar) app->restoreRootViewController(app->tabBar);
}

void GuideViewController::scrollViewDidScroll(kit::ScrollView& scroll) {
    const double width = scroll.bounds().width;
    // The page formula divides by the width, so a view that has no size yet is left alone.
    if (width <= 0) return;
    // The page changes at the halfway point. With a width of 375, offset 180 gives floor(-0.02) +
    // 1 = 0 and offset 200 gives floor(0.03) + 1 = 1.
    const int page = int(std::floor((scroll.contentOffset().x - width / 2) / width)) + 1;
    pageControl_->setCurrentPage(page);
    // The animation blocks capture these copies, so they hold the buttons themselves and not the
    // controller.
    auto skip = skipBtn_;
    auto enter = enterBtn_;
    // Nothing raises this alpha again, so the skip button stays gone even after paging back to the
    // first picture.
    if (page == 1) kit::View::animate(0.5, [skip] { skip->alpha = 0; });
    // Page 2 is the only neighbour of the last page, so fading out here covers the way back from
    // page 3.
    if (page == kPageCount - 2) kit::View::animate(0.4, [enter] { enter->alpha = 0; });
    if (page == kPageCount - 1) kit::View::animate(0.4, [enter] { enter->alpha = 1; });
}

}  // namespace client
