/*
 * Runs the user tab's page: a header with avatar, name and figures above the entry list, both
 * inside one scroll view. viewDidLoad builds the views in dependency order and then enters one of
 * two states, signed in or visitor; login and logout notifications switch between them later
 * through updateUserState. Signing in shows stored values first and then asks the server, while
 * signing out clears the user's traces and makes late replies void. Closures hold the controller
 * weakly, so none of them keeps it alive.
 */
#include "src/user/UserViewController.h"

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/services/QQApi.h"
#include "kit/services/WeChatApi.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/CommonUtils.h"
#include "src/session/CommonConfig.h"
#include "src/session/Users.h"
#include "src/ui/AppShell.h"
#include "src/ui/AppUIFactory.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kTabBarHeight = 49;
constexpr double kHeaderHeight = 200;
// The header's 200 points plus a gap of 9, the same gap the list keeps between its groups.
constexpr double kListTop = 209;
constexpr double kListHeight = 459;
// 54 less than the full height, which is what the last group moves up when its space drops from 63
// to 9.
constexpr double kListShortHeight = 405;
// List top plus list height plus one point: 209 + 459 + 1 here, and 209 + 405 + 1 for the short
// form.
constexpr double kContentHeight = 669;
constexpr double kContentShortHeight = 615;

}  // namespace

// ---- Building

void UserViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto weak = weakSelf<UserViewController>(this);
    loginModel = std::make_shared<LoginModel>();
    // The model gets only a weak reference, since the controller owns the model and a strong one
    // back would form a cycle.
    loginModel->delegate = std::weak_ptr<LoginDelegate>(weak.lock());
    signIn = std::make_shared<DailySignIn>(weak);

    auto& center = kit::NotificationCenter::defaultCenter();
    passPostObserver_ = center.addObserver("passPostNotification", [weak](const kit::Notification&) {
        if (auto self = weak.lock()) self->setUnReadMessage();
    });
    // Login and logout share one handler, because updateUserState looks up the current state
    // instead of trusting which notification came.
    auto stateChanged = [weak](const kit::Notification&) {
        if (auto self = weak.lock()) self->updateUserState();
    };
    loginObserver_ = center.addObserver("NSNOTIFICATION_USER_LOGIN_SUCCESS", stateChanged);
    logoutObserver_ = center.addObserver("NSNOTIFICATION_USER_LOGOUT_SUCCESS", stateChanged);
    // Covers a message push opened while this page is already loaded; viewDidAppear covers one
    // that was waiting before that.
    topicPostObserver_ = center.addObserver("topicPostNotification", [weak](const kit::Notification&) {
        if (auto self = weak.lock()) self->notificate();
    });

    setTitle("个人");
    back_Btn->hidden = true;
    const kit::Screen& screen = kit::Screen::main();
    signInButton = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    signInButton->setFrame({screen.width - 53, 20, 53, 44});
    signInButton->setTitle("签到");
    signInButton->titleLabel()->font = kit::Font::system(14);
    signInButton->setTitleColor(colorWithHexString("#FFCD34", 1));
    signInButton->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->user_sign_in();
    });
    navigationView->addSubview(signInButton);

    // The order matters: the refresh header attaches to the scroll view, the profile header is
    // added to it, and connectEntries needs the rows that buildList makes.
    buildScrollView();
    buildRefreshHeader();
    buildList();
    initUserHomeView();
    connectEntries();
    rootScrollVew->addSubview(_userView);
    rootScrollVew->setContentSize({screen.width, kContentHeight});
    // Replaces the content size just set if the violation entry is switched off, so it has to come
    // after the list and the scroll view exist.
    showViolationEntry();
    // checkLogin is true when nobody is signed in. Both branches touch labels, rows and the
    // refresh header, so this must stay last.
    if (CommonUtils::checkLogin()) {
        userLogout();
    } else {
        userLogin();
    }
}

void UserViewController::buildScrollView() {
    const kit::Screen& screen = kit::Screen::main();
    rootScrollVew = std::make_shared<BaseScrollView>(
        kit::Rect{0, kNavigationHeight, screen.width, screen.height - kNavigationHeight - kTabBarHeight});
    rootScrollVew->delaysContentTouches = false;
    rootScrollVew->backgroundColor = kit::Color::rgb(245, 245, 245);
    // Lets the page be pulled to refresh even on a screen taller than its content.
    rootScrollVew->alwaysBounceVertical = true;
    view()->addSubview(rootScrollVew);
    // The navigation bar has to stay above the scrolling content.
    view()->sendSubviewToBack(rootScrollVew);
}

