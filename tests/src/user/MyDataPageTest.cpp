// The personal data page: the profile in its rows, the avatar taken or
// picked and kept by the stand-in, the birthday that becomes the age, the
// phone and password screens it opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/session/BindingsPhoneViewController.h"
#include "src/session/PasswordViewController.h"
#include "src/session/PhoneViewController.h"
#include "src/ui/PopupController.h"
#include "src/ui/ViewSignals.h"
#include "src/user/NickViewController.h"
#include "src/user/SigViewController.h"
#include "tests/src/user/MyDataFixture.h"

namespace client::mydatatest {
namespace {

using kit::testing::Query;

// Neither operation here names an op type: the profile load and the account change are told apart
// by prefix and funid. Phone and password changes, further down, do need the op as a third number.
const backend::Operation kProfile("QA_platform", 4);
const backend::Operation kAccountChange("vantrel_account", 1);

// An answer that arrived, with inner status 1, but in which the service says no, with outer status
// 0. A fault of the service itself looks different: there the inner status is negative.
kit::Value refusal(const char* message) {
    return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"status", 0}, {"message", message}};
}

// The answers an account change may get besides success: a refusal with
// the service's words, one without, and a request that fails.  The page
// shows no message of its own for any: `huds` are the transport's alone.
struct AccountAnswer {
    // One way for a change to go wrong. `huds` lists exactly what the HUD history must gain, so an
    // empty list means the page and the transport both stay silent.
    const char* what;
    std::optional<kit::Value> reply;  // none: the request fails
    std::vector<std::string> huds;
};
// The words are passed in so that the caller can look for the same text on screen and find it
// absent. The HUD list is filled for the failed request alone.
std::vector<AccountAnswer> refusedOrFailed(const char* words) {
    return {{"refused with a message", refusal(words), {}},
            {"refused without one", kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 0}}, {}},
            {"the request fails", std::nullopt, {"error:网络异常"}}};
}
// Must be called before the tap that sends the change. The fault is set for one request, so a
// later pass starts from a back end that answers again.
void answerNextChange(backend::BackendServer& server, const AccountAnswer& answer) {
    if (answer.reply) {
        server.script(kAccountChange, *answer.reply);
    } else {
        server.injectFault(kAccountChange, backend::Fault::http500(), backend::Times::Once);
    }
}
// The HUDs shown since the history held `before` of them.
std::vector<std::string> hudsSince(std::size_t before) {
    // The history grows over the whole test. Callers note its size before the action and pass it
    // here, so `before` is at most the current size and older HUDs are left out.
    const auto huds = kit::ProgressHUD::history();
    return std::vector<std::string>(huds.begin() + std::ptrdiff_t(before), huds.end());
}

// Whether any log line so far holds the text.
bool logged(const std::string& text) {
    // Used to show that a phone number visible on screen has not reached the log.
    for (const auto& line : kit::log::captured()) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// A successful profile answer around any `info`, for values and types that a seeded account would
// not bring.
kit::Value profileReply(const kit::Value& info) {
    return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"user_info", info}};
}

TEST_F(MyDataTest, TheProfileFillsTheRows) {
    seedUser(kit::Value{{"nickname", "老王开车"}, {"comment", "慢慢开，看风景"}, {"age", 33}});
    auto page = openMyData();
    ASSERT_TRUE(page);
    EXPECT_TRUE(driver->sees("我的资料"));
    EXPECT_EQ(shown(page->otherView->nameLab), "老王开车");
    EXPECT_EQ(shown(page->otherView->ageLab), "33");
    EXPECT_EQ(shown(page->otherView->phoneLab), kPhone);
    EXPECT_FALSE(page->otherView->passwordView.lock()->hidden);
    EXPECT_EQ(shown(page->signatureView->sigLabel), "慢慢开，看风景");
    // The numbers below follow from this row: the data rows start 15 under it, at 110 + 50 + 15 =
    // 175, and the content is its height plus 537.
    EXPECT_EQ(page->signatureView->frame(), (kit::Rect{0, 110, 375, 50}));
    EXPECT_EQ(page->otherView->frame().y, 175);
    EXPECT_EQ(page->scrollerViwe->contentSize().height, 50 + 537);
    EXPECT_FALSE(logged(kPhone));
}

