/*
 * Shows a share panel and passes its content to ShareObject. The constructor builds the whole card
 * hidden; showShareImage or showShareUrl then stores the content, sets the heading and puts the
 * panel on the key window. A button's tag tells share which scene to use, and the panel closes
 * shortly afterwards. Showing and closing call shared_from_this, so the panel must be owned by a
 * shared pointer before either is used.
 */
#include "src/session/ShareView.h"

#include "kit/foundation/Dispatch.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Window.h"
#include "src/session/ShareObject.h"

namespace client {

namespace {

constexpr double kCardWidth = 255;
constexpr double kCardHeight = 162;
constexpr double kButtonSide = 45;
constexpr double kButtonY = 71;
constexpr double kCaptionWidth = 60;
// Tags 100 and 101 stand for the chat and the moments; share subtracts the base to get the 0 or 1
// that ShareObject expects.
constexpr int kSceneTagBase = 100;
constexpr double kFade = 0.3;
constexpr double kCloseAfterShare = 0.5;

kit::Rect windowBounds() {
    auto window = kit::Window::keyWindow();
    return window ? window->bounds() : kit::Rect{};
}

}  // namespace

ShareView::ShareView() : kit::View(windowBounds()) {
    backgroundColor = kit::Color::clear();
    hidden = true;

    // Without a key window these bounds are empty and the card would be centred on the origin. In
    // a window of 375 by 667 it sits at 60, 252.5.
    const kit::Rect b = bounds();
    card_ = std::make_shared<kit::View>(
        kit::Rect{(b.width - kCardWidth) / 2, (b.height - kCardHeight) / 2, kCardWidth, kCardHeight});
    card_->backgroundColor = kit::Color::white();
    card_->layer().cornerRadius = 8;
    addSubview(card_);

    titleLabel_ = std::make_shared<kit::Label>(kit::Rect{0, 32, kCardWidth, 15});
    titleLabel_->textAlignment = kit::TextAlignment::Center;
    card_->addSubview(titleLabel_);

    // The buttons are placed evenly: 50 points lie left of the first, and the second ends at 160 +
    // 45 = 205, which leaves 50 of the card's 255.
    addShareButton(50, kSceneTagBase, "co_share_wechat_normal", "微信好友");
    addShareButton(160, kSceneTagBase + 1, "co_share_friends_normal", "朋友圈");

    // Taps beside the buttons close the panel; the buttons take their own.
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    // No shared pointer to the panel exists yet inside its constructor, so this is captured
    // directly. The panel also owns the recognizer, and a strong capture would keep it alive for
    // good.
    tap->addTarget(this, [this](kit::GestureRecognizer&) { dismiss(); });
    addGestureRecognizer(tap);
}

void ShareView::addShareButton(double x, int tag, const std::string& image, const std::string& caption) {
    auto button = std::make_shared<kit::Button>(kit::Rect{x, kButtonY, kButtonSide, kButtonSide});
    button->setBackgroundImage(kit::Image::named(image));
    button->tag = tag;
    button->addTarget(this, kit::ControlEvent::TouchUpInside, [this](kit::Control& sender) {
        share(static_cast<kit::Button&>(sender));
    });
    card_->addSubview(button);

    auto label = std::make_shared<kit::Label>(
        kit::Rect{x + (kButtonSide - kCaptionWidth) / 2, 126, kCaptionWidth, 13});
    label->setText(caption);
    label->textColor = kit::Color::black();
    label->font = kit::Font::system(13);
    label->textAlignment = kit::TextAlignment::Center;
    card_->addSubview(label);
}

void ShareView::setHeading(const std::string& text, std::size_t redFrom, std::size_t redLength) {
    kit::AttributedString heading(text);
    kit::TextAttributes red;
    red.color = kit::Color::red();
    heading.addAttributes({redFrom, redLength}, red);
    titleLabel_->setAttributedText(std::move(heading));
}

void ShareView::showShareImage(const kit::ImagePtr& image) {
    shareImage = image;
    // The range counts characters from 0 and colours "本页面截屏" red; a changed text needs a new
    // range. In the link heading below, 1 and 2 cover "链接".
    setHeading("将本页面截屏分享到:", 1, 5);
    show();
}

void ShareView::showShareUrl(const std::string& url, const std::string& title, const std::string& description,
                             const kit::ImagePtr& thumbnail) {
    shareUrl = url;
    shareTitle = title;
    shareDescription = description;
    thumImage = thumbnail;
    setHeading("将链接分享到:", 1, 2);
    show();
}

void ShareView::show() {
    // From here the window holds the panel, so the caller need not keep it.
    if (auto window = kit::Window::keyWindow()) window->addSubview(shared_from_this());
    hidden = false;
    auto self = shared_from_this();
    // Only the background fades in, from the clear colour set in the constructor; the card appears
    // at once.
    kit::View::animate(kFade, [self] { self->backgroundColor = kit::Color::black().withAlpha(0.3); });
}

void ShareView::share(const kit::Button& sender) {
    const int scene = sender.tag - kSceneTagBase;
    // A picture takes precedence over a link. With neither set nothing is sent, but the panel
    // still closes.
    if (shareImage) {
        ShareObject::WXShareWithImage(shareImage, scene);
    } else if (!shareUrl.empty()) {
        ShareObject::WXShareWithUrl(shareUrl, shareTitle, shareDescription, thumImage, scene);
    }
    auto self = std::static_pointer_cast<ShareView>(shared_from_this());
    // The captured pointer keeps the panel alive through the delay, even if a tap has already
    // removed it from the window.
    kit::dispatch::after(kCloseAfterShare, [self] { self->dismiss(); });
}

void ShareView::dismiss() {
    auto self = shared_from_this();
    // The panel leaves the window only after the fade has ended. Its alpha stays at 0 and show
    // does not restore it, so a closed panel cannot be used for another share.
    kit::View::animate(kFade, [self] { self->alpha = 0; }, [self](bool) { self->removeFromSuperview(); });
}

}  // namespace client
