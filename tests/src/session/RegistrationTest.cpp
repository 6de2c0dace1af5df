// Registration: the phone step proves a free number with the stand-in's SMS
// code, the profile step registers with an avatar upload, stores the user
// and closes the login and registration screens together.

#include <gtest/gtest.h>

#include <filesystem>

#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Toast.h"
#include "src/session/InfoInputViewController.h"
#include "src/session/RePhoneViewController.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/session/AccountScreenFixture.h"

namespace client::accounttest {
namespace {

using kit::testing::Query;

constexpr const char* kFreeNumber = "13700137000";

// SetUp() already brings each test to the phone step. The helpers lead on from there, and a test
// that needs another screen size calls start() again.
class RegistrationTest : public AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        start();
    }
    // The phone step over the login screen the gate presented over the home screen.
    void start(kit::Size screen = {375, 667}) {
        // The boot comes first because the login screen is presented over home, and registration
        // in turn over login. That order is what a finished registration has to undo.
        boot(screen);
        login = std::make_shared<BaseViewController>();
        home->presentViewController(login, false);
        ScreenRouter::present(*login, "register", "注册", kit::Value::dict());
        driver->settle();
    }

    // Gives null while another screen is visible. The tests rely on this: a null profileStep()
    // means the phone step was not passed.
    std::shared_ptr<RePhoneViewController> phoneStep() { return driver->visibleController<RePhoneViewController>(); }
    std::shared_ptr<InfoInputViewController> profileStep() {
        return driver->visibleController<InfoInputViewController>();
    }

    // Types the number, asks for a code and returns the code the stand-in texted.
    std::string requestCode(const std::string& phone) {
        // The field is found by its prompt. Tests that change a number already entered go through
        // phoneTextField instead. The checks are EXPECTs because a function returning a value
        // cannot use ASSERT.
        EXPECT_TRUE(driver->type(Query::text("请输入手机号"), phone));
        EXPECT_TRUE(driver->tap("获取验证码"));
        settle();
        return textedCode(phone);
    }

    // A failed ASSERT ends this helper but not the test that called it, which carries on with its
    // next line.
    void toProfileStep(const std::string& phone = kFreeNumber) {
        const std::string code = requestCode(phone);
        ASSERT_EQ(code.size(), 4u);
        ASSERT_TRUE(driver->type(Query::text("请输入验证码"), code));
        ASSERT_TRUE(driver->tap("下一步"));
        settle();
        ASSERT_TRUE(profileStep());
    }

    // Held by the fixture so that a test can tell whether going back led to this very screen.
    std::shared_ptr<BaseViewController> login;
};

