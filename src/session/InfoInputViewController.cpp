/*
 * Builds the profile form, validates it and turns a good reply into a signed-in session.
 * viewDidLoad lays out the controls and finishes by selecting male, which also supplies a first
 * avatar. A picked photo is staged and passed to saveImage, which writes it to one file;
 * optionClicked reads that file to decide whether a stock picture is needed. finishClicked sends
 * the form, and registered stores the user before it closes the screens and posts the
 * notification. The presenting code has to fill in phoneNumber before the form is sent, and
 * stepOne if the first step may sit on a navigation stack.
 */
#include "src/session/InfoInputViewController.h"

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Random.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageCodec.h"
#include "kit/services/Analytics.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/net/AccountRequest.h"
#include "src/session/AccountFormViews.h"
#include "src/session/FieldChecks.h"
#include "src/session/PhotoSources.h"
#include "src/session/Users.h"
#include "src/ui/AppShell.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kFailedToastSeconds = 2;
constexpr double kFailedToastAboveBottom = 15;
constexpr int kMaleTag = 10;
constexpr int kFemaleTag = 11;
constexpr double kPhotoQuality = 0.6;
constexpr double kShiftSeconds = 0.3;
constexpr const char* kPage = "Register_Page";

// viewDidLoad, optionClicked and saveImage share this path, so clearing, reading and staging
// concern the same file.
std::string photoPath() { return kit::Sandbox::documentPath(InfoInputViewController::kPhotoFile); }

// The text without its last character (never half of one).
std::string withoutLast(const std::string& text) {
    auto points = kit::text::codePoints(text);
    // pop_back needs at least one element, so empty text goes back unchanged.
    if (points.empty()) return text;
    points.pop_back();
    return kit::text::fromCodePoints(std::u32string(points.begin(), points.end()));
}

// The sign-in reply carries a whole user record.
bool holdsUser(const kit::Value& reply) {
    const kit::Value& info = reply["user_info"];
    return info.isDict() && !info.get("uid").stringValue().empty();
}

}  // namespace

void InfoInputViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    navigationView->hidden = true;
    const auto& root = view();
    const double width = kit::Screen::main().width;
    const double height = kit::Screen::main().height;
    // The controller owns these controls, so a handler holding it strongly would form a cycle and
    // keep it alive after closing.
    auto weak = weakSelf<InfoInputViewController>(this);

    // The form's normal top edge is kept because shiftForm measures from it and keyboardHide
    // returns to it.
    restingY_ = AccountFormViews::kTopBarHeight;
    rootView = std::make_shared<kit::View>(kit::Rect{0, restingY_, width, height - restingY_});
    root->addSubview(rootView);
    root->addSubview(AccountFormViews::topBar("完善资料", [weak] {
        if (auto self = weak.lock()) self->backClicked();
    }));

    userHeadImg = std::make_shared<kit::ImageView>(kit::Rect{width / 2 - 40, 20, 80, 80});
    rootView->addSubview(userHeadImg);
    AccountFormViews::caption(*rootView, {0, 104, width, 20}, "点击设置头像")->textAlignment =
        kit::TextAlignment::Center;

    nickNameField = AccountFormViews::fieldRow(*rootView, 135, "请输入昵称");
    nickNameField->addTarget(this, kit::ControlEvent::EditingChanged, [weak] {
        if (auto self = weak.lock()) self->textFiledEditChanged();
    });
    nickNameField->tintColor = kit::Color::rgb(168, 168, 168);
    nickNameField->setDelegate(weak);

    passwordTextField = AccountFormViews::fieldRow(*rootView, 180, "请设置密码（6-23位）");
    passwordTextField->secureTextEntry = true;
    passwordTextField->setDelegate(weak);

    auto sexRow = std::make_shared<kit::View>(kit::Rect{0, 225, width, AccountFormViews::kRowHeight});
    sexRow->backgroundColor = kit::Color::white();
    rootView->addSubview(sexRow);
    AccountFormViews::caption(*sexRow, {15, 12, 60, 20}, "性别")->textColor = kit::Color::rgb(51, 51, 51);
    optionOne = std::make_shared<OptionButton>();
    optionOne->setFrame({width - 170, 0, 70, AccountFormViews::kRowHeight});
    optionOne->setTitle("男");
    optionOne->tag = kMaleTag;
    optionTwo = std::make_shared<OptionButton>();
    optionTwo->setFrame({width - 90, 0, 70, AccountFormViews::kRowHeight});
    optionTwo->setTitle("女");
    optionTwo->tag = kFemaleTag;
    for (const auto& option : {optionOne, optionTwo}) {
        // The cast holds because this handler is attached only to the two OptionButtons, which are
        // kit::Buttons.
        option->addTarget(this, kit::ControlEvent::TouchUpInside, [weak](kit::Control& sender) {
            if (auto self = weak.lock()) self->optionClicked(static_cast<kit::Button&>(sender));
        });
        sexRow->addSubview(option);
    }

    const double agreementY = 285;
    agreeSwitchBtn = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    agreeSwitchBtn->setFrame({15, agreementY, 150, 24});
    agreeSwitchBtn->setTitle("我已阅读并同意");
    agreeSwitchBtn->setTitleColor(kit::Color::rgb(102, 102, 102));
    agreeSwitchBtn->titleLabel()->font = kit::Font::system(13);
    agreeSwitchBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->agreeSwitchClicked();
    });
    rootView->addSubview(agreeSwitchBtn);
    registerAgreeImg = std::make_shared<kit::ImageView>(kit::Rect{0, 2, 20, 20});
    // The ticked icon has to agree with the selected state set further down; agreeSwitchClicked
    // changes both together afterwards.
    registerAgreeImg->image = kit::Image::named("register_selected_icon", {20, 20});
    // The tick lies on top of the button and must not take the taps meant for it.
    registerAgreeImg->userInteractionEnabled = false;
    agreeSwitchBtn->addSubview(registerAgreeImg);
    auto licence = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    licence->setFrame({165, agreementY - 3, 110, 30});
    licence->setTitle("《用户协议》");
    licence->setTitleColor(kit::Color::rgb(255, 87, 26));
    licence->titleLabel()->font = kit::Font::system(13);
    licence->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->toLicenceView();
    });
    rootView->addSubview(licence);

    auto finish = AccountFormViews::mainButton(*rootView, agreementY + 50, "完成注册");
    finish->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->finishClicked();
    });

    // The agreement starts ticked; only a photo of this registration is sent.
    agreeSwitchBtn->setSelected(true);
    // Has to run before the optionClicked call at the end, which would otherwise show a photo left
    // by an earlier registration.
    kit::file::remove(photoPath());
    optionOne->setSelected(false);
    optionTwo->setSelected(false);
    passwordTextField->addTarget(this, kit::ControlEvent::EditingChanged, [weak] {
        if (auto self = weak.lock()) self->textfieldDidChange();
    });

    userHeadImg->image = kit::Image::named("us_headimage_default", {80, 80});
    // Half of the 80 point side, which makes the avatar a circle.
    userHeadImg->layer().cornerRadius = 40;
    userHeadImg->setClipsToBounds(true);
    userHeadImg->contentMode = kit::ContentMode::ScaleAspectFill;
    userHeadImg->layer().shadowColor = kit::Color::white();
    userHeadImg->layer().shadowOffset = {4, 4};
    userHeadImg->layer().shadowOpacity = 0.5;
    userHeadImg->layer().shadowRadius = 2;
    userHeadImg->layer().borderColor = kit::Color::white();
    userHeadImg->layer().borderWidth = 2;
    userHeadImg->userInteractionEnabled = true;
    userHeadImg->backgroundColor = kit::Color::white();
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(this, [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->editPortrait();
    });
    userHeadImg->addGestureRecognizer(tap);

    // Offers a nickname so the field need not be typed: two characters and six random digits make
    // 8, within kNicknameLimit of 12.
    if (nickNameField->text().empty()) {
        std::string digits;
        for (int i = 0; i < 6; ++i) digits += static_cast<char>('0' + kit::random::next32() % 9);
        nickNameField->setText("车友" + digits);
    }
    // Going through the handler rather than just setting the flag also picks a stock avatar and
    // stores its name. It uses rootView, both options and userHeadImg, so it must follow their
    // creation.
    optionClicked(*optionOne);
}

void InfoInputViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Paired with pageEnd in viewDidDisappear; both must pass the same page name.
    kit::Analytics::pageBegin(kPage);
}

void InfoInputViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kPage);
}

void InfoInputViewController::textFiledEditChanged() {
    const std::string& text = nickNameField->text();
    // The text is written back only when it is over the limit, so ordinary typing leaves the field
    // alone. Thirteen ASCII letters are cut to the first twelve.
    if (FieldChecks::length(text) > static_cast<std::size_t>(kNicknameLimit)) {
        nickNameField->setText(kit::text::utf16Prefix(text, kNicknameLimit));
    }
}

