/*
 * Builds the registration form and guards the way to the profile step. The number is checked for
 * being taken twice, when its field loses focus and when a code is asked for; both answers arrive
 * later and meet in registeredPhone_ through markRegistered. A code is sent only after the second
 * check reports the number as free. nextClicked then compares the typed code through the same
 * SmsVerification object and passes the number on to InfoInputViewController.
 */
#include "src/session/RePhoneViewController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/CommonUtils.h"
#include "src/session/AccountFormViews.h"
#include "src/session/FieldChecks.h"
#include "src/session/InfoInputViewController.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr const char* kTaken = "手机号已被注册";
constexpr const char* kBadPhone = "手机号格式错误";

}  // namespace

void RePhoneViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    navigationView->hidden = true;
    const auto& root = view();
    const double width = kit::Screen::main().width;
    // The views below keep these callbacks, and the controller keeps the views. A strong reference
    // would close that circle and keep the screen alive after it is left.
    auto weak = weakSelf<RePhoneViewController>(this);

    root->addSubview(AccountFormViews::topBar("注册", [weak] {
        if (auto self = weak.lock()) self->backClicked();
    }));

    const double top = AccountFormViews::kTopBarHeight + 20;
    phoneTextField = AccountFormViews::fieldRow(*root, top, "请输入手机号");
    phoneTextField->keyboardType = kit::KeyboardType::NumberPad;
    phoneTextField->setDelegate(weak);

    const double codeY = top + AccountFormViews::kRowHeight + 1;
    verifyTextField = AccountFormViews::fieldRow(*root, codeY, "请输入验证码", AccountFormViews::kCodeButtonWidth);
    verifyTextField->keyboardType = kit::KeyboardType::NumberPad;
    verifyBtn = AccountFormViews::codeButton(*root, codeY);
    verifyBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->verifyClicked();
    });
    verifyTimeLab = AccountFormViews::countdownLabel(*root, codeY);
    // The button and the countdown label must both exist by now, since the verification object is
    // given the two of them here.
    sms.attach(verifyBtn, verifyTimeLab);

    auto next = AccountFormViews::mainButton(*root, codeY + AccountFormViews::kRowHeight + 30, "下一步");
    next->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->nextClicked();
    });

    const double agreementY = codeY + AccountFormViews::kRowHeight + 90;
    AccountFormViews::caption(*root, {width / 2 - 120, agreementY, 130, 20}, "注册即表示您同意")->textAlignment =
        kit::TextAlignment::Right;
    auto licence = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    // The caption ends at centre + 10, where this button begins. Being 30 high and starting 5
    // higher, it shares its middle line, agreementY + 10, with the 20-point caption.
    licence->setFrame({width / 2 + 10, agreementY - 5, 110, 30});
    licence->setTitle("《用户协议》");
    licence->setTitleColor(kit::Color::rgb(255, 87, 26));
    licence->titleLabel()->font = kit::Font::system(13);
    licence->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->toLicenceView();
    });
    root->addSubview(licence);
}

// The verdict belongs to a number, not to the field: editing the text makes this false without
// clearing anything, and typing the same number again makes it true. Before viewDidLoad there is
// no field and the answer is false.
bool RePhoneViewController::isRegister() const {
    return !registeredPhone_.empty() && phoneTextField && phoneTextField->text() == registeredPhone_;
}

void RePhoneViewController::markRegistered(const std::string& phone, bool registered) {
    if (registered) {
        // One number is remembered at a time, so a newly found one replaces the last.
        registeredPhone_ = phone;
    } else if (registeredPhone_ == phone) {
        // Clears only its own number. If A is remembered as taken and a late answer says B is
        // free, A stays remembered.
        registeredPhone_.clear();
    }
}

void RePhoneViewController::verifyClicked() {
    const std::string phone = phoneTextField->text();
    FieldChecks checks;
    checks.check(phone.empty(), "请输入手机号")
        .check(!CommonUtils::isValidateMobile(phone), kBadPhone)
        .check(isRegister(), kTaken);
    if (!checks.passOrShow()) return;
    auto weak = weakSelf<RePhoneViewController>(this);
    SmsVerification::checkRegistered(phone, [weak, phone](int status) {
        auto self = weak.lock();
        // The screen may have been closed while the request ran; the answer is then dropped.
        if (!self) return;
        if (status == SmsVerification::kRegistered) {
            kit::ProgressHUD::showErrorWithStatus(kTaken);
            // Remembered so that the next tap with the same number stops at the local check.
            self->markRegistered(phone, true);
        } else if (status == 1) {
            self->markRegistered(phone, false);
            // Sends to the number that was checked, which may differ from what the field holds by
            // now. A status other than these two sends no code and leaves the stored verdict
            // alone.
            self->getVerifyCode(phone);
        }
    });
}

void RePhoneViewController::getVerifyCode(const std::string& phone) { sms.getVerifyCode(phone); }

void RePhoneViewController::textFieldDidEndEditing(kit::TextField& field) {
    // Only the phone field has its delegate set in viewDidLoad; the comparison keeps the handler
    // right if another field gets one too.
    if (&field != phoneTextField.get()) return;
    const std::string phone = field.text();
    if (!CommonUtils::isValidateMobile(phone)) {
        kit::ProgressHUD::showErrorWithStatus(kBadPhone);
        return;
    }
    auto weak = weakSelf<RePhoneViewController>(this);
    SmsVerification::checkRegistered(phone, [weak, phone](int status) {
        auto self = weak.lock();
        if (!self) return;
        // Cleared first and set again below if the number is taken. Unlike in verifyClicked, a
        // status that is neither answer thus also forgets an earlier verdict on this number.
        self->markRegistered(phone, false);
        if (status == SmsVerification::kRegistered) {
            kit::ProgressHUD::showErrorWithStatus(kTaken);
            self->markRegistered(phone, true);
        }
    });
}

void RePhoneViewController::nextClicked() {
    const std::string phone = phoneTextField->text();
    const std::string code = verifyTextField->text();
    FieldChecks checks;
    checks.check(phone.empty(), "请输入手机号")
        .check(!CommonUtils::isValidateMobile(phone), kBadPhone)
        .check(code.empty(), "请输入验证码")
        .check(!sms.matches(code, phone), "验证码错误");
    if (!checks.passOrShow()) return;
    auto profile = std::make_shared<InfoInputViewController>();
    profile->phoneNumber = phone;
    // The profile step gets a weak reference to this screen, so it must expect the screen to be
    // gone when it uses it.
    profile->stepOne = weakSelf<RePhoneViewController>(this);
    presentViewController(profile, true);
}

void RePhoneViewController::toLicenceView() {
    ScreenRouter::present(*this, "licence", "用户协议", kit::Value::dict(), false);
}

void RePhoneViewController::backClicked() { AccountFormViews::close(*this); }

}  // namespace client
