/*
 * Picks one of three splash screens when the view loads, from stored advert times and page
 * address, and arms a delayed end for it. The skip button, the delayed end and the close button
 * all finish in removeAdImageView(), which isClicked_ blocks while the user reads a page opened
 * from the advert. advertisementStatus_ also decides what setAdvertiment() does with an image
 * address that comes later. setIsFirstIn() has to be called before the view loads, since the flag
 * is read only there.
 */
#include "src/app/AdvertisementViewController.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "src/app/AppDelegate.h"
#include "src/app/BaseTabBarController.h"
#include "src/session/CommonConfig.h"
#include "src/session/TimeRecordFile.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

const char* const kTimeFormat = "yyyy-MM-dd HH:mm:ss";

// No value for empty text. viewDidLoad() takes a missing start as no advert, and a missing end as
// an advert that is over.
std::optional<double> parseTime(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return kit::DateFormat::parse(text, kTimeFormat);
}

}  // namespace

AdvertisementViewController::~AdvertisementViewController() {
    timer_.invalidate();
    if (imageView_) imageView_->removeFromSuperview();
}

void AdvertisementViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    goWebHtml_ = false;
    isClicked_ = false;
    if (navigationView) navigationView->removeFromSuperview();
    advertisementStatus_ = LaunchImage;
    view()->backgroundColor = kit::Color::white();

    const auto& screen = kit::Screen::main();
    imageView_ = std::make_shared<kit::ImageView>(kit::Rect{0, 0, screen.width, screen.height});
    view()->addSubview(imageView_);

    const auto start = parseTime(CommonConfig::getAdStartTime());
    adUrl_ = CommonConfig::getAdHtml();
    const double now = kit::Clock::now();

    // The start must have passed for either advert screen; the end then chooses between the page
    // and the image.
    if (!isFirstIn_ && !adUrl_.empty() && start && *start < now) {
        imageView_->setFrame({0, 0, screen.width, screen.height - kAdvertBand});
        const auto end = parseTime(CommonConfig::getAdEndTime());
        if (end && *end > now) {
            advertisementStatus_ = AdvertPage;
            showAdvertPage();
        } else {
            // The image view stays empty, shortened by the band, until setAdvertiment() brings an
            // address.
            advertisementStatus_ = AdvertOver;
        }
        endAfter(kAdvertSeconds);
    } else {
        // A screen 568 high takes the first picture, one 480 high the second.
        imageView_->image = kit::Image::named(screen.height > 500 ? "750x1334" : "640x960");
        endAfter(kLaunchImageSeconds);
    }
}

void AdvertisementViewController::showAdvertPage() {
    const auto& screen = kit::Screen::main();
    webView_ = std::make_shared<kit::WebView>(kit::Rect{0, 0, screen.width, screen.height});
    webView_->setDelegate(weakSelf<AdvertisementViewController>(this));
    webView_->scrollView()->bounces = false;
    webView_->loadRequest(kit::URLRequest(adUrl_));
    view()->addSubview(webView_);
    buildSkipButton();
    // Only taken off the screen: imageView_ still holds it, so removeAdImageView() later fades a
    // view nobody sees.
    imageView_->removeFromSuperview();
}

void AdvertisementViewController::buildSkipButton() {
    const double width = kit::Screen::main().width;
    skipBtn_ = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    skipBtn_->setFrame({width - 93, 30, 74, 27});
    skipBtn_->setImage(kit::Image::named("lg_countdown_normal"), kit::ControlState::Normal);
    skipBtn_->setImage(kit::Image::named("lg_countdown_clicked"), kit::ControlState::Highlighted);
    // Weak, because the controller owns the button and the timer: a strong capture in their
    // handlers could keep it alive through its own members.
    auto weak = weakSelf<AdvertisementViewController>(this);
    skipBtn_->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->removeAdImageView();
    });
    view()->addSubview(skipBtn_);

    countDown_ = std::make_shared<kit::Label>(kit::Rect{5, 0, 20, 27});
    countDown_->textColor = kit::Color::white();
    countDown_->font = kit::Font::system(13);
    countDown_->textAlignment = kit::TextAlignment::Center;
    countDown_->setText("5");
    skipBtn_->addSubview(countDown_);

    timer_ = kit::Timer::scheduled(1, true, [weak] {
        if (auto self = weak.lock()) self->timeGo();
    });
    // Counts once right away, so the 5 turns to 4 at the start and the ticks after 1, 2, 3 and 4
    // seconds show 3, 2, 1 and 0, in step with kAdvertSeconds.
    timeGo();
}

