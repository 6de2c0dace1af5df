// What a reader does with a post on its detail screen: like it, keep it,
// share it, block it or its author, report it, and what a board moderator
// does with a floor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/posts/DiscussDetailCell.h"
#include "src/posts/ReportView.h"
#include "src/session/BlockModel.h"
#include "src/session/CollectionData.h"
#include "src/session/RankingFile.h"
#include "src/session/ShareView.h"
#include "src/ui/GDPopoverView.h"
#include "tests/src/posts/DiscussDetailFixture.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace discuss_detail_actions {

using testsupport::DiscussDetailFixture;

// The same 24 and 5 are what requestsOf counts below, so scripts and faults on this operation hit
// the requests being counted.
const backend::Operation kLike{"QA_platform", 24, 5};
const backend::Operation kModerate{"QA_platform", 24, 15};

// The helpers work on the fixture's current screen, so open() has to come before them.
class DiscussDetailActionsTest : public DiscussDetailFixture {
protected:
    // Opens the more menu and taps its row.
    void menu(const std::string& row) {
        // A failed assertion in here leaves only this helper; the calling test carries on with its
        // next line.
        ASSERT_TRUE(driver->tap(screen->moreBtn));
        driver->advance(0.5);
        auto popover = driver->first<GDPopoverView>();
        ASSERT_TRUE(popover);
        // The row is found by its text, so callers pass the label with its two leading blanks.
        ASSERT_TRUE(driver->tap(row)) << driver->tree();
        driver->advance(0.5);
    }
    std::string likeImage() const { return screen->likeBtn->image(kit::ControlState::Normal)->name(); }
    // Scrolls the page so that the floor's row shows.
    std::shared_ptr<DiscussDetailCell> floorCell(int row, int section = 1) {
        // The row's rectangle is in the table's own coordinates, and the table lies inside the
        // page's scroll view, so the table's top is added to get the offset. Section 1 holds the
        // ordinary floors and section 0 the hot ones.
        const kit::Rect r = screen->discussDetailTable->rectForRow(kit::IndexPath::forRow(row, section));
        screen->scroll->setContentOffset({0, screen->discussDetailTable->frame().y + r.y});
        driver->advance(0.1);
        // Gives null when no cell stands at that row or it is of another type, so callers that
        // need a cell test it first.
        return std::dynamic_pointer_cast<DiscussDetailCell>(
            screen->discussDetailTable->cellForRow(kit::IndexPath::forRow(row, section)));
    }
};

