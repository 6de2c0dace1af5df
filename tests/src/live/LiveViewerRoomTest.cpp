// The viewer's room around the video: the room check and its refusals, the
// follow button of one's own room, the anchor card's follow and unfollow,
// and the network's reactions while the screen is up and after it left.

#include <gtest/gtest.h>

#include "kit/net/Reachability.h"
#include "kit/ui/ProgressHUD.h"
#include "src/live/LiveCommentView.h"
#include "src/live/LiveStatusView.h"
#include "src/ui/NoDataView.h"
#include "src/session/Users.h"
#include "tests/src/live/LiveViewerTest.h"

namespace client::live_test {
namespace {

class LiveViewerRoomTest : public LiveViewerTest {};

// Builds a reply whose request succeeded (the inner status is 1) while the outer status carries
// the answer under test. The keys of extra are copied last, so they replace a default of the same
// name. It serves both the room check and the follow request.
kit::Value checkReply(int status, kit::Value extra) {
    kit::Value reply{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"status", status}};
    for (const auto& [k, v] : extra.dict_()) reply[k] = v;
    return reply;
}

// A case without a scripted reply opens room 35 and gets the server's own refusal; the others open
// room 31 with the check's answer replaced.
TEST_F(LiveViewerRoomTest, ARefusedRoomSaysWhyAndLeavesWithoutPlaying) {
    struct Case {
        const char* what;
        std::optional<kit::Value> scripted;
        std::string message;
    };
    // The last case has an accepting status of 1 but a string where the room's record belongs, and
    // it ends in the same default message as a refusal without text.
    const Case cases[] = {
        {"the room's own refusal", std::nullopt, "本场直播已结束，敬请期待下一场"},
        {"no message", checkReply(0, kit::Value::dict()), "暂时不能进入该直播"},
        {"an empty message", checkReply(0, kit::Value{{"message", ""}}), "暂时不能进入该直播"},
        {"a room that is no dictionary", checkReply(1, kit::Value{{"liveShowDetail", "31"}}), "暂时不能进入该直播"},
    };
    for (const Case& c : cases) {
        if (c.scripted) backend().script({"QA_platform", 27, 4}, *c.scripted);
        // Taken before the room opens, so the equal count at the end shows that a refused room
        // asked for no comment page.
        const int pages = received("QA_platform", 27, 7);
        open(c.scripted ? "31" : "35", 0);
        auto alert = driver->alert();
        ASSERT_TRUE(alert) << c.what;
        EXPECT_EQ(alert->title(), "提醒") << c.what;
        EXPECT_EQ(alert->message(), c.message) << c.what;
        EXPECT_FALSE(viewer->loadIndicatorView->isAnimating());
        // The screen leaves only after the alert is answered, so the checks for the visible screen
        // and the released player come after this.
        ASSERT_TRUE(driver->answerAlert("确定"));
        driver->advance(1);
        EXPECT_NE(driver->visibleController().get(), viewer.get()) << c.what;
        EXPECT_EQ(viewer->videoPlayer, nullptr);
        EXPECT_EQ(received("QA_platform", 27, 7), pages);
    }
}

// Opens the same room twice and changes only the signed-in user between them, to the anchor's uid
// 20017. The button is then out of the view tree, not merely hidden, which is why its superview is
// checked.
TEST_F(LiveViewerRoomTest, OnesOwnRoomHasNoFollowButton) {
    open("31", 0);
    EXPECT_NE(viewer->liveAnchorView->focusBtn->superview(), nullptr);
    driver->back();
    driver->settle();
    Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", "20017"}, {"nickname", "川西老王"}}}});
    open("31", 0);
    EXPECT_EQ(viewer->liveAnchorView->focusBtn->superview(), nullptr);
}

TEST_F(LiveViewerRoomTest, TheCardFollowsAndUnfollowsTheAnchor) {
    open("32", 0);
    // Room 32's anchor manages a board.
    EXPECT_EQ(viewer->liveAnchorView->imageView->idImageView->image->name(), "di_identity_manage");
    EXPECT_FALSE(viewer->liveAnchorView->focusBtn->isSelected());
    viewer->lookInfo();
    auto card = viewer->anchorInfoView();
    ASSERT_TRUE(card);
    // The card fills in when its own request is answered, so the name is awaited before the
    // button's title is read.
    ASSERT_TRUE(waitFor([&] { return card->nameLab->text() == "阿杰说车"; }));
    EXPECT_EQ(card->attentionBtn->currentTitle(), "立即关注");
    EXPECT_EQ(card->headImg->idImageView->image->name(), "di_identity_manage");

    ASSERT_TRUE(driver->tap(card->attentionBtn));
    // The relation changes on the server's answer, not on the tap. The header's button has to
    // follow it although the tap was on the card.
    ASSERT_TRUE(waitFor([&] { return card->relation() == 1; }));
    EXPECT_EQ(card->attentionBtn->currentTitle(), "已关注");
    EXPECT_TRUE(viewer->liveAnchorView->focusBtn->isSelected());
    EXPECT_EQ(received("vantrel_account", 20, 1), 1);

    // Unfollowing asks first, also from the header's button, and both buttons follow.
    ASSERT_TRUE(driver->tap(card->attentionBtn));
    // Cancelling must send nothing, hence the count of 0 for operation 2, the unfollow.
    ASSERT_TRUE(driver->answerAlert("取消"));
    EXPECT_EQ(received("vantrel_account", 20, 2), 0);
    // This goes through the header's path while the card is still up, so the wait below needs both
    // the card's relation and the header's button to change.
    viewer->focusAnchor();
    ASSERT_TRUE(driver->answerAlert("取消关注"));
    ASSERT_TRUE(waitFor([&] { return card->relation() == 0 && !viewer->liveAnchorView->focusBtn->isSelected(); }));
    EXPECT_EQ(card->attentionBtn->currentTitle(), "立即关注");

    // A refused follow keeps both as they were.
    backend().script({"vantrel_account", 20, 1}, checkReply(0, kit::Value::dict()));
    ASSERT_TRUE(driver->tap(card->attentionBtn));
    ASSERT_TRUE(waitFor([&] { return kit::ProgressHUD::status() == "关注失败"; }));
    EXPECT_FALSE(viewer->liveAnchorView->focusBtn->isSelected());

    // A relation from the check shows the header's button as followed.
    driver->back();
    driver->settle();
    // Relation 2 is used here where the follow above gave 1; the header has to show both as
    // followed.
    backend().script({"QA_platform", 27, 4}, checkReply(1, kit::Value{{"relation", 2}, {"liveShowDetail",
                                                                       kit::Value{{"id", 32}, {"uid", "20023"}}}}));
    open("32", 0);
    EXPECT_TRUE(viewer->liveAnchorView->focusBtn->isSelected());
}

// The status block belongs to the shell until a room is shown. The room takes the changes over
// while it is up and hands them back when it leaves, so the shell's list stays empty first and
// then holds exactly one entry.
TEST_F(LiveViewerRoomTest, TheNetworkStartsPlayWhileShownAndIsTheShellsAgainAfter) {
    using S = kit::Reachability::Status;
    std::vector<S> shell;
    kit::Reachability::shared().setStatusChangeBlock([&](S s) { shell.push_back(s); });
    open("31", 0);
    ASSERT_TRUE(waitFor([&] { return viewer->plays == 1; }));
    const int plays = viewer->plays;
    struct Case {
        S status;
        const char* toast;
        int morePlays;
    };
    // The first play is still out: nothing more is asked until it failed.
    viewer->pendingPlays.clear();
    // The error marks the outstanding play as failed. Without it the change to mobile data would
    // find a play still under way and ask for no other.
    viewer->playerEvent(*viewer->videoPlayer, kit::VideoPlayerEvent::Error, -1, "gone");
    // From one play the expected total runs 1, 2, 2: losing the network asks for nothing, mobile
    // data asks once, and Wi-Fi adds none because that second play has not been answered.
    const Case cases[] = {
        {S::NotReachable, "网络异常", 0},
        {S::ViaWWAN, "移动网络连接", 1},
        {S::ViaWiFi, nullptr, 0},
    };
    int expected = plays;
    for (const Case& c : cases) {
        kit::Reachability::shared().simulate(c.status);
        driver->settle();
        expected += c.morePlays;
        EXPECT_EQ(viewer->plays, expected) << int(c.status);
        driver->advance(1);
        if (c.toast) {
            EXPECT_TRUE(driver->sees(c.toast)) << c.toast;
        }
        driver->advance(3);
    }
    EXPECT_TRUE(shell.empty());
    driver->back();
    driver->advance(1);
    kit::Reachability::shared().simulate(S::ViaWWAN);
    driver->settle();
    // After the room has left, the change reaches the shell's block and no longer raises the
    // room's toast.
    EXPECT_EQ(shell, std::vector<S>{S::ViaWWAN});
    EXPECT_FALSE(driver->sees("移动网络连接"));
}

// Being covered is not leaving: the player and the 15 bullets of the first comment page have to
// survive it, and only closing the room drops both.
TEST_F(LiveViewerRoomTest, CoveredByAnotherScreenTheRoomKeepsItsPlayer) {
    open("31", 0);
    ASSERT_TRUE(viewer->videoPlayer);
    ASSERT_TRUE(waitFor([&] { return viewer->commentDataSource != nullptr; }));
    driver->settle();
    auto cover = std::make_shared<kit::ViewController>();
    viewer->presentViewController(cover, false);
    driver->settle();
    EXPECT_TRUE(viewer->videoPlayer);
    EXPECT_EQ(viewer->pendingBullets(), 15u);
    cover->dismissViewController(false);
    driver->settle();
    // Leaving twice over (the close button, then the disappearance) is safe.
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("closeLive")));
    driver->advance(1);
    EXPECT_EQ(viewer->videoPlayer, nullptr);
    EXPECT_EQ(viewer->pendingBullets(), 0u);
}

}  // namespace
}  // namespace client::live_test

