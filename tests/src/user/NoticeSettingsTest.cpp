// The notice and privacy screens and their choice screens: what a first open
// shows, a choice stored and flagged, the upload when the screen is left,
// a choice made while an upload is out, and a visitor's choices.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/server/Operation.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/Application.h"
#include "src/session/UserSetting.h"
#include "src/user/NoticeChoiceController.h"
#include "src/user/NotificationViewController.h"
#include "src/user/PrivacyViewController.h"
#include "tests/src/user/UserSettingsTest.h"

namespace client::user_test {
namespace {

using kit::Value;

constexpr const char* kAccount = "vantrel_account";

class NoticeSettingsTest : public UserSettingsTest {
protected:
    // The file is read afresh at each call, so the result is what has reached the disk. A file
    // that cannot be read gives a null value.
    Value storedFile() {
        auto file = kit::plist::readFile(kit::Sandbox::documentPath("userSetting.plist"));
        return file ? *file : Value();
    }
    Value serverSettings(const std::string& uid) {
        Value out;
        backend().withStore([&](backend::Store& store) { out = store.at("notice_settings")[uid]; });
        return out;
    }
    // Operation 1 of this function sends the settings and operation 2 fetches them. A count of
    // zero proves something only after the clock has run long enough for a request to go out.
    int uploads() { return received(kAccount, 21, 1); }
    int fetches() { return received(kAccount, 21, 2); }
};

TEST_F(NoticeSettingsTest, AFirstOpenShowsTheUnknownValuesAsOnAndFetchesThem) {
    signIn();
    // The page's open or closed text follows the notification types registered with the system,
    // not the user's own settings. This has to come before the page opens.
    kit::NotificationSettings allowed;
    allowed.types = kit::NotificationSettings::Alert;
    kit::Application::shared().registerUserNotificationSettings(allowed);
    auto page = open<NotificationViewController>("noticeSettings");
    ASSERT_TRUE(page);
    EXPECT_TRUE(driver->sees("新消息通知"));
    EXPECT_TRUE(driver->sees("已开启"));
    // Nothing is stored yet, and an unknown value, held as -1, shows as on.
    EXPECT_TRUE(page->discussSwitch.lock()->isOn());
    EXPECT_TRUE(page->commentSwitch.lock()->isOn());
    EXPECT_TRUE(driver->sees("接收关注的人的直播通知"));
    EXPECT_TRUE(driver->sees("接收好友的新动态通知"));
    ASSERT_TRUE(backend().waitForRequest([](const backend::ReceivedRequest& r) {
        return r.prefix == kAccount && r.funid == 21 && r.opType() == 2;
    }));
    // The request having arrived does not mean its answer is stored, so a second wait watches the
    // value itself leave -1.
    ASSERT_TRUE(driver->waitUntil([] { return UserSetting::getUserReceiveDynamicSet() != -1; }));
    // The server's defaults for a user who never chose: new posts from nobody.
    EXPECT_EQ(UserSetting::getUserReceiveDynamicSet(), 0);
    // Storing fetched values does not count as a choice, so the flag stays down and nothing is
    // sent back.
    EXPECT_EQ(uploads(), 0);

    auto privacy = std::make_shared<PrivacyViewController>();
    nav->pushViewController(privacy, false);
    driver->settle();
    EXPECT_TRUE(driver->sees("对所有人公开"));
}

TEST_F(NoticeSettingsTest, TheSystemRefusingNotificationsShowsClosed) {
    // No notification types are registered here, unlike in the test before, and that alone turns
    // the text to closed.
    open<NotificationViewController>("noticeSettings");
    EXPECT_TRUE(driver->sees("已关闭"));
}

TEST_F(NoticeSettingsTest, AChoiceIsStoredFlaggedAndUploadedWhenTheScreenIsLeft) {
    signIn();
    // All five settings are given a value because a single unknown one would make the page fetch.
    // These setters store without raising the update flag, which is why no upload is due yet.
    UserSetting::discussReplySetWithStatus(1);
    UserSetting::commentReplySetWithStatus(1);
    UserSetting::liveNoticeSetWithStatus(1);
    UserSetting::receiveDynamicSetWithStatus(2);
    UserSetting::dynamicPermissionSetWithStatus(0);
    auto page = open<NotificationViewController>("noticeSettings");
    EXPECT_EQ(fetches(), 0);  // nothing unknown

    ASSERT_TRUE(driver->tap("接收关注的人的直播通知"));
    driver->settle();
    auto live = driver->visibleController<LiveSetViewController>();
    ASSERT_TRUE(live);
    EXPECT_TRUE(driver->sees("直播通知设置"));
    // A choice row's tag is 200 plus the value it stands for, so the stored 1 selects 201 and the
    // official-only choice, 0, selects 200.
    EXPECT_EQ(live->selectedRow()->tag, 201);
    // Opening the choice screen already counts as leaving the notice screen, so an upload would
    // have gone out here had the flag been up.
    EXPECT_EQ(uploads(), 0);  // nothing pending yet

    ASSERT_TRUE(driver->tap("只接收官方的直播通知"));
    // The value and the flag change with the tap itself, before the choice screen is left.
    EXPECT_EQ(UserSetting::getUserLiveNoticeSet(), 0);
    EXPECT_EQ(UserSetting::getUserUpdateSetting(), 1);
    EXPECT_TRUE(live->selectedRow()->isSelected());
    EXPECT_EQ(live->selectedRow()->tag, 200);
    // The old row must lose its mark, since selectedRow() alone would not show two rows being
    // marked.
    EXPECT_FALSE(std::static_pointer_cast<kit::Button>(live->view()->viewWithTag(201))->isSelected());
    // Tapping the chosen row again keeps it chosen.
    ASSERT_TRUE(driver->tap("只接收官方的直播通知"));
    EXPECT_TRUE(live->selectedRow()->isSelected());
    EXPECT_EQ(live->selectedRow()->tag, 200);

    ASSERT_TRUE(driver->back());
    driver->settle();
    // The notice screen was built before the choice was made, so it has to read the setting again
    // when it reappears.
    EXPECT_TRUE(driver->sees("只接收官方的直播通知"));
    ASSERT_TRUE(driver->tap(page->discussSwitch.lock()));
    EXPECT_EQ(UserSetting::getUserDiscussReplySet(), 0);

    ASSERT_TRUE(driver->back());
    auto upload = backend().waitForRequest([](const backend::ReceivedRequest& r) {
        return r.prefix == kAccount && r.funid == 21 && r.opType() == 1;
    });
    ASSERT_TRUE(upload);
    // An upload carries all five settings, not just the changed ones. Here postReply and
    // frdLiveshow are the new zeros, while 1, 2 and 0 go out as they were stored.
    EXPECT_EQ(upload->data["alerts"],
              (Value{{"postReply", 0}, {"newsReply", 1}, {"frdPost", 2}, {"frdLiveshow", 0}, {"publicStatus", 0}}));
    // The flag falls when the answer is in, a little after the request was seen, hence the wait.
    ASSERT_TRUE(driver->waitUntil([] { return UserSetting::getUserUpdateSetting() == 0; }));
    // One more fetch follows, only logged.
    ASSERT_TRUE(driver->waitUntil([&] { return fetches() == 1; }));
    EXPECT_EQ(serverSettings(kUid)["frdLiveshow"], Value(0));
    EXPECT_EQ(serverSettings(kUid)["postReply"], Value(0));
    EXPECT_EQ(UserSetting::getUserLiveNoticeSet(), 0);
}

TEST_F(NoticeSettingsTest, AChoiceMadeWhileAnUploadIsOutStaysPending) {
    signIn();
    // The flag is raised by hand so that merely opening the choice screen sends an upload,
    // carrying the value 1.
    UserSetting::updateUserSettingWithStatus(1);
    UserSetting::dynamicPermissionSetWithStatus(1);
    // One request is held, so the second upload at the end of the test goes straight through.
    backend().injectFault(backend::Operation(kAccount, 21, 1), backend::Fault::hold(), backend::Times::Once);
    auto privacy = open<PrivacyViewController>("privacySettings");
    EXPECT_TRUE(driver->sees("只对我的粉丝公开"));
    ASSERT_TRUE(driver->tap("只对我的粉丝公开"));  // opens the choice screen: the upload goes out
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 1; }));
    // The value becomes 2 while the upload with 1 is still unanswered.
    ASSERT_TRUE(driver->tap("只对好友公开"));
    backend().releaseHeld();
    // Both counts must reach zero: a released request is no longer held but may still be on its
    // way, and the flag is settled when its answer is handled.
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 0 && kit::HttpClient::inFlight() == 0; }));
    driver->advance(1);
    EXPECT_EQ(serverSettings(kUid)["publicStatus"], Value(1));
    // The server accepted 1 while the user has since chosen 2. Clearing the flag on this success
    // would leave the newer choice unsent.
    EXPECT_EQ(UserSetting::getUserUpdateSetting(), 1);

    ASSERT_TRUE(driver->back());  // back on the privacy screen
    ASSERT_TRUE(driver->back());  // leaving it sends the newer choice
    ASSERT_TRUE(driver->waitUntil([&] { return UserSetting::getUserUpdateSetting() == 0; }));
    EXPECT_EQ(serverSettings(kUid)["publicStatus"], Value(2));
}