TEST_F(MyDataTest, OddProfileValuesShowSafely) {
    seedUser(kit::Value::dict());
    // One odd profile and what the page should make of it. An empty ageShown means the age label
    // stays blank.
    struct Row {
        const char* what;
        kit::Value phone;
        kit::Value age;
        const char* phoneShown;
        bool passwordRow;
        const char* ageShown;
    };
    // A phone that is empty, null or a single character counts as not set, so the row shows the
    // hint to bind one and the password row is hidden. A number in place of text is shown in full.
    // An age may come as the text "27", but "三十" and -3 leave the label blank.
    const Row rows[] = {
        {"no phone", "", 20, HomePageViewController::kBindPhoneHint, false, "20"},
        {"one character", "1", "27", HomePageViewController::kBindPhoneHint, false, "27"},
        {"null phone, age as text", kit::Value(), "三十", HomePageViewController::kBindPhoneHint, false, ""},
        {"numeric phone, negative age", 13800138000LL, -3, "13800138000", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Scripted anew for each row and before the page opens, because the profile is asked for
        // when the page loads.
        backend().script(kProfile, profileReply(kit::Value{
                                       {"nickname", "车友"}, {"comment", kit::Value()}, {"phone", row.phone}, {"age", row.age}}));
        auto page = openMyData();
        ASSERT_TRUE(page);
        EXPECT_EQ(shown(page->otherView->phoneLab), row.phoneShown);
        EXPECT_EQ(page->otherView->passwordView.lock()->hidden, !row.passwordRow);
        // The flag and the hidden row must tell the same story, as both depend on whether there is
        // a phone.
        EXPECT_EQ(page->is_setPhone, row.passwordRow);
        EXPECT_EQ(shown(page->otherView->ageLab), row.ageShown);
        // A null comment shows the placeholder, just as a missing signature does.
        EXPECT_EQ(shown(page->signatureView->sigLabel), HomePageViewController::kSignaturePlaceholder);
    }
}

TEST_F(MyDataTest, ALongSignatureGrowsItsRowAndPushesTheDataRowsDown) {
    const std::string longText = "周末带上家人去山里自驾，沿着河谷一路向上，看云海日出，晚上在营地烤火聊天，第二天再慢慢开回城里上班";
    seedUser(kit::Value{{"comment", longText}});
    auto page = openMyData();
    ASSERT_TRUE(page);
    // The height is read, not fixed, since it depends on how the text wraps. The other positions
    // are worked out from it: a height of 70 would put the data rows at 195 and make the content
    // 607 high.
    const double height = page->signatureView->frame().height;
    EXPECT_GT(height, 50);
    EXPECT_EQ(page->otherView->frame().y, 110 + height + 15);
    EXPECT_EQ(page->scrollerViwe->contentSize().height, height + 537);
    // The width stays at 245, so a long text can only grow downwards.
    EXPECT_EQ(page->signatureView->sigLabel.lock()->frame().width, 375 - 130);
}

TEST_F(MyDataTest, AFailedLoadShowsTheUserRecord) {
    seedUser(kit::Value::dict(), "");
    // Written after seedUser() has signed the account in, so these are the values the record holds
    // when the page opens.
    Users::setNickName("本地昵称");
    Users::setAge(41);
    backend().injectFault(kProfile, backend::Fault::http500());
    auto page = openMyData();
    ASSERT_TRUE(page);
    EXPECT_EQ(shown(page->otherView->nameLab), "本地昵称");
    EXPECT_EQ(shown(page->otherView->ageLab), "41");
    // The account has no phone, so the fallback shows the hint as a loaded profile would.
    EXPECT_EQ(shown(page->otherView->phoneLab), HomePageViewController::kBindPhoneHint);
    EXPECT_EQ(shown(page->signatureView->sigLabel), HomePageViewController::kSignaturePlaceholder);
}

// --- the avatar

class MyAvatarTest : public MyDataTest {
protected:
    void SetUp() override {
        MyDataTest::SetUp();
        // The album lies inside the test's sandbox and starts with one picture, which lets the
        // tests count its assets.
        album = kit::Sandbox::home() + "/album";
        std::filesystem::create_directories(album);
        kit::PhotoLibrary::setAlbumFolder(album);
        auto mine = kit::Image::filled(kit::Color::rgb(200, 90, 30), {30, 20});
        ASSERT_TRUE(kit::file::writeAtomically(album + "/mine.png", *kit::ImageCodec::encodePng(*mine)));
        // The camera's still is 80 × 60 and the album's picture 30 × 20, so the size alone tells
        // which of them reached the back end.
        kit::CaptureDevice::setStillPicture(kit::Image::filled(kit::Color::rgb(90, 90, 90), {80, 60}));
        seedUser(kit::Value{{"icon", "http://img.vantrel.test/avatar/old.jpg"}});
        // Account and user record start from the same address, so a test can see which of the two
        // an upload changed.
        Users::setHeadString("http://img.vantrel.test/avatar/old.jpg");
    }
    // Taps the avatar, chooses the source and what to pick there, and waits
    // for the upload's answer.
    void pickAvatar(const HomePageViewController& page, const char* source, const Query& inPicker) {
        // The steps depend on each other: the avatar brings up the choice of source, the choice
        // opens the picker, and a tap in the picker hands over the picture.
        ASSERT_TRUE(driver->tap(page.headView->userHeadImg.lock())) << driver->lastError();
        ASSERT_TRUE(driver->answerAlert(source)) << driver->lastError();
        driver->advance(0.5);
        ASSERT_TRUE(driver->tap(inPicker)) << driver->lastError();
        driver->advance(0.5);  // the picker leaves
        driver->advance(0.5);  // and the picture is staged
        // The upload is still under way when the picker has gone; callers look at the HUD and the
        // record right after this returns.
        settle();
    }
    kit::ImagePtr stored(const std::string& address) {
        // The storage key is the part from "avatar/" on, so an address ending in avatar/old.jpg
        // gives the key avatar/old.jpg. The address has to contain that part, as substr() throws
        // when find() comes back empty-handed.
        const std::string key = address.substr(address.find("avatar/"));
        kit::ImagePtr image;
        backend().withStore([&](backend::Store& store) {
            auto bytes = kit::file::read(store.at("storage_objects")[key]["file"].stringValue());
            // Stays null when the file cannot be read, which the caller's assertion then reports.
            if (bytes) image = kit::ImageCodec::decode(*bytes);
        });
        return image;
    }
    // Folder that the photo library reads from; SetUp makes it before any picture is written
    // there.
    std::string album;
};

TEST_F(MyAvatarTest, AnAlbumPictureOrACameraPhotoBecomesTheAvatarAtTheStandIn) {
    auto page = openMyData();
    ASSERT_TRUE(page);
    // `inAlbum` is the running total, not the gain: both rows use the same page and album, so the
    // camera's photo makes it 2.
    struct Row {
        const char* source;
        Query inPicker;
        kit::Size size;
        std::size_t inAlbum;
    };
    const Row rows[] = {
        {"从相册中选取", Query::identifier("mine.png"), {30, 20}, 1},
        // The camera's original is also kept in the album.
        {"拍照", Query::text("拍照"), {80, 60}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        const std::string before = Users::headString();
        pickAvatar(*page, row.source, row.inPicker);
        EXPECT_EQ(lastHud(), "success:更换头像成功");
        const std::string icon = Users::headString();
        EXPECT_NE(icon, before);
        // The account and the user record keep the icon in different forms. handedOut() turns the
        // stored one into the address given to clients before the two are compared.
        EXPECT_EQ(backend().handedOut(account(kUid)["icon"].stringValue()), icon);
        auto kept = stored(icon);
        ASSERT_TRUE(kept);
        // The picture goes out as a JPEG, which does not keep pixels exactly, so sizes are
        // compared instead.
        EXPECT_EQ(kept->size(), row.size);
        EXPECT_EQ(page->headView->userHeadImg.lock()->image->size(), row.size);
        EXPECT_EQ(kit::PhotoLibrary::assets().size(), row.inAlbum);
        // Earlier uploads stay in the log, so the newest request is the one this row sent.
        auto sent = accountRequests(1).back();
        EXPECT_EQ(sent.data["type"].intValue(), 2);
        EXPECT_EQ(sent.data["ftype"].intValue(), 1);
        EXPECT_EQ(sent.data["fsuffix"].stringValue(), "jpg");
        ASSERT_TRUE(sent.file);
        EXPECT_EQ(sent.file->name, "icon");
    }
    EXPECT_TRUE(kit::file::exists(kit::Sandbox::documentPath("selfPhoto.jpg")));
}

TEST_F(MyAvatarTest, ADeniedCameraPointsToTheSettingsAndOpensNoPicker) {
    // Set before the tap, because the page looks at the permission when the camera is chosen.
    kit::CaptureDevice::setAuthorizationStatus(kit::AuthorizationStatus::Denied);
    auto page = openMyData();
    ASSERT_TRUE(page);
    ASSERT_TRUE(driver->tap(page->headView->userHeadImg.lock()));
    ASSERT_TRUE(driver->answerAlert("拍照"));
    auto alert = driver->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "温馨提示");
    EXPECT_EQ(alert->message(), "请在设置-隐私-相机 Zelvora 开启访问权限");
    ASSERT_TRUE(driver->answerAlert("好"));
    // Looked at once the alert has been answered, so a picker that had been waiting behind it
    // would show. With no picture there is nothing to upload either.
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_TRUE(accountRequests(1).empty());
}

TEST_F(MyAvatarTest, ARefusedOrFailedUploadPutsThePreviousPictureBackWithNoMessageOfItsOwn) {
    for (const AccountAnswer& answer : refusedOrFailed("图片审核未通过")) {
        SCOPED_TRACE(answer.what);
        auto page = openMyData();
        ASSERT_TRUE(page);
        // The avatar's own load has ended before the pick.
        kit::dispatch::drainBackground();
        settle();
        // This picture has to come back after the refusal. The wait above matters: an avatar still
        // loading could replace it later and make the comparison fail for another reason.
        auto before = page->headView->userHeadImg.lock()->image;
        answerNextChange(backend(), answer);
        const std::size_t huds = kit::ProgressHUD::history().size();
        const std::size_t toasts = kit::Toast::history().size();
        pickAvatar(*page, "从相册中选取", Query::identifier("mine.png"));
        // The whole list is compared, so an extra HUD fails the test as surely as a missing one.
        // Toasts are counted separately, because the page could speak through either.
        EXPECT_EQ(hudsSince(huds), answer.huds);
        EXPECT_EQ(kit::Toast::history().size(), toasts);
        EXPECT_FALSE(driver->sees("图片审核未通过"));
        EXPECT_FALSE(driver->sees("操作失败，请稍后再试"));
        EXPECT_EQ(page->headView->userHeadImg.lock()->image, before);
        // The address in the record must not move on until the service has accepted the picture.
        EXPECT_EQ(Users::headString(), "http://img.vantrel.test/avatar/old.jpg");
        // A request that fails may have been kept there before its reply was lost.
        if (answer.reply) {
            EXPECT_EQ(account(kUid)["icon"].stringValue(), "http://img.vantrel.test/avatar/old.jpg");
        }
    }
}

TEST_F(MyAvatarTest, APictureThatCannotBeEncodedIsNeverSentAndAHugeOneIsKept) {
    auto page = openMyData();
    ASSERT_TRUE(page);
    // A picture without pixels cannot be written as a JPEG.
    page->saveImage(kit::Image::named("us_no_such_picture", {100, 100}));
    EXPECT_EQ(lastHud(), "error:图片无法使用，请换一张");
    EXPECT_TRUE(accountRequests(1).empty());
    // The local copy is missing too, so a picture that cannot be encoded leaves nothing behind on
    // the device.
    EXPECT_FALSE(kit::file::exists(kit::Sandbox::documentPath("selfPhoto.jpg")));

    // An 8000 × 8000 picture goes out whole and the stand-in keeps it.  Its
    // one colour is written by doubling what is written (a pixel at a time
    // takes seconds in the checked build).
    std::vector<std::uint8_t> blue{20, 120, 200, 255};
    blue.resize(std::size_t(8000) * 8000 * 4);
    // Each round copies what is already filled behind itself: 4 bytes, 8, 16 and so on, which
    // covers the 256,000,000 bytes in 26 copies. The length is never more than `done`, so source
    // and target do not overlap, as memcpy requires. The last round starts at 134,217,728 and
    // min() cuts it to the 121,782,272 bytes left.
    for (std::size_t done = 4; done < blue.size(); done *= 2) {
        std::memcpy(blue.data() + done, blue.data(), std::min(done, blue.size() - done));
    }
    page->saveImage(kit::Image::fromPixels(8000, 8000, std::move(blue)));
    settle();
    EXPECT_EQ(lastHud(), "success:更换头像成功");
    const auto sent = accountRequests(1).back();
    ASSERT_TRUE(sent.file);
    const std::string icon = Users::headString();
    backend().withStore([&](backend::Store& store) {
        // Kept as a file below the store's folder, not in the database.
        const std::string path = store.at("storage_objects")[icon.substr(icon.find("avatar/"))]["file"].stringValue();
        // Byte for byte what was sent, so nothing was shortened on the way. A file that cannot be
        // read counts as empty and fails the comparison.
        EXPECT_EQ(kit::file::read(path).value_or(""), sent.file->bytes);
    });
    EXPECT_EQ(page->headView->userHeadImg.lock()->image->size(), (kit::Size{8000, 8000}));
}

// --- birthday and age

TEST_F(MyDataTest, TheBirthdayBecomesTheAgeWithinOneTo120) {
    seedUser(kit::Value{{"age", 30}});
    auto page = openMyData();
    ASSERT_TRUE(page);
    struct Row {
        std::string day;
        int age;  // 0: refused
    };
    // Years here are 365 days long. 200 days make no full year and a day 365 days ahead is in the
    // future, so both are refused. 365 days give 1 and 43,800 give 120, the two ends that are
    // accepted, and 121 years are over the limit.
    const Row rows[] = {
        {daysAgo(0, 200), 0}, {daysAgo(-1), 0}, {daysAgo(1), 1}, {daysAgo(120), 120}, {daysAgo(121), 0},
    };
    // The age the row should show after each pass. A refused birthday leaves it alone, so it goes
    // 30, 30, 1, 120 and 120 again.
    int kept = 30;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.day);
        const std::size_t sent = accountRequests(1).size();
        chooseBirthday(row.day);
        if (row.age == 0) {
            EXPECT_EQ(lastHud(), "error:输入生日有误");
            // An impossible birthday is stopped on the page, before any request is made.
            EXPECT_EQ(accountRequests(1).size(), sent);
        } else {
            kept = row.age;
            // Fatal, because the next line reads the newest request and must not take an older one
            // for it.
            ASSERT_EQ(accountRequests(1).size(), sent + 1);
            EXPECT_EQ(accountRequests(1).back().data["userinfo"]["age"].intValue(), row.age);
            // An accepted change lands in four places: the request, the stored birthday, the user
            // record and the account. The day itself is kept in the defaults; the others hold the
            // age.
            EXPECT_EQ(kit::UserDefaults::standard().stringForKey("userBirthday"), row.day);
            EXPECT_EQ(Users::age(), row.age);
            EXPECT_EQ(account(kUid)["age"].intValue(), row.age);
        }
        EXPECT_EQ(shown(page->otherView->ageLab), std::to_string(kept));
    }
    // The pop-up starts on the stored birthday, dates only.
    ASSERT_TRUE(driver->tap("年龄"));
    auto picker = driver->first<kit::DatePicker>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->mode, kit::DatePicker::Mode::Date);
    // The birthday 121 years back was refused and not stored, so the picker opens on the one
    // before it.
    EXPECT_EQ(kit::DateFormat::format(picker->date().seconds, "yyyy-MM-dd"), daysAgo(120));
    EXPECT_TRUE(driver->sees(kit::DateFormat::format(picker->date().seconds, "yyyy年MM月dd日")));
    EXPECT_EQ(page->birthdayView->frame().size(), (kit::Size{260, 270}));
}

