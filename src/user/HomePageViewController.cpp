/*
 * Shows the user's own profile and lets them change its parts. The views are built first with
 * placeholders, then a profile request fills them, or the values kept in Users do if it fails.
 * Taps in the rows arrive as signals and lead to the birthday popup or to an editor screen, which
 * hands its result back through a callback. Avatar and age changes appear at once and are undone
 * if the server refuses them; Users is updated after acceptance. Callbacks hold the controller
 * weakly, so a late answer to a closed screen does nothing.
 */
#include "src/user/HomePageViewController.h"

#include <algorithm>

#include "kit/foundation/DateFormat.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/AccountRequest.h"
#include "src/net/CommonUtils.h"
#include "src/net/WebService.h"
#include "src/session/BindingsPhoneViewController.h"
#include "src/session/PasswordViewController.h"
#include "src/session/PhoneViewController.h"
#include "src/session/PhotoSources.h"
#include "src/session/Users.h"
#include "src/ui/PopupController.h"
#include "src/ui/TwinkleLayer.h"
#include "src/ui/WeakSelf.h"
#include "src/ui/YRUISignal.h"
#include "src/user/NickViewController.h"
#include "src/user/SigViewController.h"

namespace client {

namespace {

constexpr const char* kDataPage = "My_Information_Page";
constexpr const char* kDayPattern = "yyyy-MM-dd";
constexpr double kPhotoQuality = 0.6;
constexpr double kHeadRowY = 15;
constexpr double kRowGap = 15;
// Added to the signature row's height to get the scrollable height: with a row of 100 that is 705
// before the profile arrives and 637 after.
constexpr double kContentBeforeLoad = 605;
constexpr double kContentAfterLoad = 537;
// Both limits are inclusive: 1 and 120 pass, 0 and 121 are refused.
constexpr int kYoungestAge = 1;
constexpr int kOldestAge = 120;

// The age as the profile gives it: a whole number of years, or nothing for
// text, negatives and other oddities.
std::string ageText(const kit::Value& age) {
    // Numbers skip the three-digit limit applied to text below; a negative one shows as empty.
    if (age.isInt() || age.isReal()) {
        return age.integerValue() >= 0 ? std::to_string(age.integerValue()) : std::string();
    }
    const std::string text = age.stringValue();
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // "35" is kept, while "", "-5", "3a" and "1000" all give an empty text.
    return digits && text.size() <= 3 ? text : std::string();
}

// "phone" may come as text, as a number or as null.
std::string phoneText(const kit::Value& phone) {
    // Other kinds, a real number included, count as no phone at all.
    return phone.isString() || phone.isInt() ? phone.stringValue() : std::string();
}

// The one place the chosen avatar is staged on disk; saveImage clears, writes and, on failure,
// removes this same file.
std::string photoPath() { return kit::Sandbox::documentPath(HomePageViewController::kPhotoFile); }

}  // namespace

// The views must exist before the request starts, because both its success and its failure handler
// write straight into their labels.
void HomePageViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    initView();
    loadUserInfo();
}

// The style belongs to the shared application object, where another screen can change it, so it is
// set on every appearance and not once at load.
void HomePageViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent);
}

// Opens the page visit that viewDidDisappear closes; both must use the same page name for the pair
// to match.
void HomePageViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin(kDataPage);
}

void HomePageViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kDataPage);
}

void HomePageViewController::initView() {
    setTitle("我的资料");
    const auto& root = view();
    root->backgroundColor = kit::Color::rgb(245, 245, 245);
    const double width = kit::Screen::main().width;
    const double height = kit::Screen::main().height;
    auto weak = weakSelf<HomePageViewController>(this);

    scrollerViwe = std::make_shared<BaseScrollView>(kit::Rect{0, kNavigationHeight, width, height});
    scrollerViwe->delaysContentTouches = false;
    scrollerViwe->alwaysBounceVertical = true;
    scrollerViwe->showsVerticalScrollIndicator = false;
    root->addSubview(scrollerViwe);

    headView = UserHeadImgView::instanceUserHeadImgView();
    headView->setFrame({0, kHeadRowY, width, UserHeadImgView::kHeight});
    scrollerViwe->addSubview(headView);
    auto picture = headView->userHeadImg.lock();
    // 33 is half of the 66 by 66 size asked for the default picture, which makes a picture of that
    // size round; clipping cuts the image to that outline.
    picture->layer().cornerRadius = 33;
    picture->setClipsToBounds(true);
    picture->contentMode = kit::ContentMode::ScaleAspectFill;
    picture->layer().borderWidth = 2;
    picture->layer().borderColor = kit::Color::clear();
    picture->userInteractionEnabled = true;
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    // A tap on the picture itself passes true and so gets the twinkle effect; the button below
    // passes false and goes straight to choosing a photo.
    tap->addTarget(this, [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->addPhotoClicked(true);
    });
    picture->addGestureRecognizer(tap);
    kit::ImageLoader::shared().setImage(picture, userHeadImgUrl, kit::Image::named("us_headimage_default", {66, 66}));
    headView->uptateImgBtn.lock()->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->addPhotoClicked(false);
    });

    signatureView = SignatureView::instanceSignatureCustomView();
    scrollerViwe->addSubview(signatureView);
    otherView = OtherView::instanceOtherViewCustomView();
    scrollerViwe->addSubview(otherView);
    // Gives the two lower views their first frames and the scroll view its first content size, so
    // the page is laid out before any answer arrives.
    showSignature("", false);
}