TEST_F(DiscussDetailActionsTest, ALikeGoesOffAtOnceAndStaysWhateverTheAnswer) {
    // The last like in this test must create the record, which proves something only if no file is
    // there at the start.
    ASSERT_FALSE(kit::file::exists(kit::Sandbox::documentPath("zan.plist")));
    open(6005);
    const std::string count = screen->favouriteLabel->text();
    // Taken from the label, so the test does not depend on the count the post starts with.
    const std::string raised = std::to_string(std::stoi(count) + 1);
    const auto stillLiked = [&] {
        EXPECT_EQ(likeImage(), "ne_detail_favorite_selected");
        EXPECT_FALSE(screen->likeBtn->userInteractionEnabled);
        EXPECT_EQ(screen->favouriteLabel->text(), raised);
    };

    // The refusal is scripted first and then held back, so the screen can be checked between the
    // tap and the answer. Without the hold the reply might come in before stillLiked runs.
    backend().script(kLike, kit::Value{{"result", {{"status", 1}}}, {"status", 0}, {"message", "您已经赞过了"}});
    backend().injectFault(kLike, backend::Fault::hold(), backend::Times::Once);
    ASSERT_TRUE(driver->tap(screen->likeBtn));
    stillLiked();
    // The button is off by now; the request count, still 1 after the reply, shows that this tap
    // sent nothing.
    driver->tap(screen->likeBtn);
    ASSERT_TRUE(driver->waitUntil([&] { return requestsOf(24, 5).size() == 1u; }));
    // Refused: the like stays shown, and nothing is recorded.
    backend().releaseHeld();
    // Waits until the reply has been dealt with. Otherwise the check for an empty record could
    // pass merely because the refusal had not reached the screen yet.
    ASSERT_TRUE(testsupport::repliesHandled());
    driver->advance(1);
    EXPECT_EQ(requestsOf(24, 5).size(), 1u);
    stillLiked();
    EXPECT_FALSE(RankingFile::returnPostIDs().has("6005"));
    close();

    // Lost on the way (another post, which the stand-in then keeps as liked):
    // the like stays shown all the same, and nothing is recorded.
    open(6004);
    const std::string before = screen->favouriteLabel->text();
    backend().injectFault(kLike, backend::Fault::http500(), backend::Times::Once);
    ASSERT_TRUE(driver->tap(screen->likeBtn));
    ASSERT_TRUE(driver->waitUntil([&] { return requestsOf(24, 5).size() == 2u; }));
    ASSERT_TRUE(testsupport::repliesHandled());
    driver->advance(1);
    const auto hud = kit::ProgressHUD::history();
    // Looks through the whole history, so the error is found even if another message has followed
    // it.
    EXPECT_NE(std::find(hud.begin(), hud.end(), "error:网络异常"), hud.end());
    EXPECT_EQ(likeImage(), "ne_detail_favorite_selected");
    EXPECT_FALSE(screen->likeBtn->userInteractionEnabled);
    EXPECT_EQ(screen->favouriteLabel->text(), std::to_string(std::stoi(before) + 1));
    EXPECT_FALSE(RankingFile::returnPostIDs().has("6004"));
    close();

    // The next visit shows what the service took: nothing, so it can be liked again.
    open(6005);
    EXPECT_EQ(likeImage(), "ne_detail_favorite_normal");
    ASSERT_TRUE(screen->likeBtn->userInteractionEnabled);

    // Accepted: kept in the like record, which did not exist yet.
    ASSERT_TRUE(driver->tap(screen->likeBtn));
    // The result is not asserted: if the wait runs out, the next line fails and shows what the
    // record holds.
    driver->waitUntil([&] { return RankingFile::returnPostIDs().has("6005"); });
    // The record maps a post ID to a list of indexes kept as strings. "0" stands for the post
    // itself and matches the index sent in the request below.
    EXPECT_EQ(RankingFile::returnPostIDs()["6005"], kit::Value::array({kit::Value("0")}));
    const auto sent = requestsOf(24, 5);
    // One refused, one lost and one accepted; the tap on the disabled button is not among them.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.back()["index"].integerValue(), 0);
    EXPECT_EQ(sent.back()["pf_uid"].stringValue(), "10122");
    close();

    // The next visit finds it liked.
    open(6005);
    EXPECT_EQ(likeImage(), "ne_detail_favorite_selected");
    EXPECT_FALSE(screen->likeBtn->userInteractionEnabled);
}

TEST_F(DiscussDetailActionsTest, AVisitorSignsInBeforeKeepingAPost) {
    open(6005);
    ASSERT_TRUE(driver->tap(screen->favouriteBtn));
    driver->advance(1);
    EXPECT_TRUE(screen->presentedViewController());
    // This is the request the next test sees when a signed-in reader keeps a post, so none may go
    // out for a visitor.
    EXPECT_TRUE(requestsOf(30, 2).empty());
}

TEST_F(DiscussDetailActionsTest, KeepingAndDroppingAPost) {
    signIn("10087");
    open(6005);
    ASSERT_FALSE(screen->favouriteBtn->isSelected());
    ASSERT_TRUE(driver->tap(screen->favouriteBtn));
    // The button turns only some time after the tap, so the toast and the stored collection are
    // read after this wait.
    ASSERT_TRUE(driver->waitUntil([&] { return screen->favouriteBtn->isSelected(); }));
    EXPECT_EQ(kit::Toast::history().back(), "收藏成功");
    EXPECT_TRUE(CollectionData::hasCollectPost("6005"));
    EXPECT_EQ(requestsOf(30, 2).back()["id"].integerValue(), 6005);

    ASSERT_TRUE(driver->tap(screen->favouriteBtn));
    ASSERT_TRUE(driver->waitUntil([&] { return !screen->favouriteBtn->isSelected(); }));
    EXPECT_EQ(kit::Toast::history().back(), "取消收藏成功");
    EXPECT_FALSE(CollectionData::hasCollectPost("6005"));
    // Dropping sends a list under "ids", even for one post, whereas keeping sends a single number
    // under "id".
    EXPECT_EQ(requestsOf(30, 3).back()["ids"], kit::Value::array({kit::Value(6005)}));
}