TEST_F(MyDataTest, ARefusedOrFailedAgeRestoresTheRowStoresNothingAndSaysNothingOfItsOwn) {
    seedUser(kit::Value{{"age", 30}});
    auto page = openMyData();
    ASSERT_TRUE(page);
    // Passed to daysAgo() as years: the passes ask for 40, 41 and 42. All lie within 1 to 120, so
    // the page sends each one and the refusal comes from the service.
    int day = 40;
    for (const AccountAnswer& answer : refusedOrFailed("年龄暂时无法修改")) {
        SCOPED_TRACE(answer.what);
        answerNextChange(backend(), answer);
        const std::size_t huds = kit::ProgressHUD::history().size();
        const std::size_t toasts = kit::Toast::history().size();
        chooseBirthday(daysAgo(day++));
        EXPECT_EQ(hudsSince(huds), answer.huds);
        EXPECT_EQ(kit::Toast::history().size(), toasts);
        EXPECT_FALSE(driver->sees("年龄暂时无法修改"));
        EXPECT_FALSE(driver->sees("操作失败，请稍后再试"));
        EXPECT_EQ(shown(page->otherView->ageLab), "30");
        // Asked for refusals alone, because a request whose reply was lost may still have changed
        // the account.
        if (answer.reply) {
            EXPECT_EQ(account(kUid)["age"].intValue(), 30);
        }
        // The birthday may be stored only once the service has taken the age; otherwise the pop-up
        // would open on a day that does not match the row.
        EXPECT_TRUE(kit::UserDefaults::standard().get("userBirthday").isNull());
        // The seeded 30 is the account's. The user record was not given an age in this test, so 0
        // shows that the failed change did not write one.
        EXPECT_EQ(Users::age(), 0);
    }
}