TEST_F(RegistrationTest, ANewNumberBecomesASignedInUser) {
    toProfileStep();
    auto profile = profileStep();
    EXPECT_EQ(profile->phoneNumber, kFreeNumber);

    // A made-up nickname of "车友" and six digits (never a 9), male chosen, a male avatar staged by name.
    const std::string nickname = profile->nickNameField->text();
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // nickname begins with the two characters.
    ASSERT_EQ(nickname.rfind("车友", 0), 0u);
    // size() counts bytes, and so does substr, so the cut falls right behind the prefix. What is
    // left is plain digits of one byte each, which makes the size of 6 below a count of digits.
    const std::string digits = nickname.substr(std::string("车友").size());
    EXPECT_EQ(digits.size(), 6u);
    EXPECT_EQ(digits.find_first_not_of("012345678"), std::string::npos) << digits;
    EXPECT_TRUE(profile->optionOne->isSelected());
    EXPECT_FALSE(profile->optionTwo->isSelected());
    // The profile step keeps the name of the chosen avatar in the user defaults. The start of the
    // name is enough to show that it fits the preselected sex.
    const std::string icon = kit::UserDefaults::standard().stringForKey("userIcon");
    EXPECT_EQ(icon.rfind("register_headimg_man", 0), 0u) << icon;

    std::string uidSeenByObserver;
    int posted = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        "NSNOTIFICATION_USER_LOGIN_SUCCESS", [&](const kit::Notification&) {
            ++posted;
            // Read inside the observer, not afterwards, so it records what was stored at the
            // moment of posting. An empty value here would mean the notification went out before
            // the record was written.
            uidSeenByObserver = Users::getUID();
        });
    ASSERT_TRUE(driver->type(Query::text("请设置密码（6-23位）"), "secret1"));
    ASSERT_TRUE(driver->tap("完成注册"));
    settle();

    auto sent = accountRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    const auto& registration = sent.front();
    EXPECT_TRUE(registration.multipart);
    // The file is tested before its name and size are read through it.
    ASSERT_TRUE(registration.file);
    EXPECT_EQ(registration.file->fileName, "userIcon.jpg");
    // No photo was chosen in this test, so the avatar staged by the screen itself is what has to
    // arrive as a file with content.
    EXPECT_GT(registration.file->size, 0u);
    const kit::Value& userinfo = registration.data["userinfo"];
    EXPECT_EQ(userinfo["phone"].stringValue(), kFreeNumber);
    // The password leaves the device as its digest, which is also what the account table keeps.
    EXPECT_EQ(userinfo["password"].stringValue(), digest("secret1"));
    EXPECT_EQ(userinfo["sex"].intValue(), 1);
    EXPECT_EQ(registration.data["fsuffix"].stringValue(), "jpg");

    // The record was written before the notification and before the window went back to the tab bar.
    EXPECT_EQ(Users::getUID(), "10100");
    EXPECT_EQ(Users::phoneNumber(), kFreeNumber);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(uidSeenByObserver, "10100");
    // The count shows the window was handed back once, and the recorded uid that the user was
    // already stored by then.
    EXPECT_EQ(shell->restores, 1);
    EXPECT_EQ(shell->restoredWithUid, "10100");
    // Login and both registration screens closed together.
    driver->advance(1);
    // Nothing is left presented over home, so the login screen went along with the registration
    // screens and was not uncovered by them.
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_EQ(driver->visibleController(), home);
    EXPECT_TRUE(driver->canSee(*home->view()));
    // No messaging sign-in after a registration.
    EXPECT_TRUE(accountRequests(16).empty());
    EXPECT_EQ(account("10100")["phone"].stringValue(), kFreeNumber);

    // The log may name neither the number nor the digest. The digest matters as much as the
    // password, since it is what the service is sent.
    for (const auto& line : kit::log::captured()) {
        EXPECT_EQ(line.find(kFreeNumber), std::string::npos) << line;
        EXPECT_EQ(line.find(digest("secret1")), std::string::npos) << line;
    }
}

TEST_F(RegistrationTest, APacedRegistrationGivesTheWindowBackToTheHomeScreen) {
    // A second between every step lets each presentation finish, as a person's pace does.
    driver->advance(1);
    ASSERT_TRUE(driver->type(Query::text("请输入手机号"), kFreeNumber));
    driver->advance(1);
    ASSERT_TRUE(driver->tap("获取验证码"));
    settle();
    driver->advance(1);
    ASSERT_TRUE(driver->type(Query::text("请输入验证码"), textedCode(kFreeNumber)));
    driver->advance(1);
    ASSERT_TRUE(driver->tap("下一步"));
    settle();
    driver->advance(1);
    ASSERT_TRUE(profileStep());
    // Home is hidden at this point, which gives the check at the end its meaning: seeing it there
    // is the result of the registration closing.
    ASSERT_FALSE(driver->canSee(*home->view()));
    ASSERT_TRUE(driver->type(Query::text("请设置密码（6-23位）"), "secret1"));
    driver->advance(1);
    ASSERT_TRUE(driver->tap("完成注册"));
    settle();
    driver->advance(1);

    EXPECT_EQ(Users::getUID(), "10100");
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_EQ(driver->visibleController(), home);
    EXPECT_TRUE(driver->canSee(*home->view()));
    // Being the visible controller is not enough: the view must also be attached to a window
    // again.
    EXPECT_TRUE(home->view()->window());
}