// Places everything that depends on the signature's length. The row is as tall as the measured
// text but never below the minimum, and the rows under it move down by the same amount. An empty
// text shows the placeholder at the minimum height.
void HomePageViewController::showSignature(const std::string& text, bool loaded) {
    const double width = kit::Screen::main().width;
    double height = SignatureView::kMinimumHeight;
    if (!text.empty()) {
        height = std::max(height, CommonUtils::heightForString(text, SignatureView::kFontSize, width - 130));
    }
    const double top = kHeadRowY + UserHeadImgView::kHeight + kRowGap;
    signatureView->setFrame({0, top, width, height});
    signatureView->sigLabel.lock()->setText(text.empty() ? kSignaturePlaceholder : text);
    signatureView->layoutIfNeeded();
    otherView->setFrame({0, top + height + kRowGap, width, OtherView::kHeight});
    scrollerViwe->setContentSize({width, height + (loaded ? kContentAfterLoad : kContentBeforeLoad)});
}

bool HomePageViewController::handleYRUISignal(YRUISignal& signal) {
    if (signal.name == "OtherViewClickedEvent") {
        // The pointer form of any_cast yields null when the signal carries something else, where
        // the reference form would throw; a missing button then gives tag 0.
        const auto* button = std::any_cast<std::shared_ptr<kit::Button>>(&signal.userInfo);
        const int tag = button && *button ? (*button)->tag : 0;
        if (tag == OtherView::Nickname) toNicknameView();
        if (tag == OtherView::Age) showAgeView();
        if (tag == OtherView::Phone) toPhoneView();
        if (tag == OtherView::Password) toAlterpasswordView();
    } else if (signal.name == "signatureClicked") {
        toSignatureInputView();
    }
    // Returned for unknown signal names as well, not just for the two handled here.
    return true;
}

// Also called after a signature edit, so it must stay repeatable: the handlers overwrite texts and
// frames and add no views.
void HomePageViewController::loadUserInfo() {
    auto weak = weakSelf<HomePageViewController>(this);
    WebService::getUserInfomationWithUserID(
        Users::getUID(),
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->profileLoaded(reply);
        },
        [weak](const kit::HttpError&) {
            if (auto self = weak.lock()) self->showRecordValues();
        });
}

void HomePageViewController::profileLoaded(const kit::Value& reply) {
    const kit::Value& info = reply.get("user_info");
    // A missing flag leaves the earlier value in place; toPhoneView later uses it to pick its
    // screen.
    if (!info.get("is_third_party").isNull()) is_third_party = info.get("is_third_party").intValue();
    const kit::Value& comment = info.get("comment");
    showSignature(comment.isString() ? comment.stringValue() : std::string(), true);
    otherView->nameLab.lock()->setText(info.get("nickname").isString() ? info.get("nickname").stringValue() : "");
    // A null age leaves the label as it is, while an age that is present but unusable clears it.
    if (!info.get("age").isNull()) otherView->ageLab.lock()->setText(ageText(info.get("age")));
    const std::string phone = phoneText(info.get("phone"));
    // A phone needs at least two characters to count, so "" and "0" both mean none. The result
    // decides whether the password row is visible, whether the number or the binding hint shows,
    // and which screen toPhoneView opens.
    is_setPhone = kit::text::utf16Length(phone) > 1;
    otherView->passwordView.lock()->hidden = !is_setPhone;
    otherView->phoneLab.lock()->setText(is_setPhone ? phone : kBindPhoneHint);
}

