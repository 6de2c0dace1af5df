// The question screen driven against the stand-in's featured questions:
// loading, failure and reload, comments with their pages, the input bar,
// a comment and its experience toast, the like, blocking, reporting, sharing.

#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/ProgressHUD.h"
#include "src/session/BlockModel.h"
#include "src/session/RankingFile.h"
#include "src/session/ShareView.h"
#include "src/ui/GDPopoverView.h"
#include "src/ui/RovoLoadingView.h"
#include "tests/src/posts/QuestionTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client::question_test {
namespace {

using kit::Value;

// Drives the question screen by taps, typing and a test clock, then checks both its own fields and
// the requests the backend received. A test opens the screen through the fixture's open(), acts,
// waits for a state or request count, and lets the replies be handled before checking what must
// not change. Likes and blocks outlive a screen in RankingFile and BlockModel, so those tests open
// the same question again to see their effect. Faults are set for one request each, so the place
// where a test injects one decides which request it hits.
const backend::Operation kQuestion{"QA_platform", 13, 2};
// Question and comment pages share funid 13 and differ only in op_type, 2 against 3, so a fault on
// one leaves the other working.
const backend::Operation kComments{"QA_platform", 13, 3};
const backend::Operation kLike{"QA_platform", 22, 1};
const backend::Operation kReport{"vantrel_report", 1};

// Later numbers derive from this row: 12 favourites become 13 after a like, 40 comments make four
// pages of 10 and become 41 after one is sent.
const Value kFirst{{"questionID", "5001"}, {"favourites", "12"}, {"comments", "40"}};

class QuestionDetailTest : public QuestionTest {
protected:
    // Rows used below: 0 blocks or unblocks, 1 reports, 2 shares. A failed ASSERT here leaves only
    // this helper, and the calling test carries on.
    void chooseFromMore(QuestionDetailViewController& screen, int row) {
        screen.moreClicked();
        driver->settle();
        auto menu = driver->find<GDPopoverView>(kit::testing::Query::className("GDPopoverView"));
        ASSERT_TRUE(menu);
        ASSERT_TRUE(driver->selectRow(menu->tableView(), kit::IndexPath::forRow(row, 0)));
        // The menu fades away on the clock.
        driver->advance(0.5);
    }
};

TEST_F(QuestionDetailTest, TheQuestionShowsAsAConversationWithItsCommentPages) {
    auto screen = open(kFirst);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(driver->sees("问答精选详情"));
    EXPECT_TRUE(driver->sees("小鹿驾到（问）"));
    EXPECT_TRUE(driver->sees("老司机阿杰（答）"));
    EXPECT_TRUE(driver->sees("新车磨合期高速能跑120吗？"));
    EXPECT_EQ(screen->conversation->turns().size(), 6u);
    EXPECT_EQ(screen->conversation->imagesSingles().size(), 2u);
    // Of the two requests on funid 13 the comment page is the later one, so lastData returns it.
    // The row's "5001" goes out as the number 5001.
    EXPECT_EQ(lastData("QA_platform", 13), (Value{{"op_type", 3}, {"hot_q_id", 5001}, {"pageid", 1}, {"q_type", 0}}));
    EXPECT_EQ(screen->commentArray.size(), 10u);
    EXPECT_EQ(screen->conversation->comments, "40");
    EXPECT_EQ(screen->bottomButton(QuestionDetailViewController::kZanTag)->number->text(), "12");

    // The table grows to every row; the page scrolls to its end.
    auto& table = *screen->conversation->table;
    EXPECT_DOUBLE_EQ(table.frame().height, table.contentSize().height);
    EXPECT_DOUBLE_EQ(screen->conversation->scroll->contentSize().height, table.frame().maxY());

    // Each pass loads one page of 10. Waiting for the page and settling before the next scroll
    // makes that scroll aim at the new, lower bottom.
    for (std::size_t loaded : {20u, 30u, 40u}) {
        ASSERT_TRUE(driver->scrollToBottom(screen->conversation->scroll, 80));
        driver->advance(1);
        ASSERT_TRUE(driver->waitUntil([&] { return screen->commentArray.size() == loaded; })) << loaded;
        driver->settle();
    }
    // 40 comments at 10 a page end on page 4, so each scroll asked for exactly one page.
    EXPECT_EQ(screen->page, 4);
    EXPECT_DOUBLE_EQ(table.frame().height, table.contentSize().height);
}

TEST_F(QuestionDetailTest, AFailedQuestionShowsTheFailedStateUntilAReloadWorks) {
    backend().injectFault(kQuestion, backend::Fault::http500(), backend::Times::Once);
    // Passing false skips open()'s wait for comments, which would record a failure here if none
    // arrived. The null favourites must read as "0" on the like button.
    auto screen = open(Value{{"questionID", "5002"}, {"favourites", Value()}}, false);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver->waitUntil([&] { return screen->noNetoworkVew != nullptr; }));
    driver->settle();
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查~"));
    EXPECT_TRUE(screen->bottomView->hidden);
    EXPECT_EQ(screen->bottomButton(QuestionDetailViewController::kZanTag)->number->text(), "0");