void UserViewController::buildRefreshHeader() {
    // A header already on screen is kept, so a second call does not stack another one over it.
    if (_refreshHeader && _refreshHeader->superview()) return;
    _refreshHeader = TimeLineRefreshHeader::refreshHeaderWithCenter({30, 40});
    _refreshHeader->setScrollView(rootScrollVew);
    auto weak = weakSelf<UserViewController>(this);
    // The header stores the block below, so a strong reference to itself inside it would never be
    // released.
    std::weak_ptr<TimeLineRefreshHeader> weakHeader = _refreshHeader;
    _refreshHeader->refreshingBlock = [weak, weakHeader] {
        if (auto self = weak.lock()) self->loadUserInfo();
        // The header stops after a fixed time, whether or not the replies came.
        kit::RunLoop::main().schedule(kRefreshEndSeconds, [weakHeader] {
            if (auto header = weakHeader.lock()) header->endRefreshing();
        });
    };
    // Added to the page and not to the scroll view, so that userLogin and userLogout can show or
    // cover it by changing its depth.
    view()->addSubview(_refreshHeader);
}

void UserViewController::buildList() {
    const kit::Screen& screen = kit::Screen::main();
    _userView = UserView::instanceUserViewCustomView(screen.width);
    _userView->setFrame({0, kListTop, screen.width, kListHeight});
}

// Keeps four things in step: the block's visibility, the space above the last group, the list's
// height and the scrollable height. With the switch off they become hidden, 9, 405 and 615;
// changing one alone leaves a hole or cuts off the last rows.
void UserViewController::showViolationEntry() {
    const kit::Screen& screen = kit::Screen::main();
    const bool shown = CommonConfig::is_Car_Illegal_Switch();
    _userView->queryView->hidden = !shown;
    _userView->thirdlyObjectTopSpace = shown ? UserView::kSpaceWithQuery : UserView::kSpaceWithoutQuery;
    _userView->setFrame({0, kListTop, screen.width, shown ? kListHeight : kListShortHeight});
    // The space is a plain field, so setting it starts no layout. Without this request the last
    // group could stay where it was when the frame's size does not change.
    _userView->setNeedsLayout();
    _userView->layoutIfNeeded();
    rootScrollVew->setContentSize({screen.width, shown ? kContentHeight : kContentShortHeight});
}