TEST_F(DiscussDetailActionsTest, TheSharePanelCarriesThePostsLink) {
    open(6005);
    ASSERT_TRUE(driver->tap(screen->shareBtn));
    ASSERT_TRUE(driver->waitUntil([&] { return driver->first<ShareView>() != nullptr; }));
    auto panel = driver->first<ShareView>();
    // cid carries the post ID and uid the author's, the same 10122 that a like sends as pf_uid.
    EXPECT_EQ(panel->shareUrl, "http://www.vantrel.test/QA_platform/content.html?rd=0&cid=6005&uid=10122");
    EXPECT_EQ(panel->shareTitle, "帖子标题");
    EXPECT_EQ(panel->shareDescription, "帖子描述");
    EXPECT_TRUE(panel->thumImage);
}

TEST_F(DiscussDetailActionsTest, OwnPostsCannotBeBlockedOthersLeaveOnceBlocked) {
    // 10122 is the author of post 6005, so the same menu row now meets the reader's own post: a
    // message, and no question to confirm.
    signIn("10122");
    open(6005);
    menu("  屏蔽此贴");
    EXPECT_EQ(kit::ProgressHUD::status(), "您不能屏蔽自己的帖子");
    EXPECT_FALSE(kit::AlertBase::topAlert());
    close();

    // Another account opens the same post, and this time the block has to be confirmed in an
    // alert.
    signIn("10087");
    open(6005);
    menu("  屏蔽此贴");
    ASSERT_TRUE(kit::AlertBase::topAlert());
    EXPECT_EQ(kit::AlertBase::topAlert()->title(), "您确定要屏蔽此贴吗?");
    ASSERT_TRUE(driver->answerAlert("确定"));
    // On disk before the screen went.
    EXPECT_TRUE(BlockModel::contains(BlockModel::kPost, "6005"));
    driver->advance(1);
    EXPECT_NE(nav->topViewController(), screen);

    // Opened again it shows the overlay; the menu unblocks it.
    open(6005);
    // The pointer is tested first because a screen need not have built its overlay, and the next
    // line would dereference it.
    ASSERT_TRUE(screen->blockView);
    EXPECT_FALSE(screen->blockView->hidden);
    EXPECT_TRUE(driver->sees("该帖子内容或用户已被你屏蔽"));
    menu("  取消屏蔽");
    EXPECT_TRUE(screen->blockView->hidden);
    EXPECT_FALSE(BlockModel::contains(BlockModel::kPost, "6005"));
}

TEST_F(DiscussDetailActionsTest, ABlockedAuthorKeepsThePostsOwnEntryAndIsLiftedOnlyOnTheirPage) {
    BlockModel::writeBlockingWithPostID(6005);
    BlockModel::writeBlockingWithUserID("10122");
    open(6005);
    // With both blocks in place the author's wins and gives 2; the post's own block alone gives 1.
    // The post's entry must stay on disk, as it decides the state once the author is unblocked.
    EXPECT_EQ(screen->isBlocked, 2);
    EXPECT_FALSE(screen->blockView->hidden);
    EXPECT_TRUE(BlockModel::contains(BlockModel::kPost, "6005"));
    // The row reads the same as for a blocked post, but here it lifts nothing and asks whether to
    // go to the settings.
    menu("  取消屏蔽");
    ASSERT_TRUE(kit::AlertBase::topAlert());
    EXPECT_EQ(kit::AlertBase::topAlert()->title(), "提醒");
    ASSERT_TRUE(driver->answerAlert("去设置"));
    driver->advance(1);
    EXPECT_NE(nav->topViewController(), screen);
    // Going to the other page does not lift the block by itself.
    EXPECT_TRUE(BlockModel::contains(BlockModel::kUsers, "10122"));

    // Unblocked on the author's page: back on the post, its own block shows.
    BlockModel::cancelBlockingWithUserID("10122");
    // Coming back makes the screen read the block record again, which takes isBlocked from 2 to 1
    // while the overlay stays up.
    nav->popViewController(false);
    driver->advance(1);
    EXPECT_EQ(screen->isBlocked, 1);
    EXPECT_FALSE(screen->blockView->hidden);
}