// --- the screens it opens

TEST_F(MyDataTest, EachRowOpensItsScreenAndEverySignalIsAnswered) {
    seedUser(kit::Value::dict());
    struct Row {
        const char* row;
        const char* screen;
    };
    const Row rows[] = {{"昵称", "NickViewController"},
                        {"个性签名", "SigViewController"},
                        {"手机号", "PhoneViewController"},
                        {"修改密码", "PasswordViewController"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        // A new page for each row, since the tap leaves the previous one covered by the screen it
        // opened.
        auto page = openMyData();
        ASSERT_TRUE(page);
        ASSERT_TRUE(driver->tap(row.row)) << driver->lastError();
        driver->advance(1);
        ASSERT_TRUE(driver->visibleController());
        EXPECT_EQ(driver->visibleController()->className(), row.screen);
    }
    auto page = openMyData();
    ASSERT_TRUE(page);
    auto signal = sendYRUISignalForKey(*page->otherView, "somethingElse");
    // A signal the page has no case for must still end as handled, not be left open.
    EXPECT_EQ(signal->state(), YRUISignal::State::Handled);
}

TEST_F(MyDataTest, AnOutsideAccountBindsAPhoneThatReachesTheRowAndTheRecord) {
    // No phone but an outside sign-in: this is what makes the page offer binding a number and hide
    // the password row.
    seedUser(kit::Value::dict(), "", "wx-open-9");
    auto page = openMyData();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->is_third_party, 1);
    EXPECT_EQ(shown(page->otherView->phoneLab), HomePageViewController::kBindPhoneHint);
    EXPECT_TRUE(page->otherView->passwordView.lock()->hidden);

    ASSERT_TRUE(driver->tap(HomePageViewController::kBindPhoneHint));
    driver->advance(1);
    auto bind = driver->visibleController<BindingsPhoneViewController>();
    ASSERT_TRUE(bind);
    const std::string number = "13700137000";
    bind->phoneTextField->setText(number);
    ASSERT_TRUE(driver->tap("获取验证码"));
    // The code has to be sent before textedCode() can look it up for this number.
    settle();
    ASSERT_TRUE(driver->type(bind->verifyCodeTextField, textedCode(number)));
    ASSERT_TRUE(driver->type(bind->passwordTextField, "abcdef"));
    ASSERT_TRUE(driver->tap("完成"));
    settle();
    driver->advance(1);

    // The binding screen closes by itself and the same page is on top again, with the number
    // already in its row without a new load.
    EXPECT_EQ(driver->visibleController(), page);
    EXPECT_EQ(shown(page->otherView->phoneLab), number);
    EXPECT_EQ(Users::phoneNumber(), number);
    EXPECT_EQ(account(kUid)["phone"].stringValue(), number);
    // The password row waits for the next profile load.
    EXPECT_TRUE(page->otherView->passwordView.lock()->hidden);
    // The number passed through a text field, a request and the record, and none of that may write
    // it to the log.
    EXPECT_FALSE(logged(number));
}