    // The fault was used up by the first request, so the reload from this tap gets a normal
    // answer.
    ASSERT_TRUE(driver->tap(screen->noNetoworkVew));
    ASSERT_TRUE(driver->waitUntil([&] { return !screen->commentArray.empty(); }));
    driver->settle();
    EXPECT_FALSE(screen->bottomView->hidden);
    EXPECT_TRUE(screen->noNetoworkVew->hidden);
    EXPECT_TRUE(driver->sees("冬天早上热车需要多久？"));
}

TEST_F(QuestionDetailTest, AFailedCommentPageIsAskedForAgain) {
    auto screen = open(kFirst);
    ASSERT_TRUE(screen);
    // Injected after open(), when page 1 is already loaded, so the fault falls on page 2.
    backend().injectFault(kComments, backend::Fault::http500(), backend::Times::Once);
    screen->loadMoreData();
    // Page 1 and the failing page 2 make two requests. A request is counted when it reaches the
    // backend, so repliesHandled() is still needed before checking that the list stayed at 10.
    ASSERT_TRUE(driver->waitUntil([&] { return received("QA_platform", 13, 3) == 2; }));
    ASSERT_TRUE(testsupport::repliesHandled());
    driver->settle();
    EXPECT_EQ(screen->commentArray.size(), 10u);
    screen->loadMoreData();
    ASSERT_TRUE(driver->waitUntil([&] { return screen->commentArray.size() == 20u; }));
    // The retry must ask for page 2 again. Had the failure moved the page on, this would be 3 and
    // ten comments would be skipped.
    EXPECT_EQ(lastData("QA_platform", 13)["pageid"], Value(2));
}