TEST_F(DiscussDetailActionsTest, TheOverlayComesWhenTheAuthorWasBlockedMeanwhile) {
    open(6005);
    // An overlay that was never built and one that is hidden both count as not shown.
    EXPECT_FALSE(screen->blockView && !screen->blockView->hidden);
    // An empty screen covers the post, so that the block is written while the post is out of sight
    // and noticed on its return.
    ASSERT_TRUE(driver->push(std::make_shared<kit::ViewController>(), false));
    BlockModel::writeBlockingWithUserID("10122");
    nav->popViewController(false);
    driver->advance(1);
    EXPECT_EQ(screen->isBlocked, 2);
    EXPECT_TRUE(driver->sees("该帖子内容或用户已被你屏蔽"));
}

TEST_F(DiscussDetailActionsTest, AReportNeedsAReason) {
    open(6005);
    menu("  举报此贴");
    auto card = driver->first<ReportView>();
    ASSERT_TRUE(card);
    ASSERT_TRUE(driver->tap(card->confirmbBtn));
    // Without a reason the card stays open, so the reader can still choose one.
    EXPECT_EQ(kit::ProgressHUD::status(), "请选择举报理由");
    EXPECT_TRUE(driver->first<ReportView>());
    EXPECT_TRUE(backend().requests().empty() || requestsOf(2, 0).empty());

    // The reasons count from 0 here but from 1 in the request: entry 1 goes out as reason 2.
    ASSERT_TRUE(driver->tap(ReportView::reasons()[1]));
    ASSERT_TRUE(driver->tap(card->confirmbBtn));
    driver->advance(1);
    EXPECT_FALSE(driver->first<ReportView>());
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "举报成功"; }));
    // Called on the spot, after the success message, so the log already has the report. It goes by
    // the payload's key instead of by operation numbers.
    const auto reports = [&] {
        std::vector<kit::Value> out;
        for (const auto& r : backend().requests()) {
            if (r.data.has("rpt_post_info")) out.push_back(r.data["rpt_post_info"]);
        }
        return out;
    }();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["pid"].integerValue(), 6005);
    EXPECT_EQ(reports[0]["uid"].stringValue(), "10122");
    EXPECT_EQ(reports[0]["reason"].integerValue(), 2);
}

