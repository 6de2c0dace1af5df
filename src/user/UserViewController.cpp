#include "src/user/UserViewController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/TabBarController.h"
#include "src/session/CommunityFile.h"
#include "src/session/LoginGate.h"
#include "src/session/Users.h"
#include "src/ui/AppShell.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/TabBarBadge.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr int kMeTab = 3;

bool isMessagePayload(int type) { return type == 6 || type == 8 || type == 1001; }

}  // namespace

void UserViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("我的");
    back_Btn->hidden = true;
    const double width = kit::Screen::main().width;
    const auto& root = view();

    nameLabel_ = std::make_shared<kit::Label>(kit::Rect{15, kNavigationHeight + 16, width - 30, 30});
    nameLabel_->font = kit::Font::system(16);
    root->addSubview(nameLabel_);

    auto weak = weakSelf<UserViewController>(this);
    // A visitor's "未登录" row leads to the login screen.
    nameLabel_->userInteractionEnabled = true;
    auto signInTap = std::make_shared<kit::TapGestureRecognizer>();
    signInTap->addTarget(this, [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) LoginGate::checkLoginToRegisterPage(*self);
    });
    nameLabel_->addGestureRecognizer(signInTap);
    messageButton_ = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    messageButton_->setFrame({0, kNavigationHeight + 62, width, 44});
    messageButton_->backgroundColor = kit::Color::white();
    messageButton_->setTitle("消息");
    messageButton_->setTitleColor(kit::Color::rgb(51, 51, 51));
    messageButton_->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->openMessageCenter();
    });
    root->addSubview(messageButton_);

    messageBadge_ = std::make_shared<kit::Label>(kit::Rect{width - 45, 12, 30, 20});
    messageBadge_->backgroundColor = kit::Color::red();
    messageBadge_->textColor = kit::Color::white();
    messageBadge_->font = kit::Font::system(12);
    messageBadge_->textAlignment = kit::TextAlignment::Center;
    messageButton_->addSubview(messageBadge_);

    auto& center = kit::NotificationCenter::defaultCenter();
    passPostObserver_ = center.addObserver("passPostNotification", [weak](const kit::Notification&) {
        if (auto self = weak.lock()) self->updateMessageBadge();
    });
    topicPostObserver_ = center.addObserver("topicPostNotification", [weak](const kit::Notification&) {
        if (auto self = weak.lock()) self->handlePushInfo();
    });
    auto signInOrOut = [weak](const kit::Notification&) {
        if (auto self = weak.lock()) {
            self->hideTabBadge();
            self->reloadUserInfo();
        }
    };
    loginObserver_ = center.addObserver("NSNOTIFICATION_USER_LOGIN_SUCCESS", signInOrOut);
    logoutObserver_ = center.addObserver("NSNOTIFICATION_USER_LOGOUT_SUCCESS", signInOrOut);

    reloadUserInfo();
    updateMessageBadge();
}

void UserViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto app = AppShell::shared(); app && app->takeUserInfoChanged()) reloadUserInfo();
}

void UserViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    handlePushInfo();
}

void UserViewController::handlePushInfo() {
    auto app = AppShell::shared();
    if (!app) return;
    const kit::Value payload = app->takePushInfo(AppShell::PushTab::Me);
    if (!payload.isNull() && isMessagePayload(payload.get("type").intValue())) openMessageCenter();
}

void UserViewController::openMessageCenter() {
    hideTabBadge();
    if (auto nav = navigationController()) ScreenRouter::openMessageCenter(*nav);
}

void UserViewController::reloadUserInfo() {
    if (!nameLabel_) return;
    const std::string name = Users::nickname();
    nameLabel_->setText(Users::getUID().empty() ? "未登录" : name);
}

void UserViewController::updateMessageBadge() {
    if (!messageBadge_) return;
    const int count = CommunityFile::getCommunityUnreadMessage();
    messageBadge_->setText(std::to_string(count));
    messageBadge_->hidden = count < 1;
}

void UserViewController::hideTabBadge() {
    if (auto tabs = tabBarController()) hideBadgeOnItemIndex(*tabs->tabBar(), kMeTab);
}

}  // namespace client