TEST_F(QuestionDetailTest, ACommentIsTypedSentAndEarnsExperienceOnce) {
    auto screen = open(kFirst);
    ASSERT_TRUE(screen);
    const double h = kit::Screen::main().height;
    // The input bar rests just below the screen, its top at the screen height, and rises until its
    // bottom meets the keyboard.
    EXPECT_DOUBLE_EQ(screen->editView->frame().y, h);
    ASSERT_TRUE(driver->tap(screen->bottomButton(QuestionDetailViewController::kCommentTag)));
    driver->settle();
    EXPECT_TRUE(screen->isKeyboard);
    EXPECT_DOUBLE_EQ(screen->editView->frame().maxY(), h - kit::Keyboard::height());

    // Blanks are no comment, the wide and no-break spaces of Chinese input too.
    for (const char* blanks : {"   ", "\u3000\u3000", "\u00a0", " \t\u3000 "}) {
        SCOPED_TRACE(blanks);
        // Clears the message of the previous pass, so the status checked below comes from this
        // one.
        kit::ProgressHUD::dismiss();
        ASSERT_TRUE(driver->clearText(screen->textView));
        ASSERT_TRUE(driver->type(screen->textView, blanks));
        // The blanks stay in the field as typed; only the decision to send treats them as empty.
        EXPECT_EQ(screen->textView->text(), blanks);
        EXPECT_FALSE(screen->send->userInteractionEnabled);
        // Return is a second way to send that does not pass through the disabled button, so it has
        // to refuse blanks itself, with a message and no request.
        driver->pressReturn(screen->textView);
        EXPECT_EQ(kit::ProgressHUD::status(), "评论不能为空");
        EXPECT_EQ(received("QA_platform", 21), 0);
    }

    ASSERT_TRUE(driver->clearText(screen->textView));
    ASSERT_TRUE(driver->type(screen->textView, "磨合期跑高速没问题"));
    EXPECT_TRUE(screen->send->userInteractionEnabled);
    // The bar grows to the text before send is tapped.
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap(screen->send));
    // The experience request follows the comment, so one here means the comment's own request has
    // gone out.
    ASSERT_TRUE(driver->waitUntil([&] { return received("experiences_scores", 1, 3) == 1; }));
    // The toast comes and goes on the clock. Steps of 0.1 look at it often enough not to jump over
    // its whole life.
    ASSERT_TRUE(driver->waitUntil([&] {
        driver->advance(0.1);
        return driver->seesContaining("评论精选问题，经验值+10");
    }));
    EXPECT_EQ(lastData("QA_platform", 21)["comments"]["id"], Value("5001"));
    // The text travels percent-encoded, so it is decoded before comparing.
    EXPECT_EQ(kit::text::urlDecode(lastData("QA_platform", 21)["comments"]["contents"].stringValue()),
              "磨合期跑高速没问题");
    EXPECT_EQ(screen->textView->text(), "");
    EXPECT_FALSE(screen->isKeyboard);
    EXPECT_DOUBLE_EQ(screen->editView->frame().y, h);
    // 48 is the one-line height: a text field of 32 plus the 16 that the bar adds around it.
    EXPECT_DOUBLE_EQ(screen->editView->frame().height, 48);
    // The list restarts at page 1 with the new comment first.
    ASSERT_TRUE(driver->waitUntil([&] { return screen->commentArray.get(0)["contents"] == Value("磨合期跑高速没问题"); }));
    EXPECT_EQ(screen->conversation->comments, "41");
    // Ten and not twenty: the reloaded first page replaces the old rows and is not added to them.
    EXPECT_EQ(screen->commentArray.size(), 10u);

    // The stand-in grants experience for three comments, then 0: each
    // comment's toast is looked for while it would still show, and a 0
    // shows none.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Lets the previous toast run out; otherwise it could be mistaken for the one this pass
        // expects.
        driver->advance(4);
        ASSERT_FALSE(driver->seesContaining("经验值+")) << "the last toast has gone";
        // Sets the text and calls the send method directly, since typing and tapping were covered
        // above.
        screen->textView->setText("再来一条" + std::to_string(i));
        screen->commentQustion();
        // The typed comment made the first request and each pass adds one: 2, 3, then 4.
        ASSERT_TRUE(driver->waitUntil([&] { return received("experiences_scores", 1, 3) == 2 + i; }));
        ASSERT_TRUE(testsupport::repliesHandled());
        driver->advance(1);
        // Passes 0 and 1 are the second and third comments and still earn 10. Pass 2 is the fourth
        // and earns 0.
        EXPECT_EQ(driver->seesContaining("评论精选问题，经验值+10"), i < 2);
        // Looks for the shorter text as well, which would also catch a toast reading "+0".
        EXPECT_EQ(driver->seesContaining("经验值+"), i < 2) << "a grant of 0 shows no toast";
    }
}

// The question's tap does not end editing: the more button tapped while
// writing opens its menu with the input bar still on the keys; a tap on the
// conversation closes the bar.
TEST_F(QuestionDetailTest, TheMoreButtonTappedWhileWritingKeepsTheBarOnTheKeys) {
    auto screen = open(kFirst);
    ASSERT_TRUE(screen);
    const double h = kit::Screen::main().height;
    ASSERT_TRUE(driver->tap(screen->bottomButton(QuestionDetailViewController::kCommentTag)));
    driver->settle();
    ASSERT_TRUE(driver->type(screen->textView, "好问题"));

    ASSERT_TRUE(driver->tap(screen->moreBtn)) << driver->lastError();
    driver->advance(0.5);
    EXPECT_TRUE(driver->find(kit::testing::Query::className("GDPopoverView")));
    EXPECT_EQ(driver->editingView(), screen->textView);
    EXPECT_TRUE(screen->isKeyboard);
    EXPECT_DOUBLE_EQ(screen->editView->frame().maxY(), h - kit::Keyboard::height());

    // Calls the conversation's tap handler directly. It ends editing and lowers the bar but must
    // keep the unsent text.
    screen->tapView();
    driver->advance(0.5);
    EXPECT_EQ(driver->editingView(), nullptr);
    EXPECT_DOUBLE_EQ(screen->editView->frame().y, h);
    EXPECT_EQ(screen->textView->text(), "好问题");
}

