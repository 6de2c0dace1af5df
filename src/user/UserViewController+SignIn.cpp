// The user tab's "签到" button on the shared daily sign-in, and the rating
// card offered once per app version after a streak of three days.

#include <string>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "src/posts/NoticeView.h"
#include "src/session/Users.h"
#include "src/ui/WeakSelf.h"
#include "src/user/FeedViewController.h"
#include "src/user/SetViewController.h"
#include "src/user/UserViewController.h"

namespace client {

namespace {

constexpr std::int64_t kRatingStreak = 3;

std::string ratingKey() { return "score_" + kit::Bundle::main().shortVersion; }

}  // namespace

void UserViewController::user_sign_in() {
    kit::Analytics::event("User_Registration_Click");
    if (gate()) return;
    std::weak_ptr<DailySignIn> weak = signIn;
    // Already signed in today: the card again, from what the phone stored.
    signIn->start([weak] {
        if (auto flow = weak.lock()) flow->showSign_inHistroy();
    });
}

void UserViewController::checkRating() {
    if (DailySignIn::storedStreak(Users::getUID()) < kRatingStreak) return;
    auto& defaults = kit::UserDefaults::standard();
    const std::string key = ratingKey();
    if (!defaults.get(key).isNull()) return;

    _notView = NoticeView::initWithFrame({0, 0, 268, 240}, NoticeView::kRateApp);
    _alert = std::make_shared<PopupController>(_notView);
    _alert->showOver(*view());
    // Offered once per version, whatever the user does with it.
    defaults.set(key, "YES");
    defaults.synchronize();

    auto weak = weakSelf<UserViewController>(this);
    _notView->setEventType([weak](int event) {
        auto self = weak.lock();
        if (!self) return;
        if (event == NoticeView::kRight) {
            const std::string store = SetViewController::appStoreURL();
            if (!store.empty()) kit::Application::shared().openURL(store);
            self->dismiss();
        } else if (event == NoticeView::kLeft) {
            if (auto nav = self->navigationController()) {
                nav->pushViewController(std::make_shared<FeedViewController>(), true);
            }
            self->dismiss();
        }
    });
}

void UserViewController::dismiss() {
    if (_alert) _alert->dismiss();
}

}  // namespace client