void InfoInputViewController::textfieldDidChange() {
    const std::string& text = passwordTextField->text();
    // Reaching the limit is already too long, hence >= here, while the nickname check uses >
    // because its limit is still allowed.
    if (FieldChecks::length(text) >= FieldChecks::kPasswordLimit) {
        kit::ProgressHUD::showErrorWithStatus("设置的密码需小于24位");
        passwordTextField->setText(withoutLast(text));
    }
}

// Selects one sex and clears the other, then refreshes the avatar. The buttons are told apart by
// tag, so the tags given in viewDidLoad must stay in step with the constants.
void InfoInputViewController::optionClicked(kit::Button& option) {
    rootView->endEditing(true);
    option.setSelected(true);
    if (option.tag == kMaleTag) {
        optionOne->setSelected(true);
        optionTwo->setSelected(false);
    } else if (option.tag == kFemaleTag) {
        optionOne->setSelected(false);
        optionTwo->setSelected(true);
    } else {
        return;
    }
    auto bytes = kit::file::read(photoPath());
    // A staged photo wins over the stock pictures, so changing the sex does not replace it. A
    // missing or undecodable file gives null and falls through to a stock picture.
    if (auto photo = bytes ? kit::ImageCodec::decode(*bytes) : nullptr) {
        userHeadImg->image = photo;
        return;
    }
    const char* format = option.tag == kMaleTag ? "register_headimg_man%d" : "register_headimg_woman%d";
    // The remainder is 0 to 2, so the suffix runs from 1 to 3: a random 7 leaves 1 and selects
    // register_headimg_man2 for male.
    const std::string name = kit::text::format(format, static_cast<int>(kit::random::next32() % 3) + 1);
    userHeadImg->image = kit::Image::named(name, {80, 80});
    auto& defaults = kit::UserDefaults::standard();
    // Stores the name of the stock picture just shown; the early return above leaves this setting
    // untouched when a photo is used.
    defaults.set("userIcon", name);
    defaults.synchronize();
}

void InfoInputViewController::agreeSwitchClicked() {
    agreeSwitchBtn->setSelected(!agreeSwitchBtn->isSelected());
    registerAgreeImg->image = kit::Image::named(
        agreeSwitchBtn->isSelected() ? "register_selected_icon" : "register_unselected_icon", {20, 20});
}

void InfoInputViewController::toLicenceView() {
    ScreenRouter::present(*this, "licence", "用户协议", kit::Value::dict(), false);
}

void InfoInputViewController::backClicked() { dismissViewController(true); }

void InfoInputViewController::editPortrait() {
    PhotoSources::chooseAvatar(*this, rootView, weakSelf<InfoInputViewController>(this));
}

void InfoInputViewController::imagePickerDidFinishPicking(kit::ImagePickerController& picker,
                                                         const kit::PickedMedia& media) {
    auto weak = weakSelf<InfoInputViewController>(this);
    // The handler holds the controller weakly, so an image staged after the form has gone is
    // dropped.
    PhotoSources::closeAndStage(picker, media, true, [weak](kit::ImagePtr staged) {
        if (auto self = weak.lock()) self->saveImage(*staged);
    });
    // Uses the same light style that preferredStatusBarStyle reports for this screen.
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent, true);
}

void InfoInputViewController::imagePickerDidCancel(kit::ImagePickerController& picker) {
    picker.dismissViewController(true);
}

void InfoInputViewController::saveImage(const kit::Image& image) {
    const std::string path = photoPath();
    // The old photo goes first, so if encoding or writing fails, optionClicked does not find an
    // earlier choice and show it as the current one.
    kit::file::remove(path);
    auto jpeg = kit::ImageCodec::encodeJpeg(image, kPhotoQuality);
    if (!jpeg || !kit::file::writeAtomically(path, *jpeg)) return;
    // Shows what was really written, with its JPEG compression, rather than the picture passed in.
    // If it cannot be read back, the avatar on screen stays as it was.
    auto bytes = kit::file::read(path);
    if (auto photo = bytes ? kit::ImageCodec::decode(*bytes) : nullptr) userHeadImg->image = photo;
}

std::string InfoInputViewController::removeSpaceAndNewline(const std::string& text) {
    return FieldChecks::removeSpaceAndNewline(text);
}