TEST_F(QuestionDetailTest, TheInputIsCutAt150UnitsAndGrowsWithItsText) {
    auto screen = open(kFirst);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver->tap(screen->bottomButton(QuestionDetailViewController::kCommentTag)));
    ASSERT_TRUE(driver->paste(screen->textView, std::string(200, 'a')));
    EXPECT_EQ(kit::text::utf16Length(screen->textView->text()), 150u);
    // An emoji across the 150th unit leaves 149.
    ASSERT_TRUE(driver->clearText(screen->textView));
    // The b's fill units 1 to 149 and the first emoji needs 150 and 151. Cutting at 150 would
    // split its surrogate pair, so the whole emoji goes.
    ASSERT_TRUE(driver->paste(screen->textView, std::string(149, 'b') + "😀😀"));
    EXPECT_EQ(kit::text::utf16Length(screen->textView->text()), 149u);
    const double tall = screen->textView->frame().height;
    EXPECT_GT(tall, 32);
    // The field grows from 32 to at most 85, so the bar around it stays between 48 and 101.
    EXPECT_LE(tall, 85);
    EXPECT_DOUBLE_EQ(screen->editView->frame().height, tall + 16);
    // Pasted without clearing first: the limit applies to the resulting text, not to the pasted
    // piece.
    ASSERT_TRUE(driver->paste(screen->textView, std::string(10000, 'c')));
    EXPECT_EQ(kit::text::utf16Length(screen->textView->text()), 150u);
}

// Key by key, not pasted: the 150th unit stays, the 151st is cut.
TEST_F(QuestionDetailTest, TheUnitTypedPast150IsCut) {
    auto screen = open(kFirst);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver->tap(screen->bottomButton(QuestionDetailViewController::kCommentTag)));
    ASSERT_TRUE(driver->type(screen->textView, std::string(149, 'k')));
    ASSERT_TRUE(driver->type(screen->textView, "y"));
    EXPECT_EQ(screen->textView->text(), std::string(149, 'k') + "y");
    ASSERT_TRUE(driver->type(screen->textView, "z"));
    EXPECT_EQ(screen->textView->text(), std::string(149, 'k') + "y");
}

TEST_F(QuestionDetailTest, AVisitorIsSentToSignInButMayLike) {
    // SetUp signs a user in, so a visitor is made by logging out before the screen is pushed.
    Users::logout();
    auto screen = open(kFirst);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver->tap(screen->bottomButton(QuestionDetailViewController::kCommentTag)));
    driver->settle();
    EXPECT_FALSE(screen->isKeyboard);
    EXPECT_DOUBLE_EQ(screen->editView->frame().y, kit::Screen::main().height);
    // The tap presents another screen in place of raising the input bar.
    EXPECT_TRUE(screen->presentedViewController());
}

