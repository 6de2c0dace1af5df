/*
 * Lays out the login form in code and takes the user through one of two routes. The password route
 * is handled here from the field checks to the stored user: loginClicked sends the request and
 * handleLoginReply finishes the sign-in. WeChat and QQ go to LoginModel, which does that work
 * itself and reports back through loginSuccess or loginFailure. Button and field callbacks hold
 * the screen weakly, while a running login request holds it strongly. The views are created in
 * viewDidLoad, and the other methods use them without a null check.
 */
#include "src/session/LoginViewController.h"

#include <algorithm>

#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/services/QQApi.h"
#include "kit/services/WeChatApi.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/net/AccountRequest.h"
#include "src/net/CommonUtils.h"
#include "src/session/AccountFormViews.h"
#include "src/session/CommonConfig.h"
#include "src/session/LicenceViewController.h"
#include "src/session/LoginBtn.h"
#include "src/session/SignIn.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kRowHeight = 50;
constexpr double kToastBottom = 15;
constexpr double kToastSeconds = 2;
constexpr double kQuickButtonWidth = 54;
constexpr double kQuickButtonHeight = 76;
const kit::Color kTextGray = kit::Color::rgb(102, 102, 102);
const kit::Color kLineGray = kit::Color::rgb(221, 221, 221);

// Makes a text-only button in 14-point type. The caller still has to add the action and put the
// button into a view.
std::shared_ptr<kit::Button> linkButton(const std::string& title, const kit::Rect& frame, const kit::Color& color) {
    auto button = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleColor(color);
    button->titleLabel()->font = kit::Font::system(14);
    return button;
}

}  // namespace

// The order matters: the model exists before a button can call it, and buildForm creates the
// fields and quick sign-in buttons that the lines after it dereference.
void LoginViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    loginModel = std::make_shared<LoginModel>();
    loginModel->delegate = weakSelf<LoginViewController>(this);
    // The inherited bar is hidden because buildTopBar adds one made for this screen.
    navigationView->hidden = true;

    buildTopBar();
    buildForm();

    usernameTextField->setDelegate(weakSelf<LoginViewController>(this));
    scrollView->delaysContentTouches = false;
    // The screen owns the field and the field keeps this callback; a strong pointer in it would
    // close a circle and the screen would never be freed.
    auto weak = weakSelf<LoginViewController>(this);
    passwordTextField->addTarget(this, kit::ControlEvent::EditingChanged, [weak] {
        if (auto self = weak.lock()) self->textfieldDidChange();
    });
    showQuickSignInButtons();
}

void LoginViewController::buildTopBar() {
    auto weak = weakSelf<LoginViewController>(this);
    view()->addSubview(AccountFormViews::topBar(
        "用户登录", [weak] {
            if (auto self = weak.lock()) self->backClicked();
        },
        "co_navigationbar_back", "login.back"));
}

void LoginViewController::buildForm() {
    const auto screen = kit::Screen::main();
    const double width = screen.width;
    // The content is at least 480 points high, so the form scrolls on a short screen instead of
    // being squeezed. With 400 points below the bar it is 480 high and the agreement link sits at
    // 430; with 600 points it is 600 high and the link sits at 550. The quick sign-in buttons end
    // at 290 + 40 + 76 = 406, so the link stays clear of them in both cases.
    const double height = std::max(screen.height - kNavigationHeight, 480.0);
    scrollView = std::make_shared<BaseScrollView>(kit::Rect{0, kNavigationHeight, width, screen.height - kNavigationHeight});
    scrollView->backgroundColor = kit::Color::rgb(245, 245, 245);
    scrollView->setContentSize({width, height});
    view()->addSubview(scrollView);

    // Two rows of 50 points and the one-point line between them make 101. Starting at 20, the
    // panel ends at 121, which leaves 30 points above the login button at 151.
    auto panel = std::make_shared<kit::View>(kit::Rect{0, 20, width, 2 * kRowHeight + 1});
    panel->backgroundColor = kit::Color::white();
    scrollView->addSubview(panel);

    auto rowLabel = [&](const std::string& text, double y) {
        auto label = std::make_shared<kit::Label>(kit::Rect{15, y, 60, kRowHeight});
        label->font = kit::Font::system(15);
        label->textColor = kit::Color::rgb(51, 51, 51);
        label->setText(text);
        panel->addSubview(label);
    };
    rowLabel("手机号", 0);
    rowLabel("密码", kRowHeight + 1);

    // Starts to the right of the row label, which ends at 75, and keeps 15 points free at the
    // right edge: on a 320-point screen it is 225 wide and ends at 305.
    usernameTextField = std::make_shared<kit::TextField>(kit::Rect{80, 0, width - 95, kRowHeight});
    usernameTextField->placeholder = "请输入手机号";
    usernameTextField->keyboardType = kit::KeyboardType::NumberPad;
    usernameTextField->clearButtonMode = kit::TextFieldViewMode::WhileEditing;
    usernameTextField->font = kit::Font::system(15);
    panel->addSubview(usernameTextField);

    // Takes the single point at y 50 between the rows, which is why the password label and field
    // start at kRowHeight + 1.
    auto line = std::make_shared<kit::View>(kit::Rect{15, kRowHeight, width - 15, 1});
    line->backgroundColor = kLineGray;
    panel->addSubview(line);

    passwordTextField = std::make_shared<kit::TextField>(kit::Rect{80, kRowHeight + 1, width - 95, kRowHeight});
    passwordTextField->placeholder = "请输入密码";
    passwordTextField->secureTextEntry = true;
    passwordTextField->clearButtonMode = kit::TextFieldViewMode::WhileEditing;
    passwordTextField->font = kit::Font::system(15);
    panel->addSubview(passwordTextField);

    auto weak = weakSelf<LoginViewController>(this);
    auto loginButton = std::make_shared<LoginBtn>(kit::Button::Type::Custom);
    loginButton->setFrame({15, 151, width - 30, 44});
    loginButton->setTitle("登录");
    loginButton->setTitleColor(kit::Color::white());
    loginButton->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->loginClicked();
    });
    scrollView->addSubview(loginButton);

    auto registerButton = linkButton("注册账号", {15, 205, 80, 30}, kTextGray);
    registerButton->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->toRegister();
    });
    scrollView->addSubview(registerButton);

    auto forgetButton = linkButton("忘记密码？", {width - 95, 205, 80, 30}, kTextGray);
    forgetButton->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->forgetPassword();
    });
    scrollView->addSubview(forgetButton);

    buildQuickSignIn(290);
    buildAgreementLink(height - 50);
}