// Fallback for a failed profile request: the labels take the values kept in Users, with the same
// hints for an empty signature or phone as after a successful load.
void HomePageViewController::showRecordValues() {
    const std::string signature = Users::signature();
    signatureView->sigLabel.lock()->setText(signature.empty() ? kSignaturePlaceholder : signature);
    const std::string phone = Users::phoneNumber();
    otherView->phoneLab.lock()->setText(phone.empty() ? kBindPhoneHint : phone);
    otherView->nameLab.lock()->setText(Users::nickname());
    otherView->ageLab.lock()->setText(std::to_string(Users::age()));
}

// --- the avatar

void HomePageViewController::addPhotoClicked(bool fromImage) {
    kit::Analytics::event("Click_InfoCenter_HeadIcon");
    if (fromImage) twinkle(headView->userHeadImg.lock());
    PhotoSources::chooseAvatar(*this, view(), weakSelf<HomePageViewController>(this));
}

void HomePageViewController::imagePickerDidFinishPicking(kit::ImagePickerController& picker,
                                                        const kit::PickedMedia& media) {
    // The picker's result is staged first; saveImage then receives the picture and copes with a
    // null one.
    auto weak = weakSelf<HomePageViewController>(this);
    PhotoSources::closeAndStage(picker, media, true, [weak](kit::ImagePtr staged) {
        if (auto self = weak.lock()) self->saveImage(staged);
    });
}

void HomePageViewController::imagePickerDidCancel(kit::ImagePickerController& picker) {
    picker.dismissViewController(true);
}

// Writes the picture as a JPEG file, shows it and starts the upload. The old file goes first, so a
// failed write cannot leave an earlier picture to be sent.
void HomePageViewController::saveImage(const kit::ImagePtr& image) {
    kit::Analytics::event("HeadIcon_Modify");
    auto picture = headView->userHeadImg.lock();
    const std::string path = photoPath();
    kit::file::remove(path);
    // Without a staged file the upload would carry the default avatar, so a
    // picture that cannot be written is never sent.
    auto jpeg = image ? kit::ImageCodec::encodeJpeg(*image, kPhotoQuality) : std::nullopt;
    // The preview is decoded from the very bytes written, so the user sees the compressed picture.
    // A failed encode, write or decode all end in a null here and take the same error path.
    auto staged = jpeg && kit::file::writeAtomically(path, *jpeg) ? kit::ImageCodec::decode(*jpeg) : nullptr;
    if (!staged) {
        kit::file::remove(path);
        kit::ProgressHUD::showErrorWithStatus("图片无法使用，请换一张");
        return;
    }
    // Remembers the picture to return to, and must run before the new one is set. Once filled it
    // is left alone here and replaced only on acceptance, so an unconfirmed picture does not
    // become the fallback.
    if (!acceptedAvatar_) acceptedAvatar_ = picture->image;
    // The load begun in initView may still be running; it is cancelled so that it does not replace
    // the picture just chosen.
    kit::ImageLoader::shared().cancel(*picture);
    picture->image = staged;
    auto weak = weakSelf<HomePageViewController>(this);
    AccountRequest::PostUserIconWithtype(
        2, 1, "jpg", 0,
        [weak](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->avatarAnswered(reply);
        },
        // The transport tells why the request failed.
        [weak](const kit::HttpError&) {
            if (auto self = weak.lock()) self->avatarRefused();
        });
}

void HomePageViewController::avatarAnswered(const kit::Value& reply) {
    // A refusal shows nothing of this screen's own; the picture before it comes back.
    if (reply.get("status").intValue() != 1) {
        avatarRefused();
        return;
    }
    // From here on a refused change falls back to the picture now on display.
    acceptedAvatar_ = headView->userHeadImg.lock()->image;
    kit::ProgressHUD::showSuccessWithStatus("更换头像成功");
    const kit::Value& icon = reply.get("user_info").get("icon");
    // A missing or empty icon address keeps the one already stored.
    if (icon.isString() && !icon.stringValue().empty()) Users::setHeadString(icon.stringValue());
}

void HomePageViewController::avatarRefused() {
    if (acceptedAvatar_) headView->userHeadImg.lock()->image = acceptedAvatar_;
}

// --- birthday and age

void HomePageViewController::showAgeView() {
    birthdayView = BirthdayView::defaultBirthdayView();
    auto weak = weakSelf<HomePageViewController>(this);
    birthdayView->confirmButton.lock()->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->birthdayClicked();
    });
    auto picker = birthdayView->datePicker.lock();
    const kit::Value stored = kit::UserDefaults::standard().get(kBirthdayKey);
    // Without a stored birthday, or with one that does not parse, the picker keeps its own
    // starting date. The shown day is refreshed after setDate because it follows the picker.
    if (auto day = stored.isString() ? kit::DateFormat::parse(stored.stringValue(), kDayPattern) : std::nullopt) {
        picker->setDate(kit::Date{*day});
        birthdayView->showPickedDay();
    }
    auto popup = std::make_shared<PopupController>(birthdayView);
    popup->showOver(*view());
}

