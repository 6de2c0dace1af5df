// The community home's daily sign-in bar: above the hot topics for a
// signed-in user whose day is still due, gone once it is done.  The sign-in
// itself, its toast, the award pop-up and the card are the shared flow's.

#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/Toast.h"
#include "src/forum/HotViewController.h"
#include "src/net/CommonUtils.h"
#include "src/session/LoginGate.h"

namespace client {

namespace {

// Used for both the fade-in and the slide-out.
constexpr double kSignBarSeconds = 0.25;
constexpr double kSignedToastSeconds = 3;
constexpr double kSignedToastAboveBottom = 55;

}  // namespace

// Any status but 0 removes the bar. A 0 shows it only while discussView's page is 1 and checkLogin
// returns false; otherwise a bar already there stays untouched.
void HotViewController::refreshUI(std::int64_t signInStatus) {
    if (signInStatus != 0) {
        if (signView) signView->removeFromSuperview();
        signView = nullptr;
    } else if (discussView->page == 1 && !CommonUtils::checkLogin()) {
        auto bar = signBar();
        bar->alpha = 0;
        kit::View::animate(kSignBarSeconds, [bar] { bar->alpha = 1; });
    }
    // Comes last, because the strip's place depends on whether signView is set by now.
    refreshTagCollectUI(*topicCollect, *discussView->discussTable, postHeaderView);
}

// Builds the bar once and returns the same one until refreshUI clears signView.
std::shared_ptr<kit::View> HotViewController::signBar() {
    if (signView) return signView;
    const double w = kit::Screen::main().width;
    signView = std::make_shared<kit::View>(kit::Rect{0, 10, w, 35});
    signView->backgroundColor = kit::Color::white();
    signView->layer().borderWidth = 0.5;
    signView->layer().borderColor = kit::Color::rgb(230, 230, 230);
    // At a width of 375 the label spans 13 to 312 and the button 317 to 362, leaving 13 free on
    // the right.
    auto label = std::make_shared<kit::Label>(kit::Rect{13, 0, w - 76, 35});
    label->font = kit::Font::system(12);
    label->textColor = kit::Color::rgb(102, 102, 102);
    label->setText("连续签到可获得更多经验哦！");
    signView->addSubview(label);
    auto button = std::make_shared<kit::Button>(kit::Rect{w - 58, 7.5, 45, 20});
    // The system orange.
    const kit::Color orange{1, 0.5, 0, 1};
    button->setTitle("签到");
    button->setTitleColor(orange);
    button->titleLabel()->font = kit::Font::system(12);
    button->layer().cornerRadius = 4;
    button->layer().borderWidth = 0.5;
    button->layer().borderColor = orange;
    std::weak_ptr<HotViewController> weak = self();
    // Weak, because the controller owns the bar and through it this handler; a strong pointer
    // would make a cycle that keeps both alive.
    button->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->sign();
    });
    signView->addSubview(button);
    postHeaderView->addSubview(signView);
    postHeaderView->setFrame({0, 0, w, topicCollect->frame().maxY()});
    return signView;
}

void HotViewController::sign() {
    kit::Analytics::event("Forum_Registration_Click");
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    // Made on the first tap that passes the login check and kept for later ones.
    if (!signIn_) signIn_ = std::make_shared<DailySignIn>(std::static_pointer_cast<kit::ViewController>(self()));
    std::weak_ptr<HotViewController> weak = self();
    signIn_->start(
        [weak] {
            kit::Toast::show("您今天已经签到过啦", kSignedToastSeconds, kSignedToastAboveBottom);
            if (auto s = weak.lock()) s->HideSign_inView();
        },
        [weak] {
            if (auto s = weak.lock()) s->HideSign_inView();
        });
}

void HotViewController::HideSign_inView() {
    auto bar = signView;
    // The flag drops a second call while the bar is sliding, which would otherwise move it up by
    // 45 again.
    if (!bar || hidingSignBar_) return;
    hidingSignBar_ = true;
    const double w = kit::Screen::main().width;
    auto header = postHeaderView;
    std::weak_ptr<HotViewController> weak = self();
    kit::View::animate(
        kSignBarSeconds,
        [header, bar, w] {
            // The header's height without the bar: 10 above the strip plus its 155.
            header->setFrame({0, 0, w, 165});
            kit::Rect frame = bar->frame();
            // From y 10 to -35; the bar is 35 high, so it ends just above the header.
            frame.y -= 45;
            bar->setFrame(frame);
        },
        [weak](bool) {
            auto s = weak.lock();
            if (!s) return;
            s->hidingSignBar_ = false;
            // Only now is the bar taken out and signView cleared, which lets refreshUI move the
            // strip up from 55 to 10.
            s->refreshUI(1);
        });
}

}  // namespace client