// A change the service does not take leaves the screen the page opened as
// it was: the transport's words, when it has any, are all that shows, and
// the row, the user record and the stand-in's account keep the old values.
TEST_F(MyDataTest, ARefusedAccountChangeShowsOnlyTheTransportsWordsAndTheScreenStays) {
    const std::string newNumber = "13700137000";
    struct Screen {
        const char* name;
        std::string phone;  // the account's number; an outside account without one binds one
        std::string row;    // the page's row that opens it
        std::int64_t op;    // its account-modify operation
        // Fills in the opened screen's fields. It runs once per screen, and the values then serve
        // for all five answers because the screen never closes.
        std::function<void()> fill;
    };
    // The order matters: the number is typed first, then the code is asked for and waited for, and
    // only then can it be read back and entered.
    const auto sendCode = [&](PhoneCodeScreen& screen) {
        ASSERT_TRUE(driver->type(screen.phoneTextField, newNumber));
        ASSERT_TRUE(driver->tap("获取验证码")) << driver->lastError();
        settle();
        ASSERT_TRUE(driver->type(screen.verifyCodeTextField, textedCode(newNumber)));
    };
    const Screen screens[] = {
        {"bind", "", HomePageViewController::kBindPhoneHint, 5,
         [&] {
             auto screen = driver->visibleController<BindingsPhoneViewController>();
             ASSERT_TRUE(screen);
             sendCode(*screen);
             ASSERT_TRUE(driver->type(screen->passwordTextField, "abcdef"));
         }},
        {"change phone", kPhone, "手机号", 4,
         [&] {
             auto screen = driver->visibleController<PhoneViewController>();
             ASSERT_TRUE(screen);
             ASSERT_TRUE(driver->type(screen->passwordTextField, "secret1"));
             sendCode(*screen);
         }},
        {"change password", kPhone, "修改密码", 2,
         [&] {
             auto screen = driver->visibleController<PasswordViewController>();
             ASSERT_TRUE(screen);
             ASSERT_TRUE(driver->type(screen->oldPasswordTextField, "secret1"));
             ASSERT_TRUE(driver->type(screen->PasswordTextField, "n3wpass"));
             ASSERT_TRUE(driver->type(screen->verifyPasswordTextField, "n3wpass"));
         }},
    };
    struct Answer {
        const char* name;
        std::optional<kit::Value> reply;  // none: the request fails
        const char* shown;                // the HUD once the answer is in, "" for none
        // Kept apart because the password screen has words of its own for a wrong password, where
        // the two phone screens stay silent.
        const char* shownForPassword;     // the same on the password screen
    };
    // The refusals and the unknown status 2 show nothing. An inner status of -2 is reported as the
    // service's fault before any screen judges the answer, so all three screens show the same
    // words.
    const Answer answers[] = {
        {"refused with a message", refusal("操作过于频繁"), "", ""},
        {"a wrong password", kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", -1}, {"message", "密码错误"}}, "",
         "原密码错误"},
        {"another answer", kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 2}}, "", ""},
        {"the service's fault", kit::Value{{"result", kit::Value{{"status", -2}}}, {"status", 0}}, "服务器异常",
         "服务器异常"},
        // Last: the stand-in acts on it before the reply is lost.
        {"the request fails", std::nullopt, "网络异常", "网络异常"},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // An empty phone makes an outside account, which is the kind that can bind one; the others
        // sign in with a number and a password.
        seedUser(kit::Value::dict(), screen.phone, screen.phone.empty() ? "wx-open-9" : "");
        const std::string password = account(kUid)["password"].stringValue();
        auto page = openMyData();
        ASSERT_TRUE(page);
        // Taken before the screen opens, so the row is compared with what it really showed, be it
        // a number or the hint.
        const std::string row = shown(page->otherView->phoneLab);
        ASSERT_TRUE(driver->tap(screen.row)) << driver->lastError();
        driver->advance(1);
        auto opened = driver->visibleController();
        ASSERT_NE(opened, page);
        screen.fill();
        driver->advance(5);  // what the code's request showed has gone

        const backend::Operation modify("vantrel_account", 4, screen.op);
        for (const Answer& answer : answers) {
            SCOPED_TRACE(answer.name);
            tapWithAnswer("完成", modify, answer.reply);
            // Op 2 is the password change, the one screen with its own column of expected words.
            EXPECT_EQ(hudOnScreen(), screen.op == 2 ? answer.shownForPassword : answer.shown);
            EXPECT_EQ(driver->visibleController(), opened);
            driver->advance(5);
            // The HUD must be gone before the next answer, or its text could pass for that
            // answer's.
            EXPECT_EQ(hudOnScreen(), "");
            EXPECT_EQ(driver->visibleController(), opened);
            // For the account without a phone this is the empty string: a failed binding must not
            // leave the typed number in the record.
            EXPECT_EQ(Users::phoneNumber(), screen.phone);
            EXPECT_EQ(shown(page->otherView->phoneLab), row);
            if (answer.reply) {
                EXPECT_EQ(account(kUid)["phone"].stringValue(), screen.phone);
                EXPECT_EQ(account(kUid)["password"].stringValue(), password);
            }
        }
        // One request per answer, five for each screen: no tap was swallowed after an earlier
        // failure, and none was sent twice.
        EXPECT_EQ(accountRequests(4, screen.op).size(), std::size(answers));
    }
}

}  // namespace
}  // namespace client::mydatatest
