/*
 * Shows an earned award over the whole window and claims it at most once. The layer puts itself
 * into the window and makes the card, whose button and closing come back through the delegate
 * methods. The claim goes out apart from the closing, so its reply may arrive after the layer is
 * gone. Two flags, never reset, keep both steps single, so each award needs a new pop-up.
 */
#include "src/credits/GetAchivementView.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/Application.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Window.h"
#include "src/credits/AchieveNoticeView.h"
#include "src/net/GrowthRequest.h"
#include "src/session/CommunityFile.h"
#include "src/ui/KexToast.h"

namespace client {

GetAchivementView::GetAchivementView(const kit::Rect&)
    : kit::View(kit::Rect{0, 0, kit::Screen::main().width, kit::Screen::main().height}) {
    backgroundColor = kit::Color::clear();
    // The handler takes a plain pointer because the layer has no shared owner during construction.
    // A stored shared pointer would also make the layer keep itself alive.
    addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([this](kit::GestureRecognizer&) { dismiss(); }));
}

// The layer must be owned by a shared pointer before this call, as the window and the card are
// both handed one.
void GetAchivementView::showInView(const std::shared_ptr<kit::View>&, const kit::Value& data) {
    dataDic = data;
    const kit::Value& awards = data["awards"];
    auto window = kit::Application::shared().keyWindow();
    // Over the screens, under the toast of the reply that earned it.
    if (window) window->addContentView(shared_from_this());

    card_ = std::make_shared<AchieveNoticeView>(bounds());
    card_->delegate = std::dynamic_pointer_cast<AchieveNoticeViewDelegate>(shared_from_this());
    card_->tag = kCardTag;
    card_->showWithTitle(awards["achievementDesc"].stringValue(), awards["achievementTitle"].stringValue(),
                         "暂不领取", "领取奖励", awards["achievementIcon"].stringValue(), shared_from_this());
    CommunityFile::addAchievement();
}

// Closes the card first, then claims without waiting for it. Views other than an award card are
// ignored, and a card with another tag closes without a claim.
void GetAchivementView::clickCertainBtnInView(kit::View* view) {
    auto* card = dynamic_cast<AchieveNoticeView*>(view);
    if (!card) return;
    card->dismiss();
    if (card->tag == kCardTag) claim();
}

void GetAchivementView::dismissView(kit::View*) { dismiss(); }

// A tap, the escape gesture and the card's own closing can all lead here; the flag lets only the
// first through, so the delegate hears of it once.
void GetAchivementView::dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    // Held for the call: leaving the window drops the last other reference.
    auto self = shared_from_this();
    if (auto told = delegate.lock()) told->dismissView(this);
    removeFromSuperview();
}

void GetAchivementView::claim() {
    // One claim per pop-up, however quickly the button is tapped again.
    if (claimed_) return;
    claimed_ = true;
    const kit::Value& awards = dataDic["awards"];
    GrowthRequest::catchAchievementAwardWithAID(
        awards["achievementId"].integerValue(), awards["actionType"].integerValue(),
        // The pop-up may be gone by now: only the count and the toast change.
        [](kit::Value reply, kit::Value status) {
            // A refusal stops before the count is touched. As the claim flag stays set, this
            // pop-up does not try again.
            if (status.integerValue() != 1) {
                kit::ProgressHUD::showErrorWithStatus("领取失败");
                return;
            }
            CommunityFile::catchAchievement();
            // The prize is optional, so a successful claim without one updates the count and shows
            // no toast.
            if (reply.has("prizes")) {
                KexToast::showEarnedToast(reply["prizes"]["actionDesc"].stringValue());
            }
        },
        [](const kit::HttpError&) {});
}

}  // namespace client
