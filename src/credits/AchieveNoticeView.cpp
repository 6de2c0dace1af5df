/*
 * Lays out the award pop-up once in its constructor, then fills and opens it through
 * showWithTitle. The dimming colour belongs to the view itself, while the card and the banner sit
 * in backView, so one transform or alpha moves both together. The background tap and the cancel
 * button lead to dismiss, the other button to certainAction. Both check closing_, which dismiss
 * sets and nothing here clears, so one object serves for one closing.
 */
#include "src/credits/AchieveNoticeView.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Image.h"

namespace client {

namespace {

const kit::Color kButtonBackground = kit::Color::rgb(250, 250, 250);
const kit::Color kHairline = kit::Color::rgb(230, 230, 230);

std::shared_ptr<kit::Label> cardLabel(const kit::Rect& frame) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(15);
    label->textAlignment = kit::TextAlignment::Center;
    label->textColor = kit::Color::black();
    return label;
}

std::shared_ptr<kit::Button> cardButton(const kit::Rect& frame, kit::Color titleColor) {
    auto button = std::make_shared<kit::Button>(frame);
    button->backgroundColor = kButtonBackground;
    button->setTitleColor(titleColor);
    button->titleLabel()->font = kit::Font::system(15);
    return button;
}

std::shared_ptr<kit::View> hairline(const kit::Rect& frame) {
    auto line = std::make_shared<kit::View>(frame);
    line->backgroundColor = kHairline;
    return line;
}

}  // namespace

AchieveNoticeView::AchieveNoticeView(const kit::Rect& frame) : kit::View(frame) {
    backgroundColor = kit::Color::clear();
    addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([this](kit::GestureRecognizer&) { dismiss(); }));
    mainLayout();
}

void AchieveNoticeView::mainLayout() {
    const kit::Rect b = bounds();
    backView = std::make_shared<kit::View>(b);
    addSubview(backView);

    mainView = std::make_shared<kit::View>(kit::Rect{0, 0, kCardWidth, kCardHeight});
    mainView->setCenter({b.midX(), b.midY()});
    mainView->backgroundColor = kit::Color::white();
    mainView->layer().cornerRadius = 5;
    // Clipping makes the square buttons follow the card's rounded corners. It is also why the
    // banner is a child of backView: inside the card, its upper half would be cut off.
    mainView->setClipsToBounds(true);
    mainView->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([this](kit::GestureRecognizer&) { tapMain(); }));
    backView->addSubview(mainView);

    // Over the card's upper edge; it takes no touches, so a tap on it lands
    // on the card below or on the dimmed area.
    bannerView = std::make_shared<kit::ImageView>(kit::Rect{0, 0, 302.5, 198.5});
    bannerView->image = kit::Image::named("us_alert_banner", {302.5, 198.5});
    // The banner's middle lies on the card's top edge. In a view 600 high the card starts at 200,
    // so the banner runs from 100.75 to 299.25. Its x comes from the screen and the card's from
    // the view's bounds, so they line up when the view spans the screen.
    bannerView->setCenter({kit::Screen::main().width / 2, mainView->frame().y});
    bannerView->userInteractionEnabled = false;
    backView->addSubview(bannerView);

    titleLabel = cardLabel({0, 30, kCardWidth, 30});
    mainView->addSubview(titleLabel);
    awardImage = std::make_shared<kit::ImageView>(kit::Rect{0, 0, 35, 35});
    // 140 is half the card's width, which is also where the two buttons meet.
    awardImage->setCenter({140, 90});
    mainView->addSubview(awardImage);
    awardnameLabel = cardLabel({0, 115, kCardWidth, 20});
    mainView->addSubview(awardnameLabel);

    cancelBtn = cardButton({0, 150, 140, 50}, kit::Color::rgb(85, 85, 85));
    cancelBtn->setTitle("暂不领取");
    cancelBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { dismiss(); });
    mainView->addSubview(cancelBtn);
    certainBtn = cardButton({140, 150, 140, 50}, kit::Color::rgb(255, 205, 52));
    certainBtn->setTitle("领取奖励");
    certainBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { certainAction(); });
    mainView->addSubview(certainBtn);

    // Added after the buttons so that the lines are drawn over their backgrounds. The upright one
    // leaves 10 free above and below within the 50 high button strip.
    mainView->addSubview(hairline({0, 150, kCardWidth, 0.5}));
    mainView->addSubview(hairline({140, 160, 0.5, 30}));
}

// Needs a view owned by a shared_ptr, because it hands itself out as a subview. With a null parent
// it is not attached here, but the texts are set and the opening still runs.
void AchieveNoticeView::showWithTitle(const std::string& title, const std::string& message,
                                      const std::string& cancelTitle, const std::string& certainTitle,
                                      const std::string& icon, const std::shared_ptr<kit::View>& view) {
    titleLabel->setText(title);
    awardnameLabel->setText(message);
    kit::ImageLoader::shared().setImage(awardImage, icon);
    cancelBtn->setTitle(cancelTitle);
    certainBtn->setTitle(certainTitle);
    if (view) view->addSubview(shared_from_this());
    show();
}

void AchieveNoticeView::show() {
    // Starts almost at zero size rather than at zero, which keeps the transform invertible.
    backView->setTransform(kit::AffineTransform::scale(0.0001, 0.0001));
    // Held weakly, so a pending opening does not keep a discarded pop-up alive.
    std::weak_ptr<kit::View> weak = weak_from_this();
    kit::View::animateSpring(kOpenSeconds, 0, 0.7, 0, kit::AnimationOption::CurveEaseIn, [weak] {
        auto self = std::static_pointer_cast<AchieveNoticeView>(weak.lock());
        if (!self) return;
        self->backView->setTransform(kit::AffineTransform::identity());
        self->backgroundColor = kit::Color::black().withAlpha(0.5);
    });
}

void AchieveNoticeView::dismiss() {
    if (closing_) return;
    closing_ = true;
    // A dismissal may come while the card is still springing in; full size is restored so that
    // only the fade is seen.
    backView->setTransform(kit::AffineTransform::identity());
    // The strong reference keeps the view alive until the completion has run, even if its owners
    // let go during the fade.
    auto self = std::static_pointer_cast<AchieveNoticeView>(shared_from_this());
    kit::View::animate(
        kCloseSeconds,
        [self] {
            self->backgroundColor = kit::Color::clear();
            self->backView->alpha = 0;
        },
        [self](bool) {
            auto told = self->delegate.lock();
            // The delegate is told before the view leaves its parent. A view that something else
            // has already hidden is removed without a report.
            if (!self->hidden && told) told->dismissView(self.get());
            self->hidden = true;
            self->removeFromSuperview();
        });
}

void AchieveNoticeView::certainAction() {
    if (closing_) return;
    // This does not start the closing; closing_ stays false until dismiss is called, so another
    // tap before that is reported again.
    if (auto told = delegate.lock()) told->clickCertainBtnInView(this);
}

}  // namespace client