TEST_F(DiscussDetailActionsTest, AModeratorDeletesAFloorOnceTheServerHasIt) {
    signIn("10086", true);
    open(6005);
    // The board this account moderates. It goes out as tag_id with a deletion, and is 0 for a
    // plain reader.
    ASSERT_EQ(screen->identityPlateID, 102);
    auto cellOf = [&](int row) { return floorCell(row); };
    // The hot floors offer no deletion.
    auto hot = floorCell(0, 0);
    ASSERT_TRUE(hot);
    // The result of the press is left open, since what matters is that no sheet appears.
    driver->longPress(hot);
    EXPECT_FALSE(kit::AlertBase::topAlert());

    // Rows count from 0 and floors from 1, so row 1 is floor 2, the index expected in the request
    // below.
    ASSERT_TRUE(driver->longPress(cellOf(1)));
    ASSERT_TRUE(kit::AlertBase::topAlert());
    // A press held on does not open a second sheet.
    driver->longPress(cellOf(2));
    EXPECT_EQ(kit::AlertBase::shownAlerts().size(), 1u);
    ASSERT_TRUE(driver->answerAlert("删评论"));
    // Choosing deletion in the sheet only brings up a second alert, and nothing is sent before
    // that is confirmed.
    ASSERT_TRUE(kit::AlertBase::topAlert());
    EXPECT_EQ(kit::AlertBase::topAlert()->message(), "您确定要删除此条评论吗？");

    // Holding the answer opens a gap in which the request is out but not yet granted. All six
    // floors must still be there then, as the list may shrink only after the server agrees.
    backend().injectFault(kModerate, backend::Fault::hold(), backend::Times::Once);
    ASSERT_TRUE(driver->answerAlert("确定"));
    ASSERT_TRUE(driver->waitUntil([&] { return requestsOf(24, 15).size() == 1u; }));
    driver->advance(0.5);
    // Held: the floor is still there.
    EXPECT_EQ(screen->dataArray.size(), 6u);
    backend().releaseHeld();
    ASSERT_TRUE(driver->waitUntil([&] { return screen->dataArray.size() == 5u; }));
    EXPECT_EQ(kit::ProgressHUD::status(), "删除成功");
    // Checked by index, because five rows alone would not tell which floor went.
    for (const kit::Value& row : screen->dataArray.arr()) EXPECT_NE(row["index"].integerValue(), 2);
    const auto sent = requestsOf(24, 15);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["etype"].integerValue(), 12);
    EXPECT_EQ(sent[0]["tag_id"].integerValue(), 102);
    EXPECT_EQ(sent[0]["index"].integerValue(), 2);

    // A refusal shows the service's words and keeps the floor.
    driver->advance(2);
    ASSERT_TRUE(driver->longPress(cellOf(0)));
    ASSERT_TRUE(driver->answerAlert("删评论"));
    // Scripted before the confirmation, so that the refusal is ready when this request arrives.
    backend().script(kModerate, kit::Value{{"result", {{"status", 1}}}, {"status", 0}, {"message", "该回复已被删除"}});
    ASSERT_TRUE(driver->answerAlert("确定"));
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "该回复已被删除"; }));
    EXPECT_EQ(screen->dataArray.size(), 5u);
}

TEST_F(DiscussDetailActionsTest, ADeletionTakesOnlyThatFloorFromThePageShown) {
    signIn("10086", true);
    open(6002);
    // Row 2 of page 1 is floor 3. The confirmation stays open while the page changes beneath it.
    ASSERT_TRUE(driver->longPress(floorCell(2)));
    ASSERT_TRUE(driver->answerAlert("删评论"));
    // The reader moves on to page 2 before confirming: floor 3 is not there.
    screen->nextPage();
    // Page 2 must have loaded before the answer, or the deletion would still meet the old rows.
    ASSERT_TRUE(idle());
    ASSERT_EQ(screen->paging.currentPage, 2);
    ASSERT_TRUE(driver->answerAlert("确定"));
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "删除成功"; }));
    // Page 2 starts at floor 16 and keeps all 15 rows. Removing by row number instead of by index
    // would have taken one of its floors in place of floor 3.
    EXPECT_EQ(screen->dataArray.size(), 15u);
    EXPECT_EQ(screen->dataArray.at(0)["index"].integerValue(), 16);
    // The request still names the floor that was pressed, not one from the page now shown.
    EXPECT_EQ(requestsOf(24, 15).back()["index"].integerValue(), 3);
}

TEST_F(DiscussDetailActionsTest, ReadersAreNotOfferedDeletion) {
    signIn("10087");
    open(6005);
    EXPECT_EQ(screen->identityPlateID, 0);
    auto cell = floorCell(0);
    ASSERT_TRUE(cell);
    // The same press on the same kind of row opens the sheet for a moderator; with a board ID of 0
    // it does nothing.
    driver->longPress(cell);
    EXPECT_FALSE(kit::AlertBase::topAlert());
}

}  // namespace discuss_detail_actions
}  // namespace client
