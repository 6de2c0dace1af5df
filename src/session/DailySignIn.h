#pragma once
// The daily sign-in that the tabs with a "签到" entry share: today's state,
// the sign-in itself with its reward toast, the award pop-up and the card
// of the streak's days, and the card again from the streak stored on the
// phone ("%@_Exp" and "%@_Index" with the user id).  Each tab keeps its own
// entry (its button or bar, its analytics event, the login gate) and says
// what "already signed in today" does for it:
//
//   signIn_ = std::make_shared<DailySignIn>(weakSelf<Screen>(this));
//   ...on a tap, after the event and the gate:
//   signIn_->start([weak] { /* already signed: e.g. showHistory() */ },
//                  [weak] { /* signed in just now */ });
//
// Only one sign-in is out at a time: from the state request until the
// sign-in's reply, start() does nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/ViewController.h"
#include "src/ui/GetAchivementViewDelegate.h"
#include "src/ui/PopupController.h"
#include "src/ui/SignInCard.h"

namespace client {

class DailySignIn : public GetAchivementViewDelegate, public std::enable_shared_from_this<DailySignIn> {
public:
    using Step = std::function<void()>;

    // `host` is the screen the cards and the award pop-up show over.
    explicit DailySignIn(std::weak_ptr<kit::ViewController> host);

    // Asks for today's state; runs `alreadySigned` when the day is done, else
    // signs in and runs `signedIn` after a successful sign-in.  A transport
    // failure does nothing.  Nothing at all while a sign-in is out.
    void start(Step alreadySigned, Step signedIn = {});
    // The sign-in alone (the state already known to be "not yet").
    void sign_inRequest(Step signedIn = {});
    // The card from the stored streak, or the toast "暂时无法查看签到记录".
    void showSign_inHistroy();
    bool busy() const { return busy_; }

    // The award pop-up closed: the card follows, from what was just stored.
    void dismissView(kit::View* view) override;

    // The card last made and the pop-up around it.
    const std::shared_ptr<SignInCard>& signinView() const { return signinView_; }
    const std::shared_ptr<PopupController>& popup() const { return popup_; }

    // The stored streak of a user: the days' experience (null when none is
    // stored) and the streak's length as an integer (0 when none).
    static kit::Value storedDays(const std::string& uid);
    static std::int64_t storedStreak(const std::string& uid);
    // Greys the days before today and lights today for a streak of k days
    // (none for k ≤ 0; the last cell from the sixth day on).
    static void applyIndexRule(SignInCard& card, std::int64_t k);
    // The card's frame on a screen of that size.
    static kit::Rect cardFrame(double screenWidth, double screenHeight);

private:
    void makeCard();
    void present();
    void handleReply(const kit::Value& reply, const kit::Value& status, const Step& signedIn);

    std::weak_ptr<kit::ViewController> host_;
    std::shared_ptr<SignInCard> signinView_;
    std::shared_ptr<PopupController> popup_;
    bool busy_ = false;
};

}  // namespace client
