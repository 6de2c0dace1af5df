// What a signed-in person does on a board page: follow and the daily cheer
// on kit's clock, a visitor sent to sign in, and a moderator's actions from
// the long-press sheet with their requests, effects and messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/ProgressHUD.h"
#include "src/posts/DiscussCell.h"
#include "src/session/LoginViewController.h"
#include "tests/src/forum/BoardPageFixture.h"

namespace client {
namespace board_actions {

// Drives a board page as a member, a moderator or a visitor, and checks the requests sent, the
// HUD's history and the state of the button and rows. Follow and cheer share one operation and
// differ by the atype in their data; the sheet's actions use another and differ by etype. Tests
// act through the driver, wait with idle() for the reply to be handled, and only then read the
// outcome. Held or faulted replies must be set up before the tap that sends the request.
const backend::Operation kModerate{"QA_platform", 24, 15};
const backend::Operation kFollowOp{"QA_platform", 24, 10};

class BoardActionsTest : public testsupport::BoardPageTest {
protected:
    // Posts start at section 1, so section n shows latestArray entry n - 1: cellOf(2) goes with
    // idAt(1). The result is null when the row has no cell or one of another type.
    std::shared_ptr<DiscussCell> cellOf(int section) {
        return std::dynamic_pointer_cast<DiscussCell>(
            board->discussView->discussTable->cellForRow(kit::IndexPath::forRow(0, section)));
    }
    // Long-presses the post and returns the sheet's titles, leaving the sheet up for
    // answerAlert(). Callers that ignore the result use it just to open the sheet. An empty list
    // means no cell, a failed press or no sheet.
    std::vector<std::string> sheetFor(int section) {
        auto cell = cellOf(section);
        EXPECT_TRUE(cell);
        if (!cell || !driver->longPress(std::static_pointer_cast<kit::View>(cell)) || !driver->alert()) return {};
        return driver->alert()->buttonTitles();
    }
    std::int64_t idAt(std::size_t i) const { return board->discussView->latestArray.at(i)["id"].integerValue(); }
    bool shows(std::int64_t id) const {
        for (const auto& p : board->discussView->latestArray.arr()) {
            if (p["id"].integerValue() == id) return true;
        }
        return false;
    }
    // Collects the atype of the follow and cheer requests received so far, in order: 1 follows, 3
    // cheers. The list grows through a test, from {1, 3} to {1, 3, 3}.
    std::vector<std::int64_t> atypes() {
        std::vector<std::int64_t> out;
        for (const auto& r : requestsOf(10)) out.push_back(r.data["atype"].integerValue());
        return out;
    }
    // Searches the whole history, so a message from an earlier step matches too. Entries begin
    // with their kind, such as "success:" or "spinner:".
    bool hudSaid(const std::string& text) {
        const auto h = kit::ProgressHUD::history();
        return std::find(h.begin(), h.end(), text) != h.end();
    }
    // What the HUD showed last: a result stays in the history after the
    // HUD has timed it out, however long the page's reload took.
    std::string lastHud() {
        const auto h = kit::ProgressHUD::history();
        return h.empty() ? "" : h.back();
    }
};

TEST_F(BoardActionsTest, FollowThenOneCheerADay) {
    signIn("10088");
    open(101, "新车资讯");
    ASSERT_TRUE(driver->sees("关注"));
    // A cheer at 23:50 (the clock starts at 10:00).
    driver->advance(13 * 3600 + 50 * 60);
    ASSERT_TRUE(driver->tap("关注"));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(hudSaid("success:关注后推送相关精选帖子"));
    EXPECT_EQ(board->activeBtn->currentTitle(), "加油");
    EXPECT_EQ(board->activeBtn->backgroundColor, kit::Color::rgb(255, 205, 52));

    ASSERT_TRUE(driver->tap("加油"));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(hudSaid("success:本区活跃度增加,感谢有你"));
    // The title stays 加油 after a cheer; the colour alone tells a used cheer (grey) from an open
    // one (yellow).
    EXPECT_EQ(board->activeBtn->backgroundColor, kit::Color::lightGray());
    ASSERT_TRUE(driver->tap("加油"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(atypes(), (std::vector<std::int64_t>{1, 3})) << "cheered today: nothing is sent";

    // Only 20 minutes have passed since the cheer, yet a new one is allowed: the limit goes by
    // calendar day, not by 24 hours.
    driver->advance(20 * 60);  // 00:10 the next day
    board->drop();
    ASSERT_TRUE(idle());
    EXPECT_EQ(board->activeBtn->backgroundColor, kit::Color::rgb(255, 205, 52));
    ASSERT_TRUE(driver->tap("加油"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(atypes(), (std::vector<std::int64_t>{1, 3, 3}));
}

TEST_F(BoardActionsTest, RefusalsAndFailuresFreeTheButton) {
    signIn("10088");
    open(101, "新车资讯");
    struct Case {
        backend::Fault fault;
        const char* hud;  // nullptr: nothing new is said
    };
    // A status of -1 is answered with an error message, while a status of 0 and an HTTP 500 pass
    // without one. In all three cases the button must keep its title and take taps again.
    const Case cases[] = {
        {{backend::Fault::Kind::Status, 0, -1}, "error:关注失败"},
        {{backend::Fault::Kind::Status, 0, 0}, nullptr},
        {{backend::Fault::Kind::Http500}, nullptr},
    };
    for (const Case& c : cases) {
        // Without the reset, messages from an earlier case would still be in the history that
        // hudSaid() searches.
        kit::ProgressHUD::reset();
        // The fault is used up by this case's tap, so the last tap after the loop gets an ordinary
        // reply.
        backend().injectFault(kFollowOp, c.fault, backend::Times::Once);
        ASSERT_TRUE(driver->tap("关注"));
        ASSERT_TRUE(idle());
        if (c.hud) {
            EXPECT_TRUE(hudSaid(c.hud));
        }
        if (!c.hud) {
            EXPECT_FALSE(hudSaid("success:关注后推送相关精选帖子"));
        }
        EXPECT_EQ(board->activeBtn->currentTitle(), "关注");
        EXPECT_TRUE(board->activeBtn->userInteractionEnabled);
    }
    ASSERT_TRUE(driver->tap("关注"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(board->activeBtn->currentTitle(), "加油");
}

// A second tap while the follow or the cheer is out sends nothing more: the
// one reply then decides what the button shows.
TEST_F(BoardActionsTest, ATapWhileTheReplyIsOutSendsNothing) {
    signIn("10088");
    open(101, "新车资讯");
    struct Case {
        const char* button;
        std::int64_t atype;
        const char* hud;
        const char* after;
    };
    // The order matters: the follow has to succeed first, because its reply gives the button the
    // title 加油 that the second case taps.
    const Case cases[] = {{"关注", 1, "success:关注后推送相关精选帖子", "加油"},
                          {"加油", 3, "success:本区活跃度增加,感谢有你", "加油"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Counted afresh per case, since the follow's request is already on record when the
        // cheer's turn comes.
        const std::size_t sent = requestsOf(10).size();
        backend().injectFault(kFollowOp, backend::Fault::hold(), backend::Times::Once);
        ASSERT_TRUE(driver->tap(c.button)) << driver->lastError();
        // The second tap must fall between request and reply, so the test waits until the held
        // request has reached the back end.
        ASSERT_TRUE(backend().waitForRequest([&](const auto& r) {
            return r.funid == 24 && r.opType() == 10 && r.data["atype"].integerValue() == c.atype;
        }));
        driver->advance(0.5);
        EXPECT_FALSE(board->activeBtn->userInteractionEnabled);
        // The result is not checked, because the disabled button does not take this tap; the
        // request count below is what matters.
        driver->tap(c.button);
        driver->advance(0.5);
        EXPECT_EQ(requestsOf(10).size(), sent + 1);
        // The tap the button ignores reaches the header under it, whose
        // detail area opens the board's details: the person comes back.
        if (driver->visibleController() != board) {
            ASSERT_TRUE(driver->back()) << driver->lastError();
            driver->advance(0.5);
        }
        ASSERT_EQ(driver->visibleController(), board);
        backend().releaseHeld();
        ASSERT_TRUE(idle());
        // Counted again after the release, so that a tap queued up and sent once the reply arrived
        // would show as well.
        EXPECT_EQ(requestsOf(10).size(), sent + 1);
        EXPECT_EQ(requestsOf(10).back().data["atype"].integerValue(), c.atype);
        EXPECT_TRUE(hudSaid(c.hud));
        EXPECT_EQ(board->activeBtn->currentTitle(), c.after);
        EXPECT_TRUE(board->activeBtn->userInteractionEnabled);
    }
}

TEST_F(BoardActionsTest, AVisitorIsSentToSignIn) {
    open(101, "新车资讯");
    // No signIn() was called, so the tap presents the login screen and no follow request goes out.
    ASSERT_TRUE(driver->tap("关注"));
    driver->settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(board->presentedViewController()));
    EXPECT_TRUE(requestsOf(10).empty());
}

TEST_F(BoardActionsTest, TheHeadsSheetAndEachActionsEffect) {
    signIn("10086");
    open(102, "用车养车");
    EXPECT_EQ(board->discussView->plateIdentifier, 1);
    // This sheet stays open and is answered below. It belongs to section 2, which is why the id of
    // the post to be deleted is read with idAt(1).
    EXPECT_EQ(sheetFor(2), (std::vector<std::string>{"置顶", "加精", "删帖", "取消"}));

    // 4 removes the row.
    const std::int64_t second = idAt(1);
    ASSERT_TRUE(driver->answerAlert("删帖"));
    ASSERT_TRUE(idle());
    // The result message follows the spinner, so the spinner is looked up in the history and the
    // result is read as the last entry.
    EXPECT_TRUE(hudSaid("spinner:删帖中..."));
    EXPECT_EQ(lastHud(), "success:删帖成功");
    EXPECT_FALSE(shows(second));
    // The pid must be the id of the post that was pressed, not its position in the list, and
    // tag_id the board that was opened.
    const auto sent = requestsOf(15).back().data;
    EXPECT_EQ(sent["etype"].integerValue(), 4);
    EXPECT_EQ(sent["pid"].integerValue(), second);
    EXPECT_EQ(sent["tag_id"].integerValue(), 102);

    // 1 marks the row fine.
    sheetFor(1);
    ASSERT_TRUE(driver->answerAlert("加精"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(lastHud(), "success:加精成功");
    ASSERT_TRUE(cellOf(1));
    EXPECT_FALSE(cellOf(1)->goodPost->hidden);

    // 5 pins it; 6 reloads page 1.
    const std::int64_t first = idAt(0);
    sheetFor(1);
    ASSERT_TRUE(driver->answerAlert("置顶"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(lastHud(), "success:置顶成功");
    // Taken after the pin has finished, so the one extra list request counted below can only come
    // from removing the pin.
    const auto pages = listRequests().size();
    EXPECT_EQ(sheetFor(1).front(), "取消置顶");
    ASSERT_TRUE(driver->answerAlert("取消置顶"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(listRequests().size(), pages + 1);
    EXPECT_EQ(idAt(0), first);

    // The back end's refusal and a failed request end the spinner with their words.
    backend().script(kModerate, kit::Value{{"result", {{"status", 1}}}, {"status", 0}, {"message", "该帖已被删除"}});
    // The scripted reply has status 1 inside result but an outer status of 0. The outer one
    // decides: the action counts as refused and the HUD shows the reply's own message.
    sheetFor(1);
    ASSERT_TRUE(driver->answerAlert("删帖"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(lastHud(), "error:该帖已被删除");
    EXPECT_TRUE(shows(idAt(0)));
    // An HTTP 500 brings no message of the back end's to show, so the general network text is
    // expected.
    backend().injectFault(kModerate, {backend::Fault::Kind::Http500}, backend::Times::Once);
    sheetFor(1);
    ASSERT_TRUE(driver->answerAlert("删帖"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(lastHud(), "error:网络异常");
}

TEST_F(BoardActionsTest, ADeputyCannotPinAndAResultReachesThePostChosen) {
    signIn("10086");
    open(104, "改装天地");
    const auto titles = sheetFor(2);
    ASSERT_EQ(titles.size(), 3u) << "no pin for a deputy";
    EXPECT_EQ(titles[1], "删帖");
    const std::string action = titles[0];
    // The first title depends on whether the chosen post is already marked, so the test takes the
    // action offered and derives the expected mark from it.
    const bool fine = action == "加精";
    const std::int64_t chosen = idAt(1);
    // The reply comes after the page was reloaded (a sign-in elsewhere) and already shows the mark.
    backend().injectFault(kModerate, {backend::Fault::Kind::Hold}, backend::Times::Once);
    ASSERT_TRUE(driver->answerAlert(action));
    ASSERT_TRUE(backend().waitForRequest([](const auto& r) { return r.opType() == 15; }));
    kit::NotificationCenter::defaultCenter().post("NSNOTIFICATION_USER_LOGIN_SUCCESS");
    driver->advance(0.5);
    // Two list requests are the opening and the reload. One request still in flight is the held
    // moderation, so the reload's reply is already in when it is released.
    ASSERT_TRUE(driver->waitUntil([&] { return listRequests().size() == 2 && kit::HttpClient::inFlight() == 1; }));
    driver->advance(0.5);
    backend().releaseHeld();
    ASSERT_TRUE(idle());
    EXPECT_EQ(lastHud(), "success:" + action + "成功");
    // The checks below go by position, so the reload must have left the chosen post second.
    ASSERT_EQ(idAt(1), chosen);
    // The reloaded row already has the mark, so the late reply must set it, not toggle it. After
    // 加精, fine is true: goodPost is shown and isFine is 1.
    EXPECT_EQ(cellOf(2)->goodPost->hidden, !fine) << "the mark as the action left it";
    EXPECT_EQ(board->discussView->latestArray.at(1)["isFine"].integerValue(), fine ? 1 : 0);
}

}  // namespace board_actions
}  // namespace client