// Places the heading picture and the two buttons symmetrically about the middle of the screen. At
// a width of 320 the button centres are 90 and 230, so their left edges are 63 and 203. Both
// buttons are created whatever apps are installed; showQuickSignInButtons later hides the ones
// that cannot be used, and the remaining one keeps its place.
void LoginViewController::buildQuickSignIn(double top) {
    const double width = kit::Screen::main().width;
    fastImg = std::make_shared<kit::ImageView>(kit::Rect{width / 2 - 120, top, 240, 16});
    fastImg->image = kit::Image::named("lo_img_fast_login", {240, 16});
    scrollView->addSubview(fastImg);

    auto weak = weakSelf<LoginViewController>(this);
    // Captures by reference, including the parameter top, so it may be used only while this method
    // runs and must not be stored in a callback.
    auto quickButton = [&](const std::string& title, const std::string& image, double centreX) {
        auto button = std::make_shared<FastButton>(kit::Button::Type::Custom);
        button->setFrame({centreX - kQuickButtonWidth / 2, top + 40, kQuickButtonWidth, kQuickButtonHeight});
        button->setImage(kit::Image::named(image, {50, 50}));
        button->setTitle(title);
        button->setTitleColor(kTextGray);
        // The button's caption line is 12 points high.
        button->titleLabel()->font = kit::Font::system(10);
        scrollView->addSubview(button);
        return button;
    };
    wechatBtn = quickButton("微信", "lo_ic_wechat", width / 2 - 70);
    wechatBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->wechatLogin();
    });
    qqBtn = quickButton("QQ", "lo_ic_qq", width / 2 + 70);
    qqBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->qqLogin();
    });
}

// Sets a plain label and a tappable link side by side and centres them as one line. With a screen
// width of 320, a lead of 96 and a link of 72, the line starts at (320 - 168) / 2 = 76, the link
// follows at 172 and ends at 244, again 76 from the edge.
void LoginViewController::buildAgreementLink(double top) {
    const double width = kit::Screen::main().width;
    const std::string lead = "登录即表示您同意";
    const std::string link = "《用户协议》";
    // The 12 and 20 used for measuring are also the type size and height of the label and the link
    // below. Change them together, or the text no longer fits its frame.
    const double leadWidth = CommonUtils::widthForString(lead, 12, 20);
    const double linkWidth = CommonUtils::widthForString(link, 12, 20);
    const double left = (width - leadWidth - linkWidth) / 2;

    auto label = std::make_shared<kit::Label>(kit::Rect{left, top, leadWidth, 20});
    label->font = kit::Font::system(12);
    label->textColor = kit::Color::rgb(153, 153, 153);
    label->setText(lead);
    scrollView->addSubview(label);

    auto weak = weakSelf<LoginViewController>(this);
    auto button = linkButton(link, {left + leadWidth, top, linkWidth, 20}, kit::Color::hex(0xff571a));
    // linkButton set 14-point type; the width was measured for 12.
    button->titleLabel()->font = kit::Font::system(12);
    button->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->toLicenceView();
    });
    scrollView->addSubview(button);
}