TEST_F(RegistrationTest, PhoneStepChecksInOrder) {
    struct Row {
        const char* name;
        std::string phone;
        std::string code;
        const char* text;
    };
    // The number is judged before the code. "1380013800a" and the full-width digits both have
    // eleven characters, so it takes more than a length check to refuse them. In the last three
    // rows the number is good and the code decides.
    const Row rows[] = {
        {"nothing typed", "", "", "请输入手机号"},
        {"letters", "1380013800a", "", "手机号格式错误"},
        {"twelve digits", "138001380001", "", "手机号格式错误"},
        {"full-width digits", "１３８００１３８０００", "", "手机号格式错误"},
        {"Chinese", "手机号码", "", "手机号格式错误"},
        {"no code", kFreeNumber, "", "请输入验证码"},
        {"no code was sent", kFreeNumber, "4821", "验证码错误"},
        {"emoji code", kFreeNumber, "😀", "验证码错误"},
    };
    auto screen = phoneStep();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Setting both fields directly avoids any limit on typing and replaces what the row before
        // left behind.
        screen->phoneTextField->setText(row.phone);
        screen->verifyTextField->setText(row.code);
        ASSERT_TRUE(driver->tap("下一步"));
        EXPECT_EQ(lastHud(), errorText(row.text));
        // The refused tap must not have opened the profile step. The next row needs the phone
        // step's button as well.
        EXPECT_EQ(profileStep(), nullptr);
    }
    EXPECT_TRUE(accountRequests(1).empty());
}

TEST_F(RegistrationTest, ACodeCountsOnlyForTheNumberItWasSentTo) {
    const std::string code = requestCode(kFreeNumber);
    auto screen = phoneStep();
    ASSERT_TRUE(driver->clearText(screen->phoneTextField));
    // A well-formed number, so the format check passes and the refusal below is about the code.
    ASSERT_TRUE(driver->type(screen->phoneTextField, "13800138009"));
    ASSERT_TRUE(driver->type(Query::text("请输入验证码"), code));
    ASSERT_TRUE(driver->tap("下一步"));
    settle();
    EXPECT_EQ(lastHud(), errorText("验证码错误"));
    EXPECT_EQ(profileStep(), nullptr);

    // Back on the number it went to, the same code leads on.
    ASSERT_TRUE(driver->clearText(screen->phoneTextField));
    ASSERT_TRUE(driver->type(screen->phoneTextField, kFreeNumber));
    ASSERT_TRUE(driver->tap("下一步"));
    settle();
    EXPECT_TRUE(profileStep());
}

TEST_F(RegistrationTest, ARegisteredNumberGetsNoCode) {
    // Seeded after the screen is already open, which works because the number is looked up when
    // the field is left.
    seedAccount("10200", "13900001111", "secret1");
    auto screen = phoneStep();
    ASSERT_TRUE(driver->type(screen->phoneTextField, "13900001111"));
    ASSERT_TRUE(driver->dismissKeyboard());
    settle();
    EXPECT_EQ(lastHud(), errorText("手机号已被注册"));

    // Known to be taken: refused at once, no second check.
    const auto checks = accountRequests(4, 1).size();
    ASSERT_TRUE(driver->tap("获取验证码"));
    settle();
    EXPECT_EQ(lastHud(), errorText("手机号已被注册"));
    EXPECT_EQ(accountRequests(4, 1).size(), checks);
    EXPECT_TRUE(accountRequests(5).empty());

    // Another number, once left, may be sent a code.
    ASSERT_TRUE(driver->clearText(screen->phoneTextField));
    ASSERT_TRUE(driver->type(screen->phoneTextField, kFreeNumber));
    // Leaving the field again has the new number checked, which lifts the refusal held against the
    // old one.
    ASSERT_TRUE(driver->dismissKeyboard());
    settle();
    ASSERT_TRUE(driver->tap("获取验证码"));
    settle();
    // One request in all: the tap on the taken number did not send any.
    EXPECT_EQ(accountRequests(5).size(), 1u);
    EXPECT_EQ(textedCode(kFreeNumber).size(), 4u);
}