TEST_F(NoticeSettingsTest, ARefusedUploadKeepsTheFlagForTheNextTime) {
    signIn();
    UserSetting::updateUserSettingWithStatus(1);
    // The fault covers one request, and the test ends before another try is made.
    backend().injectFault(backend::Operation(kAccount, 21, 1), backend::Fault::http500(), backend::Times::Once);
    open<PrivacyViewController>("privacySettings");
    ASSERT_TRUE(driver->back());
    ASSERT_TRUE(driver->waitUntil([&] { return uploads() == 1; }));
    driver->advance(1);
    EXPECT_EQ(UserSetting::getUserUpdateSetting(), 1);
}

TEST_F(NoticeSettingsTest, AVisitorsChoicesAreKeptUnderTheEmptyIdAndNeverSent) {
    open<PrivacyViewController>("privacySettings");
    ASSERT_TRUE(driver->tap("对所有人公开"));
    ASSERT_TRUE(driver->tap("只对好友公开"));
    ASSERT_TRUE(driver->back());
    ASSERT_TRUE(driver->back());
    driver->advance(1);
    // Comparing the whole entry shows that the choice is the one thing written: no other setting
    // is filled in with a default.
    EXPECT_EQ(storedFile()[""], (Value{{"dynamicStatu", 2}}));
    EXPECT_EQ(uploads(), 0);
    EXPECT_EQ(fetches(), 0);
}