void AdvertisementViewController::endAfter(double seconds) {
    // The delayed end keeps the screen alive until it has run, so it still
    // hands the window back when the screen has already left it.
    auto self = std::static_pointer_cast<AdvertisementViewController>(shared_from_this());
    kit::dispatch::after(seconds, [self] { self->removeAdImageView(); });
}

// The label's text is itself the counter: each tick reads the number back and writes one less. At
// 0 the next tick stops the timer; ending the screen is left to endAfter().
void AdvertisementViewController::timeGo() {
    if (!countDown_) return;
    const int left = kit::Value(countDown_->text()).intValue();
    if (left <= 0) {
        timer_.invalidate();
        return;
    }
    countDown_->setText(std::to_string(left - 1));
}

void AdvertisementViewController::setAdvertiment(const std::string& address) {
    kit::log::printf("advert image: %s", address.c_str());
    // The launch image is never replaced, and its address is not fetched ahead either.
    if (advertisementStatus_ == LaunchImage) return;
    auto& loader = kit::ImageLoader::shared();
    if (advertisementStatus_ == AdvertOver && !address.empty()) {
        if (imageView_) loader.setImage(imageView_, address);
        return;
    }
    // At hand for a later launch that shows it.
    if (!loader.isOnDisk(address)) loader.prefetch(address);
}

bool AdvertisementViewController::shouldStartLoad(kit::WebView&, const kit::URLRequest& request,
                                                  kit::WebNavigationType) {
    kit::log::printf("advert page %s, loading %s", adUrl_.c_str(), request.url.c_str());
    return true;
}

void AdvertisementViewController::didFinishLoad(kit::WebView& web) {
    kit::log::printf("advert loaded %s", web.url().c_str());
    // goWebHtml_ is still false at the first finished load, so a redirect of the advert page
    // itself does not count as a click. A later load at another address does, and isClicked_ then
    // keeps further loads from adding a second close button.
    if (web.url() != adUrl_ && goWebHtml_ && !isClicked_) {
        isClicked_ = true;
        const double width = kit::Screen::main().width;
        closeBtn_ = std::make_shared<kit::Button>(kit::Button::Type::Custom);
        closeBtn_->setFrame({width - 43, 30, 30, 30});
        closeBtn_->setImage(kit::Image::named("co_close_gray"), kit::ControlState::Normal);
        auto weak = weakSelf<AdvertisementViewController>(this);
        closeBtn_->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
            if (auto self = weak.lock()) self->closeAd();
        });
        view()->addSubview(closeBtn_);
        // The countdown label sits inside the skip button and goes with it, so its timer has no
        // more to do.
        if (skipBtn_) skipBtn_->removeFromSuperview();
        timer_.invalidate();
    }
    goWebHtml_ = true;
}

void AdvertisementViewController::closeAd() {
    // Cleared first, since removeAdImageView() returns at once while it is set.
    isClicked_ = false;
    removeAdImageView();
}

// Can run twice, as skipping does not cancel the delayed end. When that end finds isClicked_ set
// it does nothing and is not armed again, which leaves closeAd() to finish the screen.
void AdvertisementViewController::removeAdImageView() {
    if (isClicked_) return;
    if (auto image = imageView_) {
        auto weak = weakSelf<AdvertisementViewController>(this);
        kit::View::animate(
            0.3, [image] { image->alpha = 0; },
            [weak, image](bool) {
                image->removeFromSuperview();
                // Compared with the faded image, so that a different view put in imageView_
                // meanwhile is kept.
                if (auto self = weak.lock(); self && self->imageView_ == image) self->imageView_.reset();
            });
    }
    TimeRecordFile::showGuide();
    if (auto app = AppDelegate::shared(); app && app->tabBar) app->restoreRootViewController(app->tabBar);
}

}  // namespace client