TEST_F(RegistrationTest, TheCountdownRunsSixtySecondsAndEndsWithTheScreen) {
    requestCode(kFreeNumber);
    auto screen = phoneStep();
    EXPECT_TRUE(driver->sees("60s后获取验证码"));
    EXPECT_FALSE(screen->verifyBtn->isEnabled());
    // The count starts at 60 with the code's arrival. One second makes it 59, another 58 make it
    // 1, and the button stays disabled until the last second has passed too.
    driver->advance(1);
    EXPECT_TRUE(driver->sees("59s后获取验证码"));
    driver->advance(58);
    EXPECT_TRUE(driver->sees("1s后获取验证码"));
    EXPECT_FALSE(screen->verifyBtn->isEnabled());
    driver->advance(1);
    // The label with the seconds and the button change places: the label hides as the button can
    // be used again.
    EXPECT_TRUE(screen->verifyTimeLab->hidden);
    EXPECT_TRUE(screen->verifyBtn->isEnabled());

    // A second code replaces the first, and going back ends the countdown with the screen.
    const std::string first = textedCode(kFreeNumber);
    ASSERT_TRUE(driver->tap("获取验证码"));
    settle();
    // The new countdown must be running when the screen is left, or the check below would say
    // nothing about it.
    EXPECT_TRUE(screen->sms.isCounting());
    std::weak_ptr<RePhoneViewController> gone = screen;
    // The test gives up its own pointer, so from here on only the app can keep the screen alive.
    // If the running countdown held on to it, gone would not expire.
    screen.reset();
    ASSERT_TRUE(driver->tap(Query::identifier("back")));
    driver->advance(1);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(driver->visibleController(), login);
}