void HomePageViewController::birthdayClicked() {
    // The popup closes before the check, so after an invalid birthday the user has to open it
    // again.
    birthdayView->dismissViewSpringAction();
    // Formatting drops the time of day. The same day text is used to compute the age and, after
    // acceptance, is stored for the next popup.
    const std::string birthday = kit::DateFormat::format(birthdayView->datePicker.lock()->date().seconds, kDayPattern);
    const int age = CommonUtils::getAgeWithBirthday(birthday);
    if (age < kYoungestAge || age > kOldestAge) {
        kit::ProgressHUD::showErrorWithStatus("输入生日有误");
        return;
    }
    auto label = otherView->ageLab.lock();
    // The old text is taken before the label changes and travels by value with both handlers,
    // which restore it on a refusal or a failed request.
    const std::string shownBefore = label->text();
    label->setText(std::to_string(age));
    auto weak = weakSelf<HomePageViewController>(this);
    AccountRequest::UpdataphoneAge(
        age,
        [weak, age, birthday, shownBefore](kit::Value reply, kit::Value) {
            if (auto self = weak.lock()) self->ageAnswered(reply, age, birthday, shownBefore);
        },
        [weak, shownBefore](const kit::HttpError&) {
            if (auto self = weak.lock()) self->otherView->ageLab.lock()->setText(shownBefore);
        });
}

void HomePageViewController::ageAnswered(const kit::Value& reply, int age, const std::string& birthday,
                                         const std::string& shownBefore) {
    // A refusal shows nothing of this screen's own; the age before it comes back.
    if (reply.get("status").intValue() != 1) {
        otherView->ageLab.lock()->setText(shownBefore);
        return;
    }
    // Age and birthday are stored together and only after acceptance, so the day preset in the
    // next popup belongs to an age the server took.
    Users::setAge(age);
    auto& defaults = kit::UserDefaults::standard();
    defaults.set(kBirthdayKey, birthday);
    defaults.synchronize();
}

// --- the screens it opens

void HomePageViewController::toNicknameView() {
    auto editor = std::make_shared<NickViewController>();
    editor->nickStr = otherView->nameLab.lock()->text();
    auto weak = weakSelf<HomePageViewController>(this);
    // Runs when the editor hands back a name; the label and Users change together, without loading
    // the profile again.
    editor->nickBlock = [weak](const std::string& nickname) {
        auto self = weak.lock();
        if (!self) return;
        self->otherView->nameLab.lock()->setText(nickname);
        Users::setNickName(nickname);
    };
    if (auto nav = navigationController()) nav->pushViewController(editor, true);
}

void HomePageViewController::toSignatureInputView() {
    auto editor = std::make_shared<SigViewController>();
    const std::string shown = signatureView->sigLabel.lock()->text();
    // The placeholder is only a hint on the label, so it is turned back into an empty text and the
    // user does not start by editing it.
    editor->sigContent = shown == kSignaturePlaceholder ? std::string() : shown;
    auto weak = weakSelf<HomePageViewController>(this);
    editor->sigTextBlock = [weak](const std::string& signature) {
        auto self = weak.lock();
        if (!self) return;
        // An emptied signature can be shown at once. Any other text is fetched again with the
        // profile, whose handler also recomputes the row height and moves the rows below.
        if (signature.empty()) {
            self->showSignature("", true);
        } else {
            self->loadUserInfo();
        }
    };
    if (auto nav = navigationController()) nav->pushViewController(editor, true);
}

void HomePageViewController::toPhoneView() {
    auto weak = weakSelf<HomePageViewController>(this);
    auto handBack = [weak](const std::string& phone) {
        auto self = weak.lock();
        if (!self) return;
        self->otherView->phoneLab.lock()->setText(phone);
        Users::setPhoneNumber(phone);
    };
    std::shared_ptr<PhoneCodeScreen> screen;
    // The binding screen is for a third-party account (flag 1) without a phone. Flag 1 with a
    // phone, or any other flag value, opens the ordinary phone screen.
    if (is_third_party != 1 || is_setPhone) {
        screen = std::make_shared<PhoneViewController>();
    } else {
        screen = std::make_shared<BindingsPhoneViewController>();
    }
    // Both screens share the PhoneCodeScreen base, so one callback serves either choice.
    screen->phoBlock = handBack;
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

// Reached from the password row, which profileLoaded hides while the account has no phone.
void HomePageViewController::toAlterpasswordView() {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<PasswordViewController>(), true);
}

}  // namespace client