// QQ needs the installed app and also the release switch of CommonConfig, WeChat only the
// installed app. The heading picture goes away when neither button is left under it.
void LoginViewController::showQuickSignInButtons() {
    const bool showQQ = kit::QQApi::isInstalled() && CommonConfig::isReleased();
    const bool showWeChat = kit::WeChatApi::isInstalled();
    qqBtn->hidden = !showQQ;
    wechatBtn->hidden = !showWeChat;
    fastImg->hidden = !showQQ && !showWeChat;
}

// Leaving the phone field only brings up a warning: the text stays and the user may move on.
// loginClicked repeats the check before anything is sent.
void LoginViewController::textFieldDidEndEditing(kit::TextField& field) {
    if (&field != usernameTextField.get()) return;
    if (!CommonUtils::isValidateMobile(field.text())) kit::ProgressHUD::showErrorWithStatus("手机号格式错误");
}

// Cuts the password back to kPasswordLimit UTF-16 units, so a paste of 30 plain letters leaves the
// first 23. A character outside the basic plane, such as most emoji, counts as two. The shortened
// text passes the length check, so a further change event caused by setText would end there.
void LoginViewController::textfieldDidChange() {
    const std::string text = passwordTextField->text();
    if (kit::text::utf16Length(text) <= kPasswordLimit) return;
    kit::ProgressHUD::showErrorWithStatus("密码必须小于24位");
    // A paste can bring more than one character too many: all of them go,
    // and a surrogate pair is never split.
    passwordTextField->setText(kit::text::utf16Prefix(text, kPasswordLimit));
}

// The first check that fails shows its message and ends the attempt before any request is made.
// The empty phone number is tested ahead of the format so that it gets a message of its own.
void LoginViewController::loginClicked() {
    const std::string phone = usernameTextField->text();
    const std::string password = passwordTextField->text();
    if (phone.empty()) {
        kit::ProgressHUD::showErrorWithStatus("请输入手机号");
        return;
    }
    if (!CommonUtils::isValidateMobile(phone)) {
        kit::ProgressHUD::showErrorWithStatus("手机号格式错误");
        return;
    }
    if (kit::text::utf16Length(password) < kPasswordMinimum) {
        kit::ProgressHUD::showErrorWithStatus("密码长度必须大于6位");
        return;
    }
    kit::ProgressHUD::showWithStatus("登录中...");
    // The request holds the screen until its reply is handled.
    auto self = std::static_pointer_cast<LoginViewController>(shared_from_this());
    // The progress display comes down on both ways out, in handleLoginReply or in the error
    // callback. After a failed request the fields keep their text, so the user can tap again.
    AccountRequest::loginUser(
        phone, password, 0, [self](kit::Value reply, kit::Value status) { self->handleLoginReply(reply, status); },
        [](const kit::HttpError&) { kit::ProgressHUD::dismiss(); });
}

// Finishes the password sign-in. A refusal or an unusable reply leaves the screen open with a
// message; only a stored user closes it. The progress display is dismissed first, since doing it
// later could also take away the error shown through the same ProgressHUD.
void LoginViewController::handleLoginReply(const kit::Value& reply, const kit::Value& status) {
    kit::ProgressHUD::dismiss();
    if (status.intValue() != 1) {
        kit::Toast::show("用户名或密码错误，请重新输入", kToastSeconds, kToastBottom);
        return;
    }
    kit::log::printf("%s", kit::log::redacted(reply).c_str());
    // A reply that claims success but carries no usable user changes nothing.
    if (!SignIn::storeUser(reply)) {
        kit::ProgressHUD::showErrorWithStatus("登录失败");
        return;
    }
    dismissViewController(true);
    // The user is already stored here, so observers can look the user up at once.
    kit::NotificationCenter::defaultCenter().post(SignIn::kLoginSuccess);
    SignIn::startUserServices();
}

// Returns before the sign-in is decided; the result arrives later in loginSuccess or loginFailure.
void LoginViewController::wechatLogin() { loginModel->wechatLogin(); }

void LoginViewController::qqLogin() { loginModel->qqLogin(); }

void LoginViewController::toRegister() { ScreenRouter::present(*this, "register", "注册", kit::Value::dict()); }

// Hands over the phone number as typed, unchecked and possibly empty, so the reset screen has to
// cope with either.
void LoginViewController::forgetPassword() {
    ScreenRouter::present(*this, "resetPassword", "忘记密码", kit::Value{{"phone", usernameTextField->text()}});
}

void LoginViewController::toLicenceView() { presentViewController(std::make_shared<LicenceViewController>(), true); }

// Shared by the bar's back button and the inherited back().
void LoginViewController::backClicked() { dismissViewController(true); }

// Only closing is left to do: LoginModel has stored the user and posted the notification before
// this call, and starts the services after it.
void LoginViewController::loginSuccess() { dismissViewController(true); }

void LoginViewController::loginFailure() {
    // The alert only informs: no button leads anywhere.
    auto alert = std::make_shared<kit::AlertView>("提示", "登录失败", std::weak_ptr<kit::AlertViewDelegate>(), "确定");
    alert->show();
}

}  // namespace client