TEST_F(RegistrationTest, ProfileStepChecksInOrder) {
    toProfileStep();
    auto profile = profileStep();
    struct Row {
        const char* name;
        std::string nickname;
        std::string password;
        const char* text;
    };
    // The nickname is judged before the password: the first six rows fail on it although their
    // password is good. The display name is recognised with spaces in and around it, and refused
    // as part of a longer name with another text. Ideographic spaces count as spaces too.
    const Row rows[] = {
        {"no nickname", "", "secret1", "请输入昵称"},
        {"the display name with spaces", " Torv ane ", "secret1", "您的昵称不允许与官方账号一致"},
        {"the persona", "石伯", "secret1", "您怎么也能叫石伯呢？"},
        {"spaces only", "   ", "secret1", "昵称不能为空格"},
        {"ideographic spaces only", "\u3000\u3000", "secret1", "昵称不能为空格"},
        {"containing the display name", "老Torvane", "secret1", "您不能使用此类昵称"},
        {"no password", "阿杰😀", "", "请设置密码"},
        {"a password login would refuse", "阿杰", "12345", "密码长度必须大于6位"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        profile->nickNameField->setText(row.nickname);
        profile->passwordTextField->setText(row.password);
        ASSERT_TRUE(driver->tap("完成注册"));
        EXPECT_EQ(lastHud(), errorText(row.text));
    }
    profile->passwordTextField->setText("secret1");
    // The agreement is ticked from the start, so this tap takes the tick away. The nickname of the
    // last row is still there and the password has just been mended, which leaves the agreement as
    // the only thing to refuse.
    ASSERT_TRUE(driver->tap("我已阅读并同意"));
    ASSERT_TRUE(driver->tap("完成注册"));
    EXPECT_EQ(lastHud(), errorText("请您阅读并同意Torvane用户协议"));
    settle();
    EXPECT_TRUE(accountRequests(1).empty());
}

TEST_F(RegistrationTest, ProfileFieldLimits) {
    toProfileStep();
    auto profile = profileStep();
    // A 24th password character is refused with a text; 23 stay.
    ASSERT_TRUE(driver->type(profile->passwordTextField, std::string(24, 'a')));
    EXPECT_EQ(profile->passwordTextField->text(), std::string(23, 'a'));
    EXPECT_EQ(lastHud(), errorText("设置的密码需小于24位"));

    // The nickname keeps 12 UTF-16 units; an emoji that would be cut in half is left out whole.
    struct Row {
        const char* typed;
        const char* kept;
    };
    // The limit counts UTF-16 units, of which a Chinese character here takes one and the emoji
    // two. Ten characters and the emoji make 12 and fit. Eleven and the emoji make 13, so the
    // emoji is dropped, and the character after it is not moved up although one unit is free.
    const Row rows[] = {
        {"abcdefghijkl", "abcdefghijkl"},
        {"abcdefghijklm", "abcdefghijkl"},
        {"一二三四五六七八九十😀", "一二三四五六七八九十😀"},
        {"一二三四五六七八九十十😀好", "一二三四五六七八九十十"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        ASSERT_TRUE(driver->clearText(profile->nickNameField));
        // A paste that is too long is accepted and shortened.
        ASSERT_TRUE(driver->paste(profile->nickNameField, row.typed));
        EXPECT_EQ(profile->nickNameField->text(), row.kept);
    }
}

// On a 568-point screen the password lifts the form by 80, on a 480-point
// one the nickname by 80 and the password by 160, unless the form is lifted
// already; any tap on the screen, a sex button included, ends the typing and
// puts it back.  A taller screen never moves it.
TEST_F(RegistrationTest, TheFormMakesRoomForThePasswordAndATapPutsItBack) {
    // The shifts expected when each field is the first to be edited. For the password after the
    // nickname, see the check in the loop.
    const struct {
        kit::Size screen;
        double nicknameShift, passwordShift;
    } sizes[] = {{{320, 480}, 80, 160}, {{320, 568}, 0, 80}, {{375, 667}, 0, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.screen.height);
        // SetUp() and the rounds before have left a driver with screens of another size. It is let
        // go before the new ones are built.
        driver.reset();
        start(size.screen);
        // The same number serves all three sizes: no round finishes the registration, so it stays
        // free.
        toProfileStep();
        auto profile = profileStep();
        const double resting = profile->rootView->frame().y;
        // Positive when the form has moved up, since y grows downwards.
        const auto shifted = [&] { return resting - profile->rootView->frame().y; };

        ASSERT_TRUE(driver->type(profile->nickNameField, "阿"));
        driver->advance(0.3);
        EXPECT_DOUBLE_EQ(shifted(), size.nicknameShift);
        // Lifted already for the nickname, the form stays where it is.
        ASSERT_TRUE(driver->type(profile->passwordTextField, "secret1"));
        driver->advance(0.3);
        // On the 480-point screen the form stays at the nickname's 80 and does not go on to 160.
        // On the 568-point one the nickname moved nothing, so the password's 80 applies.
        EXPECT_DOUBLE_EQ(shifted(), size.nicknameShift > 0 ? size.nicknameShift : size.passwordShift);

        // 女 while typing: the keys go, the form comes back and the sex is chosen.
        ASSERT_TRUE(driver->tap("女")) << driver->lastError();
        driver->advance(0.3);
        EXPECT_EQ(driver->editingView(), nullptr);
        EXPECT_FALSE(kit::Keyboard::isVisible());
        EXPECT_DOUBLE_EQ(shifted(), 0);
        EXPECT_TRUE(profile->optionTwo->isSelected());
        EXPECT_FALSE(profile->optionOne->isSelected());

        // Typing the password again lifts it by the password's amount; a tap
        // on an empty spot of the form puts it back.
        ASSERT_TRUE(driver->type(profile->passwordTextField, "2"));
        driver->advance(0.3);
        // The form was at rest this time, so even the 480-point screen now shows the password's
        // full 160.
        EXPECT_DOUBLE_EQ(shifted(), size.passwordShift);
        ASSERT_TRUE(driver->tapAt({size.screen.width / 2, size.screen.height - 20})) << driver->lastError();
        driver->advance(0.3);
        EXPECT_EQ(driver->editingView(), nullptr);
        EXPECT_DOUBLE_EQ(shifted(), 0);
        // The second round of typing was added to the text, so neither the taps nor the movement
        // cleared the field.
        EXPECT_EQ(profile->passwordTextField->text(), "secret12");
    }
}

TEST_F(RegistrationTest, TheAvatarIsTakenOrPickedAndSent) {
    // The album lies inside the sandbox's home and holds one known picture, so the counts below do
    // not depend on the machine.
    const std::string album = kit::Sandbox::home() + "/album";
    std::filesystem::create_directories(album);
    kit::PhotoLibrary::setAlbumFolder(album);
    auto mine = kit::Image::filled(kit::Color::rgb(200, 90, 30), {30, 20});
    ASSERT_TRUE(kit::file::writeAtomically(album + "/mine.png", *kit::ImageCodec::encodePng(*mine)));
    // The camera's picture is 80 by 60 and the album's 30 by 20, so the size alone tells which one
    // was staged.
    kit::CaptureDevice::setStillPicture(kit::Image::filled(kit::Color::rgb(90, 90, 90), {80, 60}));
    toProfileStep();
    auto profile = profileStep();

    struct Row {
        const char* source;
        Query inPicker;
        kit::Size staged;
        int inAlbum;  // pictures the album holds afterwards
    };
    // The album starts with one picture. Taking a photo adds it there, which makes two; picking
    // one adds nothing, so the count stays at two.
    const Row rows[] = {
        {"拍照", Query::text("拍照"), {80, 60}, 2},
        {"从相册中选取", Query::identifier("mine.png"), {30, 20}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        ASSERT_TRUE(driver->tap(profile->userHeadImg)) << driver->lastError();
        ASSERT_TRUE(driver->answerAlert(row.source));
        driver->advance(0.5);
        ASSERT_TRUE(driver->tap(row.inPicker)) << driver->lastError();
        // The picker leaves, then the photo is staged half a second later.
        driver->advance(0.5);
        driver->advance(0.5);
        EXPECT_EQ(profile->presentedViewController(), nullptr);
        auto bytes = kit::file::read(kit::Sandbox::documentPath("selfPhoto.jpg"));
        // A missing file and undecodable bytes both give null, which the next line reports.
        auto staged = bytes ? kit::ImageCodec::decode(*bytes) : nullptr;
        ASSERT_TRUE(staged);
        EXPECT_EQ(staged->size(), row.staged);
        // The photo must be in the avatar view as well as in the file, so that the user sees what
        // will be sent.
        EXPECT_EQ(profile->userHeadImg->image->size(), row.staged);
        EXPECT_EQ(kit::PhotoLibrary::assets().size(), std::size_t(row.inAlbum));
    }

    // The last photo is the one that goes out.
    ASSERT_TRUE(driver->type(profile->passwordTextField, "secret1"));
    ASSERT_TRUE(driver->tap("完成注册"));
    settle();
    auto sent = accountRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent.front().file);
    auto uploaded = kit::ImageCodec::decode(sent.front().file->bytes);
    ASSERT_TRUE(uploaded);
    // The album picture was chosen second, so its size shows that it replaced the camera's.
    EXPECT_EQ(uploaded->size(), (kit::Size{30, 20}));
}

TEST_F(RegistrationTest, ADeniedCameraPointsToTheSettingsAndOpensNoPicker) {
    kit::CaptureDevice::setAuthorizationStatus(kit::AuthorizationStatus::Denied);
    toProfileStep();
    auto profile = profileStep();
    ASSERT_TRUE(driver->tap(profile->userHeadImg));
    // The sheet with the sources still comes up when the camera is denied. The refusal follows
    // once the camera is chosen, as an alert of its own in place of the picker.
    ASSERT_TRUE(driver->answerAlert("拍照"));
    auto alert = driver->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "温馨提示");
    EXPECT_EQ(alert->message(), "请在设置-隐私-相机 Zelvora 开启访问权限");
    ASSERT_TRUE(driver->answerAlert("好"));
    EXPECT_EQ(profile->presentedViewController(), nullptr);
}

TEST_F(RegistrationTest, FemaleWithAPhotoSendsThePhotoAndSexTwo) {
    toProfileStep();
    auto profile = profileStep();
    // Hands the photo over directly, without sheet or picker, because this test is about what
    // happens to it afterwards.
    profile->saveImage(*kit::Image::filled(kit::Color::rgb(10, 200, 30), {40, 40}));
    // Choosing a sex after the photo must not put a ready-made avatar in its place. The width of
    // 40 is how the photo is recognised, here and in the upload.
    ASSERT_TRUE(driver->tap("女"));
    EXPECT_TRUE(profile->optionTwo->isSelected());
    EXPECT_FALSE(profile->optionOne->isSelected());
    // The photo stays in the avatar view.
    EXPECT_EQ(profile->userHeadImg->image->pixelWidth(), 40);

    ASSERT_TRUE(driver->type(profile->passwordTextField, "secret1"));
    ASSERT_TRUE(driver->tap("完成注册"));
    settle();
    auto sent = accountRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    // The first option sent 1 in the test above; the second sends 2.
    EXPECT_EQ(sent.front().data["userinfo"]["sex"].intValue(), 2);
    ASSERT_TRUE(sent.front().file);
    auto uploaded = kit::ImageCodec::decode(sent.front().file->bytes);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->pixelWidth(), 40);
}