void UserViewController::initUserHomeView() {
    const double w = kit::Screen::main().width;
    auto factory = AppUIFactory::initFactory();
    auto weak = weakSelf<UserViewController>(this);
    userHomeView = std::make_shared<kit::View>(kit::Rect{0, 0, w, kHeaderHeight});
    userHomeView->backgroundColor = kit::Color::white();
    rootScrollVew->addSubview(userHomeView);

    avatarButton = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    avatarButton->setFrame({w / 2 - 40, 20, 80, 80});
    // Half of the 80-point side, which together with masking makes the picture a circle.
    avatarButton->layer().cornerRadius = 40;
    avatarButton->layer().masksToBounds = true;
    avatarButton->contentMode = kit::ContentMode::ScaleAspectFill;
    avatarButton->layer().shadowColor = kit::Color::clear();
    avatarButton->layer().shadowOffset = {4, 4};
    avatarButton->layer().shadowOpacity = 0.5;
    avatarButton->layer().shadowRadius = 2;
    avatarButton->layer().borderColor = kit::Color::clear();
    avatarButton->layer().borderWidth = 2;
    avatarButton->backgroundColor = kit::Color::clear();
    avatarButton->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->editUserInfo();
    });
    userHomeView->addSubview(avatarButton);

    // Overlaps the avatar's lower right corner. It is a sibling of the button, not a child,
    // because the round mask would cut it there.
    avatarImg = std::make_shared<kit::ImageView>(kit::Rect{w / 2 + 18, 78, 20, 20});
    userHomeView->addSubview(avatarImg);

    userNameLabel = std::make_shared<kit::Label>(kit::Rect{12, 107, w - 24, 18});
    userNameLabel->textColor = kit::Color::black();
    userNameLabel->textAlignment = kit::TextAlignment::Center;
    userNameLabel->font = kit::Font::system(15);
    userNameLabel->userInteractionEnabled = true;
    // For a visitor this label is the login line, so a tap on the name leads to the gate.
    userNameLabel->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->toLogin();
    }));
    userHomeView->addSubview(userNameLabel);

    // Starts 5 points below the name, at 130, and ends at 145, one point above the figures. The
    // margin of 94 on both sides gives the width w - 188.
    statusLab = std::make_shared<UNScrollLabel>(kit::Rect{94, 107 + 18 + 5, w - 188, 15});
    statusLab->setFont(kit::Font::system(13));
    statusLab->setTextColor(colorWithHexString("#999999", 1));
    // Grey roles on the white header (the marquee's own orange would hide them).
    statusLab->backgroundColor = kit::Color::clear();
    statusLab->setTitle(" ", true);
    userHomeView->addSubview(statusLab);

    lineView = std::make_shared<kit::View>(kit::Rect{w / 2 - 0.5, 150, 1, 30});
    lineView->backgroundColor = colorWithHexString("#e6e6e6", 1);
    userHomeView->addSubview(lineView);

    qqBtn = std::make_shared<UserQQButton>();
    // Mirrors the WeChat button around the middle: one spans 72 to 122 points right of it, the
    // other the same to the left. Both share the band of the figures, so the two sets must never
    // be visible together.
    qqBtn->setFrame({w / 2 + 72, 137, 50, 48});
    qqBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->qqLogin();
    });
    userHomeView->addSubview(qqBtn);
    wechatBtn = std::make_shared<UserWechatButton>(kit::Button::Type::Custom);
    wechatBtn->setFrame({w / 2 - 122, 135, 50, 48});
    wechatBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->wechatLogin();
    });
    userHomeView->addSubview(wechatBtn);

    // Each figure and its caption share one action.
    struct Figure {
        // Pointers to the member fields, as the labels do not exist yet when the table is filled;
        // the loop below creates them through these pointers.
        std::shared_ptr<kit::Label>* number;
        std::shared_ptr<kit::Label>* caption;
        const char* text;
        void (UserViewController::*action)();
    };
    const Figure figures[] = {
        {&levelLabelNumber, &levelLabel, "我的等级", &UserViewController::lookExpClicked},
        {&integralLabelNumber, &integralLabel, "托凡币", &UserViewController::lookIntegralClicked},
        {&attentionLabelNumber, &attentionLabel, "关注", &UserViewController::lookAttentionClicked},
        {&fansLabelNumber, &fansLabel, "粉丝", &UserViewController::lookFansClicked},
    };
    for (int i = 0; i < 4; ++i) {
        const Figure& f = figures[i];
        // Four equal columns: at width 375 they start at 0, 93.75, 187.5 and 281.25.
        const double x = w / 4 * i;
        *f.number = factory->createCommonLabel({x, 146, w / 4, 30}, colorWithHexString("#666666", 1),
                                               kit::Color::clear(), kit::Font::boldSystem(19), "");
        *f.caption = factory->createCommonLabel({x, 175, w / 4, 20}, colorWithHexString("#808080", 1),
                                                kit::Color::clear(), kit::Font::system(13), f.text);
        for (auto* label : {f.number, f.caption}) {
            (*label)->textAlignment = kit::TextAlignment::Center;
            (*label)->userInteractionEnabled = true;
            // Copied out of the table, because the tap handler outlives both the table and this
            // function.
            auto action = f.action;
            (*label)->addGestureRecognizer(
                std::make_shared<kit::TapGestureRecognizer>([weak, action](kit::GestureRecognizer&) {
                    if (auto self = weak.lock()) ((*self).*action)();
                }));
            userHomeView->addSubview(*label);
        }
    }
}

void UserViewController::connectEntries() {
    auto weak = weakSelf<UserViewController>(this);
    // Pairs each row with its action. A row added to the list does nothing when tapped until it is
    // entered here too.
    const std::pair<std::shared_ptr<UserButton>, void (UserViewController::*)()> entries[] = {
        {_userView->messageButton, &UserViewController::MessageCenter},
        {_userView->achievementSetBtn, &UserViewController::achievementSetClicked},
        {_userView->exchangeButton, &UserViewController::toExchange},
        {_userView->bbsButton, &UserViewController::toPosts},
        {_userView->contributeButton, &UserViewController::toCollection},
        {_userView->attentionButtton, &UserViewController::attentionClicked},
        {_userView->carButton, &UserViewController::toCarList},
        {_userView->queryBtn, &UserViewController::queryClicked},
        {_userView->certificationButton, &UserViewController::expertCertification},
        {_userView->feedbackButton, &UserViewController::feedbackClicked},
        {_userView->setButton, &UserViewController::setButtonClicked},
    };
    for (const auto& [button, action] : entries) {
        // The copy is needed twice over: C++17 does not allow a structured binding to be captured
        // directly, and the handler outlives the local table.
        button->addTarget(this, kit::ControlEvent::TouchUpInside, [weak, action = action] {
            if (auto self = weak.lock()) ((*self).*action)();
        });
    }
}

// ---- The two states

std::vector<std::shared_ptr<kit::View>> UserViewController::loginViews() const { return {qqBtn, wechatBtn, lineView}; }

// Numbers and captions together, so both halves of a figure appear and vanish as one.
std::vector<std::shared_ptr<kit::Label>> UserViewController::figureLabels() const {
    return {levelLabelNumber, levelLabel,     integralLabelNumber, integralLabel,
            attentionLabelNumber, attentionLabel, fansLabelNumber,     fansLabel};
}