namespace client::live_test {
namespace {

class LiveViewerBadInputTest : public LiveViewerTest {};

TEST_F(LiveViewerBadInputTest, OddRecordsAndCommentPagesNeitherBreakNorStallTheRoom) {
    // A show time that does not parse counts from now; an absurd bit rate is only a number.
    editRoom(31, [](kit::Value& room) {
        room["showtime"] = "明天晚上";
        room["bitrate"] = "很高";
    });
    // Each page reports success, so only the comment list is at fault: a string, an array whose
    // entries are no records, and no list at all.
    const kit::Value result{{"status", 1}, {"reason", ""}};
    const kit::Value pages[] = {
        kit::Value{{"result", result}, {"liveShowCommentDetails", "x"}},
        kit::Value{{"result", result}, {"liveShowCommentDetails", kit::Value::array({1, "a", kit::Value::array()})}},
        kit::Value{{"result", result}},
    };
    for (const kit::Value& page : pages) {
        backend().script({"QA_platform", 27, 7}, page);
        open("31", 0);
        ASSERT_TRUE(viewer->liveModel);
        EXPECT_EQ(viewer->originTime(), 0);
        ASSERT_TRUE(waitFor([&] { return received("QA_platform", 27, 7) > 0; }));
        driver->settle();
        // Ten seconds would cover several bullets at three seconds apart, so a wrongly queued one
        // would have had time to show itself.
        driver->advance(10);
        EXPECT_EQ(viewer->pendingBullets(), 0u);
        driver->back();
        driver->advance(1);
        // Clearing the log makes the next round's wait for more than 0 requests mean that round's
        // own request.
        backend().clearRequests();
    }
    // The sheet treats such a page as one that did not come.
    editRoom(31, [](kit::Value& room) { room["status"] = 5; });
    // The bad page has to answer every request from here on, since the room, the sheet and the
    // later loadMore add up to at least three.
    backend().script({"QA_platform", 27, 7}, pages[0], backend::Times::Always);
    open("31", 1);
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("vodComment")));
    auto sheet = viewer->commentSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return received("QA_platform", 27, 7) >= 2; }));
    driver->settle();
    EXPECT_EQ(sheet->dataSource(), nullptr);
    EXPECT_FALSE(sheet->noDataView->hidden);
    // The page number goes up to 2 as soon as more is asked for and back to 1 when the answer is
    // unusable, so the same page can be asked for again.
    sheet->loadMore();
    EXPECT_EQ(sheet->page, 2);
    EXPECT_TRUE(waitFor([&] { return received("QA_platform", 27, 7) >= 3 && sheet->page == 1; }));
}

}  // namespace
}  // namespace client::live_test
