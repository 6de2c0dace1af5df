// Setting up a broadcast as a person would: the title's limit, the booking
// wheels, the cover from camera or album and its upload, going live, an
// unfinished earlier room, and a booking that returns to the list.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Text.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/services/ObjectStorageClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/live/LiveAnchorController.h"
#include "src/live/LiveChooseController.h"
#include "src/session/Users.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace live_choose_test {

using kit::Value;
using kit::testing::Query;

// The request that creates a room, for a live start and a booking alike. Tests script its reply
// where they need an unusual answer.
const backend::Operation kCreate{"QA_platform", 27, 2};

class LiveChooseTest : public testsupport::ClientTest {
protected:
    // Released from the outside in: the driver works on the navigation controller, which in turn
    // holds the screen.
    void TearDown() override {
        driver.reset();
        nav.reset();
        screen.reset();
        ClientTest::TearDown();
    }
    // Signs the user in before the screen is made, since the uid decides whose room it opens. The
    // plain controller at the bottom of the stack plays the list that a booking returns to.
    void open(const std::string& uid = "10086") {
        Users::updateSignInRecord(Value{{"user_info", Value{{"uid", uid}, {"nickname", "老司机阿杰"}}}});
        list = std::make_shared<kit::ViewController>();
        nav = std::make_shared<kit::NavigationController>(list);
        driver = std::make_unique<kit::testing::Driver>(nav);
        screen = std::make_shared<LiveChooseController>();
        ASSERT_TRUE(driver->push(screen));
        driver->advance(1);
    }
    // Typing adds to the field, so it is cleared first and a test can set a new title at any
    // point.
    void title(const std::string& text) {
        ASSERT_TRUE(driver->clearText(screen->textField));
        ASSERT_TRUE(driver->type(screen->textField, text));
    }
    std::vector<backend::ReceivedRequest> sent(std::int64_t funid, std::int64_t op) {
        std::vector<backend::ReceivedRequest> out;
        for (const auto& r : backend().requests()) {
            if (r.funid == funid && r.opType() == op) out.push_back(r);
        }
        return out;
    }
    // Presses the main button and waits until the replies have been handled. Any earlier message
    // is dismissed first, so a text seen afterwards belongs to this press. False means the tap or
    // the wait failed.
    bool press() {
        kit::ProgressHUD::dismiss();
        if (!driver->tap(screen->liveBtn)) return false;
        // Until every request it sent is answered: each step (the spinner of
        // "上传中..." or "开启中...") ends with its reply.
        if (!testsupport::repliesHandled()) return false;
        driver->advance(1);
        return true;
    }
    // The wheels on a clock time `minutes` from the current minute.
    void pickAhead(int minutes) {
        // The seconds already gone in the current minute are taken off before the minutes are
        // added: at 14:20:37, 11 minutes ahead gives 14:31:00. The wheels have no seconds, so this
        // is the value they can hit exactly.
        const double now = kit::Clock::now();
        const double at = now - std::fmod(now - kit::DateFormat::startOfDay(now), 60.0) + minutes * 60.0;
        // The first wheel picks the day, so a time past midnight needs its second row.
        const bool tomorrow = kit::DateFormat::startOfDay(at) > kit::DateFormat::startOfDay(now);
        const std::string hm = kit::DateFormat::format(at, "HH:mm");
        ASSERT_TRUE(driver->pickRow(screen->datePicker, tomorrow ? 1 : 0, 0));
        // Hours and minutes serve directly as row numbers, since both wheels start at 0. The
        // format pads to two digits, so the minutes begin at the fourth character.
        ASSERT_TRUE(driver->pickRow(screen->datePicker, std::stoi(hm.substr(0, 2)), 1));
        ASSERT_TRUE(driver->pickRow(screen->datePicker, std::stoi(hm.substr(3, 2)), 2));
    }
    void bookMode() {
        ASSERT_TRUE(driver->tap("预约直播")) << driver->lastError();
        driver->advance(0.5);
        ASSERT_FALSE(screen->datePicker->hidden);
    }