// May run again in a state already shown, since userLogin and userLogout each set every view they
// care about afresh.
void UserViewController::updateUserState() {
    if (CommonUtils::checkLogin()) {
        userLogout();
    } else {
        userLogin();
    }
}

void UserViewController::userLogin() {
    // Above the scroll view, where a pull reveals it, yet still under the navigation bar.
    view()->insertSubviewBelow(_refreshHeader, navigationView);
    userNameLabel->textColor = colorWithHexString("#333333", 1);
    userNameLabel->setText(Users::nickname());
    setAvatar(Users::headString());
    for (const auto& v : loginViews()) v->hidden = true;
    for (const auto& label : figureLabels()) label->hidden = false;
    avatarImg->hidden = false;
    // Only the exact stored text picks the male picture; an empty or different one gives the other
    // until the profile reply sets it again.
    avatarImg->image = kit::Image::named(Users::sex() == "男" ? "us_gender_male" : "us_gender_female");
    statusLab->hidden = false;
    // Badges come from counts kept on the phone, so they are right before loadUserInfo has any
    // answer.
    loginSuccess();
    loadUserInfo();
}

// getUserInfo and getUserHonour remember the generation they started under: a reply asked for
// under 4 finds 5 after this and is dropped. The honour request checks nothing else, so a change
// of user has to pass through here.
void UserViewController::userLogout() {
    // Replies still in flight belong to the user who left.
    ++profileGeneration_;
    // The visitor's login line is at the top: a tab left scrolled would cut it.
    rootScrollVew->setContentOffset({0, -rootScrollVew->contentInset().top});
    // Puts the header behind the grey scroll view, which covers it. A visitor has nothing to
    // refresh, and loadUserInfo returns at once for one.
    view()->sendSubviewToBack(_refreshHeader);
    userNameLabel->textColor = colorWithHexString("#666666", 1);
    userNameLabel->setText("手机号登录/注册");
    avatarButton->setBackgroundImage(kit::Image::named("us_headimage_default", {80, 80}));
    for (const auto& v : loginViews()) v->hidden = false;
    for (const auto& label : figureLabels()) label->hidden = true;
    avatarImg->hidden = true;
    statusLab->hidden = true;
    // profileLoaded sets a title only when there are roles, so without this the next user could
    // see those of the last one.
    statusLab->setTitle(" ", true);
    _userView->contributeNumber->setText("");
    _userView->defaultsCarLab->setText("");
    _userView->communityMsgNumberLab->hidden = true;
    _userView->achevementNumberLab->hidden = true;
    hideTabBadge();
    // Last, because the loop above shows both login buttons again and this call hides those that
    // cannot be used.
    qqAndWechatWhetherinstall();
}

// With both apps usable the buttons keep their places beside the line. If one is missing it is
// hidden with the line, and the other moves to the middle: w / 2 - 25 centres its 50 points. If
// both are missing, only the phone login line is left.
void UserViewController::qqAndWechatWhetherinstall() {
    const double w = kit::Screen::main().width;
    if (!(kit::QQApi::isInstalled() && CommonConfig::isReleased())) {
        lineView->hidden = true;
        qqBtn->hidden = true;
        wechatBtn->setFrame({w / 2 - 25, 135, 50, 48});
    }
    if (!kit::WeChatApi::isInstalled()) {
        wechatBtn->hidden = true;
        lineView->hidden = true;
        qqBtn->setFrame({w / 2 - 25, 137, 50, 48});
    }
}

// Shows the message and leaves the visitor state as it is; the switch to the signed-in state is
// made by userLogin alone.
void UserViewController::loginFailure() { kit::ProgressHUD::showErrorWithStatus("登陆失败"); }

// ---- Appearing

void UserViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    loginSuccess();
    if (CommonUtils::checkLogin()) return;
    // Name and picture may have been changed on a screen pushed from here, so they are read from
    // the store on each return.
    setAvatar(Users::headString());
    userNameLabel->setText(Users::nickname());
    // The profile is fetched again only when the shell reports a change, which spares a request
    // each time the tab is opened. The honour figures are not part of this.
    if (auto app = AppShell::shared(); app && app->takeUserInfoChanged()) getUserInfo();
}

void UserViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin("InfoCenter_Homepage");
    // Brings the bar back in case a pushed screen has hidden it.
    if (auto tabs = tabBarController()) tabs->tabBar()->hidden = false;
    // Waits until the page is on screen, because the rating card is laid over its view.
    checkRating();
    notificate();
}

void UserViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    // Uses the same name as pageBegin, so the two calls form one visit.
    kit::Analytics::pageEnd("InfoCenter_Homepage");
}

}  // namespace client