TEST_F(QuestionDetailTest, ALikeCountsAtOnceAndStaysWhateverTheAnswer) {
    auto screen = open(kFirst);
    ASSERT_TRUE(screen);
    auto zan = screen->bottomButton(QuestionDetailViewController::kZanTag);
    ASSERT_TRUE(driver->tap(zan));
    // Read straight after the tap with no wait for the reply, so the count rises on the tap
    // itself.
    EXPECT_EQ(zan->number->text(), "13");
    EXPECT_FALSE(zan->userInteractionEnabled);
    // The ID is kept only once the server accepts the like, hence the wait. The refused and failed
    // passes below keep none.
    ASSERT_TRUE(driver->waitUntil([&] { return RankingFile::returnQuestionIDs().size() == 1; }));
    EXPECT_EQ(lastData("QA_platform", 22), (Value{{"op_type", 1}, {"favor_ids", Value::array({"5001"})}}));
    driver->back();
    driver->settle();
    // Forgets the like on the device so the passes below can show that nothing is stored. The
    // backend still remembers it, which is why the next like is refused.
    RankingFile::removeQuestionIDs();

    // Refused (the same user again), then failed: the raised count, its
    // colour and the off button stay, and nothing more is kept.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed" : "refused");
        screen = open(kFirst);
        zan = screen->bottomButton(QuestionDetailViewController::kZanTag);
        // Set after open(), so the screen loads normally and only the like fails.
        if (fails) backend().injectFault(kLike, backend::Fault::http500(), backend::Times::Once);
        const auto before = backend().requests().size();
        ASSERT_TRUE(driver->tap(zan));
        ASSERT_TRUE(driver->waitUntil([&] { return backend().requests().size() > before; }));
        ASSERT_TRUE(testsupport::repliesHandled());
        driver->advance(1);
        // The count starts from the row's 12 again on each opening, so it reads 13 and not 14.
        EXPECT_EQ(zan->number->text(), "13");
        EXPECT_EQ(zan->number->textColor, kit::Color::red());
        EXPECT_FALSE(zan->userInteractionEnabled);
        EXPECT_TRUE(RankingFile::returnQuestionIDs().empty());
        driver->back();
        driver->settle();
    }
}

TEST_F(QuestionDetailTest, BlockingCoversTheQuestionAndCancellingUncoversIt) {
    auto screen = open(kFirst);
    ASSERT_TRUE(screen);
    chooseFromMore(*screen, 0);
    ASSERT_TRUE(driver->alert());
    ASSERT_TRUE(driver->answerAlert("确定"));
    driver->settle();
    // Confirming the alert stores the ID and also leaves the question, back to the root.
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(BlockModel::getBlockingSelection(), Value::array({"5001"}));

    screen = open(kFirst);
    ASSERT_TRUE(screen->isBlocked);
    EXPECT_TRUE(driver->sees("该帖子内容已被你屏蔽"));
    // The requests still ran under the cover.
    EXPECT_EQ(screen->commentArray.size(), 10u);
    // Taken after loading, so the equal count further down proves that uncovering shows what was
    // already loaded and asks for nothing.
    const int asked = received("QA_platform", 13);
    screen->moreClicked();
    driver->settle();
    EXPECT_TRUE(driver->sees("取消屏蔽"));
    auto menu = driver->find<GDPopoverView>(kit::testing::Query::className("GDPopoverView"));
    // Row 0 now lifts the block, and does so at once, with no alert to answer. The menu is opened
    // by hand here so that its changed label can be read first.
    ASSERT_TRUE(driver->selectRow(menu->tableView(), kit::IndexPath::forRow(0, 0)));
    driver->settle();
    EXPECT_FALSE(screen->isBlocked);
    EXPECT_FALSE(driver->sees("该帖子内容已被你屏蔽"));
    EXPECT_EQ(received("QA_platform", 13), asked);
    EXPECT_TRUE(BlockModel::getBlockingSelection().empty());
}

TEST_F(QuestionDetailTest, AReportSucceedsOnlyWhenTheServerSaysSo) {
    auto screen = open(kFirst);
    ASSERT_TRUE(screen);
    chooseFromMore(*screen, 1);
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "举报成功"; }));
    EXPECT_EQ(lastData("vantrel_report", 1),
              (Value{{"rpt_user_info", Value{{"uid", kUid}, {"reason", "问答精选举报"}, {"screenshot", ""}}}}));

    // The outer status is 0 but the inner result status is 1, and the screen must report failure:
    // the inner one decides.
    backend().script(kReport, Value{{"result", Value{{"status", 1}, {"reason", ""}}}, {"status", 0}});
    chooseFromMore(*screen, 1);
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "举报失败"; }));
}

TEST_F(QuestionDetailTest, SharingOffersAPictureOfTheConversation) {
    auto screen = open(kFirst);
    ASSERT_TRUE(screen);
    chooseFromMore(*screen, 2);
    auto panel = driver->find<ShareView>(kit::testing::Query::className("ShareView"));
    ASSERT_TRUE(panel);
    bool counted = false;
    // Searches all the records, because other events may come before or after this one.
    for (const auto& r : kit::Analytics::records()) counted = counted || r.name == "Hot_Question_Detail";
    EXPECT_TRUE(counted);
}

}  // namespace
}  // namespace client::question_test