void InfoInputViewController::finishClicked() {
    // Validation runs in stages, nickname, then sex, then password and agreement, and a failing
    // stage returns before anything is sent.
    const std::string nickname = nickNameField->text();
    if (!FieldChecks::nickname(nickname, "请输入昵称").passOrShow()) return;
    if (!optionOne->isSelected() && !optionTwo->isSelected()) {
        auto alert = std::make_shared<kit::AlertView>("提醒", "请选择您的性别，不可更改噢",
                                                      std::weak_ptr<kit::AlertViewDelegate>(), "好");
        alert->show();
        return;
    }
    const std::string password = passwordTextField->text();
    FieldChecks rest;
    // Login refuses fewer than 6 characters, so a shorter password is refused here too.
    rest.check(password.empty(), "请设置密码")
        .check(FieldChecks::tooShort(password), "密码长度必须大于6位")
        .check(!agreeSwitchBtn->isSelected(), "请您阅读并同意Torvane用户协议");
    if (!rest.passOrShow()) return;

    kit::ProgressHUD::showSuccessWithStatus("注册中...");
    // The check above guarantees that one option is selected, so anything but male means female: 1
    // is male, 2 is female.
    const int sex = optionOne->isSelected() ? 1 : 2;
    auto weak = weakSelf<InfoInputViewController>(this);
    AccountRequest::RegisterUserInfo(
        phoneNumber, password, nickname, 1, 1, "jpg", sex, "", 0,
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->registered(reply);
        },
        [](const kit::HttpError&) { kit::ProgressHUD::dismiss(); });
}

void InfoInputViewController::registered(const kit::Value& reply) {
    kit::ProgressHUD::dismiss();
    // Both conditions are needed: status 1 alone would let a reply without a uid overwrite the
    // sign-in record.
    if (reply.get("status").intValue() != 1 || !holdsUser(reply)) {
        kit::Toast::show("注册失败，请稍后再试", kFailedToastSeconds, kFailedToastAboveBottom);
        return;
    }
    // The record is stored before the notification goes out, so observers that read the current
    // user find the new one. The screens are closed and the tab bar restored in between, so
    // observers run after those calls too.
    Users::updateSignInRecord(reply);
    presentingViewManage();
    if (auto shell = AppShell::shared()) shell->restoreRootToTabBar();
    kit::NotificationCenter::defaultCenter().post("NSNOTIFICATION_USER_LOGIN_SUCCESS");
}

void InfoInputViewController::presentingViewManage() {
    // Step 1, the login screen, and the screen the login gate opened it over.
    auto presenter = presentingViewController();
    auto login = presenter ? presenter->presentingViewController() : nullptr;
    auto under = login ? login->presentingViewController() : nullptr;
    // Takes the lowest screen found, because dismissing from there closes everything presented
    // above it in one go. With a login but nothing under it, login closes step 1 and this form;
    // with no login, step 1 closes this form alone.
    auto closer = under ? under : login ? login : presenter;
    if (closer) closer->dismissViewController(true);
    // A first step pushed onto a stack (rather than presented) leaves it too.
    if (auto first = stepOne.lock()) {
        auto nav = first->navigationController();
        // Pops only when the first step is on top and is not the stack's root, so no other screen
        // is removed and the stack is not asked to give up its last one. A top controller equal to
        // first also means the list is not empty, which front() requires.
        if (nav && nav->topViewController() == first && nav->viewControllers().front() != first) {
            nav->popViewController(true);
        }
    }
}

void InfoInputViewController::shiftForm(double amount) {
    // Once lifted, the form stays where it is while editing moves between fields; keyboardHide
    // clears the flag.
    if (isMove) return;
    isMove = true;
    // The animation captures the view and the target instead of this, so it does not depend on the
    // controller's lifetime.
    auto form = rootView;
    // Measured from the resting position, not the current one, so lifts cannot add up.
    const double y = restingY_ - amount;
    kit::View::animate(kShiftSeconds, [form, y] {
        auto frame = form->frame();
        frame.y = y;
        form->setFrame(frame);
    });
}

void InfoInputViewController::textFieldDidBeginEditing(kit::TextField& field) {
    const double height = kit::Screen::main().height;
    // The password row sits lower than the nickname row and needs the larger lift. At a height of
    // 480 the lifts are 160 and 80; at 568 only the password lifts, by 80; taller screens do not
    // move.
    if (&field == passwordTextField.get()) {
        if (height <= 480) shiftForm(160);
        else if (height <= 568) shiftForm(80);
    } else if (&field == nickNameField.get()) {
        if (height <= 480) shiftForm(80);
    }
}

void InfoInputViewController::keyboardHide(kit::GestureRecognizer& tap) {
    BaseViewController::keyboardHide(tap);
    // Taller screens are never shifted, so there is nothing to put back. This bound must match the
    // largest height in textFieldDidBeginEditing, or a lifted form would stay up.
    if (kit::Screen::main().height > 568) return;
    auto form = rootView;
    const double y = restingY_;
    kit::View::animate(kShiftSeconds, [form, y] {
        auto frame = form->frame();
        frame.y = y;
        form->setFrame(frame);
    });
    isMove = false;
}

}  // namespace client