TEST_F(RegistrationTest, ARefusedOrUnusableReplyStoresNothing) {
    struct Row {
        const char* name;
        kit::Value reply;
    };
    // Each reply has an inner status of 1, so the outer status and the user_info have to be looked
    // at too. The last row has a proper dictionary in which just the uid is missing.
    const Row rows[] = {
        {"refused", kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", -2}, {"message", "手机号已被注册"}}},
        {"no user_info", kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 1}}},
        {"user_info not a dictionary",
         kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 1}, {"user_info", "10100"}}},
        {"user_info without uid",
         kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 1}, {"user_info", kit::Value{{"nickname", "x"}}}}},
    };
    toProfileStep();
    int posted = 0;
    // The observer stays for the whole test, so the count at the end covers all five replies.
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        "NSNOTIFICATION_USER_LOGIN_SUCCESS", [&](const kit::Notification&) { ++posted; });
    ASSERT_TRUE(driver->type(profileStep()->passwordTextField, "secret1"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Emptied for each row, so the history below must hold this row's text and no other.
        kit::Toast::reset();
        backend().script(backend::Operation("vantrel_account", 1), row.reply);
        ASSERT_TRUE(driver->tap("完成注册"));
        settle();
        // The same general text for each row: the message that came with the first reply is not
        // shown.
        EXPECT_EQ(kit::Toast::history(), std::vector<std::string>{"注册失败，请稍后再试"});
        EXPECT_EQ(Users::getUID(), "");
        // The profile step stays open with its fields filled, which is also what lets the next row
        // tap the button again.
        EXPECT_TRUE(profileStep());
    }
    // A reply that is not a dictionary goes no further than the transport.
    backend().script(backend::Operation("vantrel_account", 1), kit::Value::array({1, 2}));
    ASSERT_TRUE(driver->tap("完成注册"));
    settle();
    EXPECT_EQ(Users::getUID(), "");
    EXPECT_TRUE(profileStep());

    EXPECT_EQ(posted, 0);
    EXPECT_EQ(shell->restores, 0);
}

