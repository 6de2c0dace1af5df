/*
 * Runs the daily sign-in as a chain of two requests and shows the result. start() asks for today's
 * state and, when the day is still open, goes on to sign_inRequest(), whose reply lands in
 * handleReply(). There the streak is stored in user defaults by user id, and the card appears
 * either at once or, when an award pop-up comes first, through dismissView() from the stored
 * streak. busy_ is set while a request is out, and the replies hold this object weakly, so they do
 * nothing once it is gone.
 */
#include "src/session/DailySignIn.h"

#include <utility>

#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Color.h"
#include "kit/ui/Toast.h"
#include "src/net/GrowthRequest.h"
#include "src/session/Users.h"
#include "src/ui/AwardHook.h"
#include "src/ui/KexToast.h"

namespace client {

namespace {

constexpr std::int64_t kSignInOp = 10;
constexpr double kSignInToastBottom = 55;
constexpr double kRewardSeconds = 2;
constexpr double kNoticeSeconds = 3;
constexpr std::int64_t kLastCell = 5;
constexpr double kSignInCardWidth = 300;
constexpr double kSignInCardHeight = 323;

std::string daysKey(const std::string& uid) { return uid + "_Exp"; }
std::string streakKey(const std::string& uid) { return uid + "_Index"; }

// User defaults hold no null: a day without a figure counts 0.
kit::Value figureOrZero(const kit::Value& value) { return value.isNull() ? kit::Value(0) : value; }

}  // namespace

DailySignIn::DailySignIn(std::weak_ptr<kit::ViewController> host) : host_(std::move(host)) {}

kit::Rect DailySignIn::cardFrame(double screenWidth, double screenHeight) {
    // 161.5 is half of the card's height, so the card's middle lies at half of the screen height
    // less 64. On a screen of 375 by 667 the frame starts at x 37.5 and y 140.
    return {screenWidth / 2 - kSignInCardWidth / 2, (screenHeight - 64) / 2 - 161.5, kSignInCardWidth,
            kSignInCardHeight};
}

kit::Value DailySignIn::storedDays(const std::string& uid) {
    auto& defaults = kit::UserDefaults::standard();
    return defaults.get(daysKey(uid));
}

std::int64_t DailySignIn::storedStreak(const std::string& uid) {
    return kit::UserDefaults::standard().get(streakKey(uid)).integerValue();
}

void DailySignIn::applyIndexRule(SignInCard& card, std::int64_t k) {
    if (k <= 0) return;
    // Cells count from 0: k = 3 lights cell 2 and passes 1 to the greying call, k = 1 passes -1
    // there, and k = 9 stays on cell 5.
    const std::int64_t today = k <= kLastCell ? k - 1 : kLastCell;
    card.setExpLabelDisableWithIndex(today - 1);
    card.setExpLabelhHighlightedWithIndex(today);
}

void DailySignIn::start(Step alreadySigned, Step signedIn) {
    if (busy_) return;
    busy_ = true;
    std::weak_ptr<DailySignIn> weak = weak_from_this();
    GrowthRequest::getUserSign_inStatesuccess(
        [weak, alreadySigned = std::move(alreadySigned), signedIn = std::move(signedIn)](kit::Value reply,
                                                                                        kit::Value) mutable {
            auto self = weak.lock();
            if (!self) return;
            // Cleared before going on, because sign_inRequest() returns at once while busy_ is
            // set.
            self->busy_ = false;
            if (reply.get("signInStatus").intValue() == 1) {
                if (alreadySigned) alreadySigned();
            } else {
                self->sign_inRequest(std::move(signedIn));
            }
        },
        [weak](const kit::HttpError&) {
            if (auto self = weak.lock()) self->busy_ = false;
        });
}

void DailySignIn::makeCard() {
    const kit::Screen& screen = kit::Screen::main();
    signinView_ = AwardHook::makeSignInCard(cardFrame(screen.width, screen.height));
    popup_ = signinView_ ? std::make_shared<PopupController>(signinView_) : nullptr;
    if (popup_) popup_->centresCard = false;
}

void DailySignIn::present() {
    auto host = host_.lock();
    if (!popup_ || !host) return;
    popup_->showOver(*host->view());
}

void DailySignIn::sign_inRequest(Step signedIn) {
    if (busy_) return;
    busy_ = true;
    // The card is made before the request goes out; handleReply() later shows and fills this same
    // one.
    makeCard();
    std::weak_ptr<DailySignIn> weak = weak_from_this();
    GrowthRequest::userHonourIncreaseWithop_type(
        kSignInOp, "",
        [weak, signedIn = std::move(signedIn)](kit::Value reply, kit::Value status) {
            if (auto self = weak.lock()) self->handleReply(reply, status, signedIn);
        },
        [weak](const kit::HttpError&) {
            if (auto self = weak.lock()) self->busy_ = false;
        });
}

void DailySignIn::handleReply(const kit::Value& reply, const kit::Value& status, const Step& signedIn) {
    busy_ = false;
    // A server error passed on by the transport is no sign-in, whatever
    // top-level status it carries.
    if (status.intValue() != 1 || reply.get("result").get("status").intValue() != 1) {
        kit::log::line("用户签到成长失败");
        kit::Toast::show("签到失败", kNoticeSeconds, kSignInToastBottom);
        return;
    }
    // Runs ahead of the toast and of the store below, so a callback that reads storedStreak()
    // still gets the earlier figure.
    if (signedIn) signedIn();
    const kit::Value& awards = reply["awards"];
    const kit::Value& tips = awards["award_tips"];
    kit::Value days = kit::Value::array();
    if (tips.isArray()) {
        // Each tip gives one entry, 0 when it has no figure, so the positions in the array stay in
        // step with the tips.
        for (const kit::Value& tip : tips.arr()) days.push(figureOrZero(tip["experiences"]));
    }
    const kit::Value& keepTimes = awards["keep_times"];
    const std::int64_t k = keepTimes.integerValue();
    KexToast::showToastWithText("成功签到，经验值增加" + figureOrZero(awards["experiences"]).stringValue(),
                                kSignInToastBottom, kRewardSeconds);

    auto host = host_.lock();
    // The pop-up needs a living host to show over. Without one the other branch runs, and
    // present() returns without showing anything.
    const bool awarded = AwardHook::announcesAchievement(reply) && host;
    if (awarded) {
        // shared_from_this() needs this object to be owned by a shared_ptr. The delegate is weak,
        // so the pop-up does not keep the object alive.
        std::weak_ptr<GetAchivementViewDelegate> delegate = shared_from_this();
        AwardHook::showAchivement(host->view(), reply, delegate);
    } else {
        present();
    }

    // A reply without the days keeps the streak stored from before rather
    // than replacing it with an empty one.
    if (!days.empty()) {
        const std::string uid = Users::getUID();
        auto& defaults = kit::UserDefaults::standard();
        defaults.set(daysKey(uid), days);
        defaults.set(streakKey(uid), figureOrZero(keepTimes));
        defaults.synchronize();
    }

    if (!signinView_) return;
    // After an award this card is not on show: closing the pop-up makes a new one from the stored
    // figures.
    signinView_->setExpLabTextWithArr(days);
    applyIndexRule(*signinView_, k);
    if (auto label = signinView_->dayLab()) label->setText("第" + keepTimes.stringValue() + "天");
}

void DailySignIn::showSign_inHistroy() {
    const std::string uid = Users::getUID();
    const kit::Value days = storedDays(uid);
    if (days.isNull()) {
        kit::Toast::show("暂时无法查看签到记录", kNoticeSeconds, kSignInToastBottom);
        return;
    }
    // Made only once stored days are known to exist, so no empty card comes up. It replaces the
    // card and pop-up held from before.
    makeCard();
    present();
    if (!signinView_) return;
    const std::int64_t k = storedStreak(uid);
    signinView_->setExpLabTextWithArr(days);
    applyIndexRule(*signinView_, k);
    if (auto label = signinView_->dayLab()) {
        label->textColor = kit::Color::rgb(115, 188, 90);
        label->setText(kit::text::format("您已累计签到%lld天", static_cast<long long>(k)));
    }
}

void DailySignIn::dismissView(kit::View*) { showSign_inHistroy(); }

}  // namespace client