    std::shared_ptr<LiveChooseController> screen;
    std::shared_ptr<kit::ViewController> list;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(LiveChooseTest, TheTitleIsNeededAndHeldToTwentyUnits) {
    open();
    EXPECT_TRUE(driver->sees("我要直播"));
    // A title of spaces alone counts as empty, and no create request may leave.
    title("   ");
    ASSERT_TRUE(press());
    EXPECT_TRUE(driver->sees("标题不能为空."));
    EXPECT_TRUE(sent(27, 2).empty());

    // Typing stops at 20 units.
    title("一二三四五六七八九十一二三四五六七八九十多出来");
    EXPECT_EQ(screen->textField->text(), "一二三四五六七八九十一二三四五六七八九十");

    // True means the field may insert the text itself, so the kept text is still the old one.
    // False means the method has already written its own result. In the second case 18 + 3 = 21
    // units, so the last character is dropped. In the third, two units replace two and the length
    // stays 20. In the fourth, an emoji of two units would end at 21 and cannot be halved, so it
    // is left out and 19 remain.
    struct Case {
        const char* what;
        std::string text;
        kit::TextRange range;
        std::string inserted;
        bool allowed;
        std::string kept;
    } cases[] = {
        {"inside, under the limit", "一二三四五", {2, 0}, "AB", true, "一二三四五"},
        {"inside, past the limit", "一二三四五六七八九十一二三四五六七八", {5, 0}, "ABC",
         false, "一二三四五ABC六七八九十一二三四五六七"},
        {"a selection replaced", "一二三四五六七八九十一二三四五六七八九十", {0, 2}, "AB", true,
         "一二三四五六七八九十一二三四五六七八九十"},
        {"an emoji at the limit", "一二三四五六七八九十一二三四五六七八九", {19, 0}, "\xF0\x9F\x98\x80", false,
         "一二三四五六七八九十一二三四五六七八九"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->textField->setText(c.text);
        // Called directly, because the cases need an insertion point or selection in the middle of
        // the text.
        EXPECT_EQ(screen->shouldChangeCharactersInRange(*screen->textField, c.range, c.inserted), c.allowed);
        EXPECT_EQ(screen->textField->text(), c.kept);
        EXPECT_LE(kit::text::utf16Length(screen->textField->text()), 20u);
    }
}

TEST_F(LiveChooseTest, TheWheelsBookWithinADay) {
    open();
    title("周末约跑");
    bookMode();
    // Untouched wheels: no time chosen.
    ASSERT_TRUE(press());
    EXPECT_TRUE(driver->sees("您选择的预约时间必须大于10分钟"));

    // Both ends of the allowed span. Ten minutes is accepted, although the label shows the
    // remaining time only from eleven. A full 24 hours is refused, and one minute less is the last
    // value let through.
    struct Case {
        int minutes;
        const char* status;
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {-60, "预约直播 | 选择时间", "您选择的预约时间必须大于10分钟"},
        {24 * 60, "预约直播 | 选择时间", "您选择的时间必须小于24小时"},
        {10, "预约直播 | 选择时间", nullptr},
        {11, "预约直播 | 0小时11分", nullptr},
        {24 * 60 - 1, "预约直播 | 23小时59分", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        pickAhead(c.minutes);
        EXPECT_EQ(screen->statusLabel->text(), c.status);
        // The distance in seconds, counted from the start of the current minute: 11 minutes give
        // 660, and an hour back gives -3600.
        EXPECT_EQ(screen->orderTime, c.minutes * 60 + 0);
        // Only the refused times are pressed here. An accepted one would send the booking and
        // leave the screen before the remaining cases.
        if (c.refusal) {
            ASSERT_TRUE(press());
            EXPECT_TRUE(driver->sees(c.refusal));
        }
    }
    EXPECT_TRUE(sent(27, 2).empty());
    // Exactly ten minutes ahead goes out as a booking.
    pickAhead(10);
    // Read before the press, because a successful booking leaves the screen.
    const double tenAhead = *screen->chosenTime();
    kit::ProgressHUD::dismiss();
    ASSERT_TRUE(press());
    EXPECT_FALSE(driver->sees("您选择的预约时间必须大于10分钟"));
    const auto booked = sent(27, 2);
    ASSERT_EQ(booked.size(), 1u);
    // The request carries milliseconds, while the screen keeps seconds.
    EXPECT_EQ(booked[0].data["time"].integerValue(), std::int64_t(tenAhead) * 1000);
    EXPECT_TRUE(driver->sees("预约成功"));
}

TEST_F(LiveChooseTest, ABookingIsForTheClockTimeChosenAndReturnsToTheList) {
    open();
    title("周末约跑");
    bookMode();
    pickAhead(30);
    const double chosen = *screen->chosenTime();
    // The user lingers five minutes before pressing.
    driver->advance(300);
    ASSERT_TRUE(press());
    const auto booked = sent(27, 2);
    ASSERT_EQ(booked.size(), 1u);
    EXPECT_EQ(booked[0].data["status"].intValue(), 1);
    EXPECT_EQ(booked[0].data["time"].integerValue(), std::int64_t(chosen) * 1000);
    // With no cover picked, the address is sent as an empty string and the upload step is skipped
    // altogether.
    EXPECT_EQ(booked[0].data["url"], Value(""));
    for (const auto& r : backend().requests()) EXPECT_NE(r.funid, 16) << "no cover, no token";
    EXPECT_TRUE(driver->sees("预约成功"));
    EXPECT_EQ(driver->visibleController(), list);
}

TEST_F(LiveChooseTest, QualityRowsChooseTheRate) {
    open();
    // Opens the list of qualities. Its height goes from one row of 40 to three, which is 120.
    ASSERT_TRUE(driver->tap(Query::tag(700)));
    driver->advance(1);
    EXPECT_EQ(screen->definitionView->frame().height, 120);
    // The chosen row again: the list stays open.
    ASSERT_TRUE(driver->tap(Query::tag(701)));
    driver->advance(1);
    EXPECT_EQ(screen->definitionView->frame().height, 120);
    // Choosing another row sets the rate and folds the list back to 40.
    ASSERT_TRUE(driver->tap(Query::tag(702)));
    driver->advance(1);
    EXPECT_EQ(screen->liveRate, 800000);
    EXPECT_EQ(screen->definitionTitleLabel->text(), "高清直播");
    EXPECT_EQ(screen->definitionView->frame().height, 40);

    title("新车提车现场");
    ASSERT_TRUE(press());
    const auto made = sent(27, 2);
    ASSERT_EQ(made.size(), 1u);
    // The rate chosen on this screen has to reach both the server and the broadcaster, or the room
    // and its stream would disagree.
    EXPECT_EQ(made[0].data["bitrate"].integerValue(), 800000);
    auto anchor = driver->visibleController<LiveAnchorController>();
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->liveRate, 800000);
    EXPECT_EQ(anchor->chatRoomId, "10086");
    EXPECT_FALSE(anchor->liveID.empty());
}

TEST_F(LiveChooseTest, TheCameraRefusedShowsOnlyTheHint) {
    // Set before the screen opens, so the refusal already stands when the camera is asked for.
    kit::CaptureDevice::setAuthorizationStatus(kit::AuthorizationStatus::Denied);
    open();
    ASSERT_TRUE(driver->tap(screen->bgImageView)) << driver->lastError();
    ASSERT_TRUE(driver->answerAlert("拍照"));
    driver->advance(0.5);
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->message(), "请在设置-隐私-相机 Zelvora 开启访问权限");
    // The hint is all that appears; no camera screen may be presented behind it.
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(LiveChooseTest, APickedCoverIsStoredThenUploadedBeforeTheRoom) {
    const std::string album = kit::Sandbox::home() + "/album";
    std::filesystem::create_directories(album);
    // Points the photo library at a folder of the test's own, holding one known picture of 64 by
    // 48.
    kit::PhotoLibrary::setAlbumFolder(album);
    auto picture = kit::Image::filled(kit::Color::rgb(200, 90, 30), {64, 48});
    ASSERT_TRUE(kit::file::writeAtomically(album + "/road.png", *kit::ImageCodec::encodePng(*picture)));
    open();
    ASSERT_TRUE(driver->tap(screen->bgImageView));
    ASSERT_TRUE(driver->answerAlert("从相册中选取"));
    driver->advance(0.5);
    // Pictures in the album are found by their file name.
    ASSERT_TRUE(driver->tap(Query::identifier("road.png"))) << driver->lastError();
    driver->advance(1);
    ASSERT_TRUE(screen->chooseImage);
    // The picked picture is a PNG, but the cover is kept under one fixed name as a JPEG in the
    // documents folder, from where it can be uploaded later.
    const std::string file = kit::Sandbox::documents() + "/selfCar.jpg";
    ASSERT_TRUE(kit::file::exists(file));
    EXPECT_EQ(screen->bgImageView->image->size(), (kit::Size{64, 48}));

    // A token reply without a token says so.
    backend().script({"vantrel_account", 16}, Value{{"result", Value{{"status", 1}}}});
    title("川西自驾");
    ASSERT_TRUE(press());
    // The reply comes over the network: on a loaded machine, after the press has stopped waiting.
    EXPECT_TRUE(driver->waitForText("上传失败"));
    // The cover comes before the room, so a failed upload must not leave a room created without
    // it.
    EXPECT_TRUE(sent(27, 2).empty());

    // The scripted reply is used up, so this press gets a real token and goes all the way through.
    // The title and the cover are still in place from the first attempt.
    ASSERT_TRUE(press());
    ASSERT_TRUE(driver->waitUntil([&] { return !sent(27, 2).empty(); }));
    driver->advance(1);
    const auto made = sent(27, 2);
    ASSERT_EQ(made.size(), 1u);
    const std::string url = made[0].data["url"].stringValue();
    // Searching backwards from position 0 makes this a test for the prefix alone.
    EXPECT_EQ(url.rfind(kit::ObjectStorageClient::publicBase() + "post/", 0), 0u) << url;
    bool stored = false;
    backend().withStore([&](backend::Store& store) {
        // The stored object is named by the address without its public base, so that part is cut
        // off before the lookup.
        stored = store.at("storage_objects").has(url.substr(kit::ObjectStorageClient::publicBase().size()));
    });
    EXPECT_TRUE(stored);
    // The room's own request follows the upload; a loaded machine may take a while.
    EXPECT_TRUE(driver->waitUntil([&] { return driver->visibleController<LiveAnchorController>() != nullptr; }));
}

TEST_F(LiveChooseTest, ACoverThatCannotBeKeptLeavesTheDefault) {
    open();
    // Neither a missing image nor one of 0 by 0 can be stored. Both must return false and leave
    // the flag and the default picture as they were, or a later press would try to upload a cover
    // that does not exist.
    EXPECT_FALSE(screen->storeCover(nullptr));
    EXPECT_FALSE(screen->storeCover(kit::Image::fromPixels(0, 0, {})));
    EXPECT_FALSE(screen->chooseImage);
    EXPECT_EQ(screen->bgImageView->image->name(), "di_live_anchor_bg");
}

TEST_F(LiveChooseTest, AnUnfinishedRoomIsContinuedOrClosed) {
    // This user still has room 39 open on the back end, so creating another brings up the question
    // instead of a broadcast.
    open("10087");
    title("318国道第二天");
    ASSERT_TRUE(press());
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->title(), "提示");
    EXPECT_EQ(screen->currentLiveID, "39");
    ASSERT_TRUE(driver->answerAlert("关闭上一场"));
    ASSERT_TRUE(driver->waitForText("已关闭上一场直播"));
    // Closing the old room does not start the new one by itself; the user stays here and presses
    // again.
    EXPECT_EQ(driver->visibleController(), screen);

    // A fresh one now starts; an unfinished one again is continued without a rate.
    backend().script(kCreate, Value{{"result", Value{{"status", 1}}}, {"status", -3}, {"id", 39}, {"message", "还有一场"}});
    ASSERT_TRUE(press());
    ASSERT_TRUE(driver->answerAlert("继续"));
    driver->advance(1);
    auto anchor = driver->visibleController<LiveAnchorController>();
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->liveID, "39");
    // Rate 0 tells the broadcaster to wait for the room check, so the continued room keeps its own
    // rate and not the one set on this screen.
    EXPECT_EQ(anchor->liveRate, 0);
}

TEST_F(LiveChooseTest, ARoomWithoutAnIdOpensNothing) {
    open();
    // The reply reports success but names no room. Without an id there is nothing to broadcast to,
    // so the screen stays and says that the start failed.
    backend().script(kCreate, Value{{"result", Value{{"status", 1}}}, {"status", 2}});
    title("夜游外滩");
    ASSERT_TRUE(press());
    EXPECT_TRUE(driver->waitForText("开启失败"));
    EXPECT_EQ(driver->visibleController(), screen);
}

}  // namespace live_choose_test
}  // namespace client
