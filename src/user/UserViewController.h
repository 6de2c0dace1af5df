#pragma once
// The user tab's root screen.  A header with the signed-in user's avatar,
// nickname, gender, board roles, level, coins, follows and fans (or, for a
// visitor, the phone, WeChat and QQ logins), and below it the entry list,
// each entry behind the login gate where it needs a user.  It keeps the
// message and achievement badges and the tab's dot, opens the message
// centre for an opened message push, offers the daily sign-in in its
// navigation view and, once per app version after a streak of three days,
// asks for a rating.

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/session/DailySignIn.h"
#include "src/session/LoginDelegate.h"
#include "src/session/LoginModel.h"
#include "src/session/UserWechatButton.h"
#include "src/ui/BaseScrollView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/PopupController.h"
#include "src/ui/TimeLineRefreshHeader.h"
#include "src/ui/UNScrollLabel.h"
#include "src/user/UserQQButton.h"
#include "src/user/UserView.h"

namespace client {

class NoticeView;

class UserViewController : public BaseViewController, public LoginDelegate {
public:
    static constexpr int kUserTab = 3;
    static constexpr double kRefreshEndSeconds = 2;

    std::string_view className() const override { return "UserViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The two states, chosen by whether someone is signed in now.
    void updateUserState();
    void userLogin();
    void userLogout();
    void qqAndWechatWhetherinstall();

    // The profile and the honour figures, only while someone is signed in.
    void loadUserInfo();
    void getUserInfo();
    void getUserHonour();

    // The badge refresh (messages, achievements, the tab's dot).
    void loginSuccess() override;
    void loginFailure() override;
    // The message badge alone.
    void setUnReadMessage();
    // Acts once on the stored message push.
    void notificate();

    // Entries.
    void user_sign_in();
    void editUserInfo();
    void toLogin();
    void qqLogin();
    void wechatLogin();
    void lookExpClicked();
    void lookIntegralClicked();
    void lookAttentionClicked();
    void lookFansClicked();
    void MessageCenter();
    void achievementSetClicked();
    void toExchange();
    void toPosts();
    void toCollection();
    void attentionClicked();
    void toCarList();
    void queryClicked();
    void expertCertification();
    void feedbackClicked();
    void setButtonClicked();

    // The rating card, once per app version after a streak of three days.
    void checkRating();
    void dismiss();

    std::shared_ptr<LoginModel> loginModel;
    std::shared_ptr<UserView> _userView;
    std::shared_ptr<TimeLineRefreshHeader> _refreshHeader;
    std::shared_ptr<DailySignIn> signIn;
    std::shared_ptr<PopupController> _alert;
    std::shared_ptr<NoticeView> _notView;
    std::shared_ptr<BaseScrollView> rootScrollVew;
    std::shared_ptr<kit::View> userHomeView;
    std::shared_ptr<kit::Button> signInButton;
    std::shared_ptr<UserQQButton> qqBtn;
    std::shared_ptr<UserWechatButton> wechatBtn;
    std::shared_ptr<kit::View> lineView;
    std::shared_ptr<kit::Button> avatarButton;
    std::shared_ptr<kit::ImageView> avatarImg;
    std::shared_ptr<kit::Label> userNameLabel;
    std::shared_ptr<UNScrollLabel> statusLab;
    std::shared_ptr<kit::Label> levelLabelNumber, levelLabel;
    std::shared_ptr<kit::Label> integralLabelNumber, integralLabel;
    std::shared_ptr<kit::Label> attentionLabelNumber, attentionLabel;
    std::shared_ptr<kit::Label> fansLabelNumber, fansLabel;

private:
    void buildScrollView();
    void buildRefreshHeader();
    void buildList();
    void initUserHomeView();
    void connectEntries();
    void showViolationEntry();
    void setAvatar(const std::string& address);
    void showStoredProfile();
    void profileLoaded(const kit::Value& reply);
    void honourLoaded(const kit::Value& reply);
    void showStoredHonour();
    void hideTabBadge();
    void showUnread(int unread);
    void pushWebPage(const std::string& title, const std::string& page);
    // A screen of another part of the app, by its router name.
    void pushTarget(const char* target, const char* title);
    std::vector<std::shared_ptr<kit::View>> loginViews() const;
    std::vector<std::shared_ptr<kit::Label>> figureLabels() const;
    // The login gate with this screen: true when the visitor got the login screen.
    bool gate();

    kit::ObserverToken passPostObserver_;
    kit::ObserverToken loginObserver_;
    kit::ObserverToken logoutObserver_;
    kit::ObserverToken topicPostObserver_;
    // Which profile and honour replies still count: a sign-out or another
    // user makes the ones in flight stale.
    std::uint64_t profileGeneration_ = 0;
};

}  // namespace client