// The demo's "open register" pushes the first step onto the visible stack
// instead of presenting it: a finished registration leaves that stack too.
class PushedRegistrationTest : public AccountScreenTest {};

TEST_F(PushedRegistrationTest, AFinishedRegistrationLeavesTheStackAtItsRoot) {
    // Booted without a login screen: the fixture above presents one, while here home is the root
    // of the stack and registration goes on top of it.
    boot();
    ScreenRouter::push(*nav, "register", "注册", kit::Value::dict());
    settle();
    ASSERT_TRUE(driver->type(Query::text("请输入手机号"), kFreeNumber));
    ASSERT_TRUE(driver->tap("获取验证码"));
    settle();
    ASSERT_TRUE(driver->type(Query::text("请输入验证码"), textedCode(kFreeNumber)));
    ASSERT_TRUE(driver->tap("下一步"));
    settle();
    ASSERT_TRUE(driver->type(Query::text("请设置密码（6-23位）"), "secret1")) << driver->lastError();
    ASSERT_TRUE(driver->tap("完成注册"));
    settle();
    // Gives the screens a second to leave before the stack is looked at.
    driver->advance(1);
    EXPECT_EQ(Users::getUID(), "10100");
    EXPECT_EQ(driver->visibleController(), home);
    // Only the root is left, so neither registration step can be reached by going back.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(driver->canSee(*home->view()));
}

}  // namespace
}  // namespace client::accounttest