TEST_F(NoticeSettingsTest, StoredValuesOutsideTheChoicesShowTheUnknownTexts) {
    signIn();
    // 7 and -3 match no choice, and -3 also differs from the -1 that marks an unknown value, so
    // these texts cannot come from a test for -1 alone.
    const std::vector<int> odd{7, -3, 0};
    UserSetting::liveNoticeSetWithStatus(odd[0]);
    UserSetting::receiveDynamicSetWithStatus(odd[1]);
    UserSetting::dynamicPermissionSetWithStatus(odd[2]);
    UserSetting::discussReplySetWithStatus(0);
    UserSetting::commentReplySetWithStatus(5);
    auto page = open<NotificationViewController>("noticeSettings");
    EXPECT_TRUE(driver->sees("接收关注的人的直播通知"));
    EXPECT_TRUE(driver->sees("接收好友的新动态通知"));
    // Only 0 turns a switch off. The stored 5 counts as on, just as an unknown value does.
    EXPECT_FALSE(page->discussSwitch.lock()->isOn());
    EXPECT_TRUE(page->commentSwitch.lock()->isOn());
    auto live = std::make_shared<LiveSetViewController>();
    nav->pushViewController(live, false);
    // With 7 stored there is no row 207, so the choice screen falls back to the row for 1.
    EXPECT_EQ(live->selectedRow()->tag, 201);
}

}  // namespace
}  // namespace client::user_test
