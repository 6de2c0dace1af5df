// Answering notices from the message centre against the stand-in: a post
// reply with text, a picture, a clip and a car; refusals; an article reply.
#include <optional>

#include "kit/foundation/Digest.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Text.h"
#include "kit/media/AmrCodec.h"
#include "kit/testing/Query.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/ProgressHUD.h"
#include "src/posts/DiscussDetailCell.h"
#include "src/ui/AwardHook.h"
#include "tests/src/posts/CommentBarKeys.h"
#include "tests/src/user/MessageCentreTest.h"

namespace client::user_test {
namespace {

class NoticeRepliesTest : public MessageCentreTest {
protected:
    void SetUp() override {
        MessageCentreTest::SetUp();
        AwardHook::install([this](const std::shared_ptr<kit::View>&, const kit::Value&,
                                  std::weak_ptr<GetAchivementViewDelegate>) { ++awardPopups; },
                           nullptr);
    }
    void TearDown() override {
        AwardHook::install(nullptr, nullptr);
        MessageCentreTest::TearDown();
    }
    // The clip's conversion off the main thread has handed its text back.
    void clipConverted() {
        kit::dispatch::drainBackground();
        driver->settle();
        // The bar makes room for the clip before a finger takes its buttons.
        driver->advance(0.5);
    }
    // The reply button of a notice's floor, tapped with its list in view.
    template <class List>
    void replyTo(List& list, int section) {
        centre->scroll->setContentOffset({list.frame().x, 0});
        list.table->scrollToRow({section, 1}, kit::TableView::ScrollPosition::Top, false);
        driver->advance(0.2);
        auto cell = std::dynamic_pointer_cast<DiscussDetailCell>(list.table->cellForRow({section, 1}));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver->tap(cell->commentBtn)) << driver->lastError();
        driver->advance(0.5);
    }
    std::shared_ptr<CommentView> composer() const { return centre->notiView->commentView(); }
    std::vector<kit::Value> replies() { return noticeRequests(4); }
    std::string lastHud() const {
        const auto& h = kit::ProgressHUD::history();
        return h.empty() ? "" : h.back();
    }
    int awardPopups = 0;
};

TEST_F(NoticeRepliesTest, ATextAPictureAClipAndACarReachTheStandInAsOneReply) {
    open();
    auto& list = *centre->notiView;
    // The third notice's post takes no anonymous replies.
    replyTo(list, 2);
    ASSERT_FALSE(composer()->hidden);
    EXPECT_EQ(composer()->textView->placeholder->text(), "回复 夜行的猫");
    EXPECT_TRUE(composer()->anonymousBtn->hidden);
    ASSERT_TRUE(driver->type(composer()->textView->textView, "周末一起去"));

    ASSERT_TRUE(driver->tap(composer()->imageChooseBtn));
    driver->advance(0.4);
    pickFromAlbum(1);
    ASSERT_EQ(composer()->collectionView->dataArray.size(), 1U);

    // A three-second tone, recorded through the hold-to-talk pop-up.
    ASSERT_TRUE(driver->tap(composer()->speechBtn));
    driver->advance(0.5);
    ASSERT_TRUE(list.clip.alertController);
    list.recordFinishPlayWithPath(recordClip("tone.caf", 3), 3);
    clipConverted();
    ASSERT_TRUE(list.clip.playView);
    EXPECT_EQ(list.clip.playView->frame(), (kit::Rect{22, 48, 76, 37}));
    EXPECT_EQ(list.clip.playView->superview(), composer()->editView);

    // The car flow hands its pick back to the message centre once.
    ASSERT_TRUE(driver->tap(composer()->carBtn));
    driver->advance(0.5);
    ASSERT_NE(top(), centre);
    centre->setCarChooseData(kit::Value{{"type", 1}, {"name", "澜岳"}, {"id", 202}});
    nav->popToViewController(centre, false);
    driver->advance(0.5);
    EXPECT_TRUE(centre->carChooseData().isNull());
    EXPECT_NE(composer()->textView->textView->text().find("澜岳"), std::string::npos);
    nav->pushViewController(std::make_shared<kit::ViewController>(), false);
    nav->popToViewController(centre, false);
    driver->advance(0.5);
    EXPECT_EQ(composer()->mentions.carStringArray.size(), 1U);

    composer()->show();
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap(composer()->send));
    // The composer hides at the end of its animation, on the clock.
    ASSERT_TRUE(until([&] { return replies().size() == 1 && composer()->hidden; })) << lastHud();
    driver->advance(1);
    const kit::Value sent = replies()[0];
    EXPECT_EQ(sent["pid"].integerValue(), 6006);
    EXPECT_EQ(sent["index"].integerValue(), 3);
    EXPECT_NE(kit::text::urlDecode(sent["content"].stringValue()).find("周末一起去"), std::string::npos);
    ASSERT_EQ(sent["urls"].size(), 1U);
    EXPECT_NE(sent["urls"].at(0).stringValue().find("/storage/files/"), std::string::npos);
    EXPECT_EQ(sent["flag"].integerValue(), 3);
    auto amr = kit::AmrCodec::decode(kit::digest::base64Decode(sent["voice_data"].stringValue()));
    ASSERT_TRUE(amr);
    EXPECT_EQ(amr->samples.size(), 3U * 8000);
    ASSERT_EQ(sent["cars"].size(), 1U);
    EXPECT_EQ(sent["cars"].at(0).stringValue().rfind("1#202#", 0), 0U);
    // Through: the composer closes empty, the clip's file goes, a toast and the award pop-up.
    EXPECT_TRUE(composer()->hidden);
    EXPECT_EQ(composer()->textView->textView->text(), "");
    EXPECT_FALSE(list.clip.playView);
    EXPECT_FALSE(kit::file::exists(kit::Sandbox::caches() + "/tone.caf"));
    EXPECT_EQ(awardPopups, 1);
    EXPECT_TRUE(driver->seesContaining("评论成功,托凡币+3,经验值+2"));
    // The list is not reloaded.
    EXPECT_EQ(noticeRequests(9).size(), 1U);
}

// The reply box lies over the whole screen: a finger on a tab's title, by its
// text or at its point, lands on the box's backdrop, which closes the box and
// leaves the page where it was.
TEST_F(NoticeRepliesTest, ATabTitleUnderTheOpenReplyBoxClosesTheBox) {
    open();
    auto& list = *centre->notiView;
    for (const bool byText : {true, false}) {
        replyTo(list, 0);
        ASSERT_FALSE(composer()->hidden);
        auto title = driver->find(kit::testing::Query::text("系统通知"));
        ASSERT_TRUE(title);
        ASSERT_TRUE(byText ? driver->tap("系统通知") : driver->tapAt(title->frameInWindow().center()))
            << driver->lastError();
        driver->advance(1);
        EXPECT_TRUE(composer()->hidden || !driver->canSee(*composer())) << (byText ? "by text" : "at the point");
        EXPECT_EQ(centre->scroll->contentOffset().x, list.frame().x) << (byText ? "by text" : "at the point");
    }
}

TEST_F(NoticeRepliesTest, ARefusalKeepsTextPictureAndClipForAnotherTry) {
    open();
    auto& list = *centre->notiView;
    replyTo(list, 0);
    ASSERT_TRUE(driver->type(composer()->textView->textView, "再试一次"));
    ASSERT_TRUE(driver->tap(composer()->imageChooseBtn));
    driver->advance(0.4);
    pickFromAlbum(1);
    list.recordFinishPlayWithPath(recordClip("again.caf", 2), 2);
    clipConverted();
    for (const kit::Value& refusal : {kit::Value{{"result", {{"status", 1}}}, {"status", 0}, {"message", "评论过于频繁"}},
                                      kit::Value{{"result", {{"status", 1}}}, {"status", 0}}}) {
        backend().script({"QA_platform", 24, 4}, refusal);
        ASSERT_TRUE(driver->tap(composer()->send));
        ASSERT_TRUE(until([&] { return lastHud().rfind("error:", 0) == 0; })) << lastHud();
        // The service's words alone: without any, the error shows its mark only.
        EXPECT_EQ(lastHud(), refusal.has("message") ? "error:评论过于频繁" : "error:");
        EXPECT_EQ(composer()->textView->textView->text(), "再试一次");
        EXPECT_EQ(composer()->collectionView->dataArray.size(), 1U);
        EXPECT_TRUE(list.clip.playView);
        EXPECT_EQ(list.clip.voice_flag, 2);
        EXPECT_FALSE(composer()->voice_Base64.empty());
        EXPECT_TRUE(composer()->send->userInteractionEnabled);
        kit::ProgressHUD::dismiss();
        driver->advance(0.5);
    }
    // An answer that does not come, or one the transport cannot use, ends
    // "评论中..." with no text of this screen's own: only the transport's.
    const struct {
        const char* what;
        std::optional<kit::Value> reply;  // none: the request fails
        const char* shown;
    } failures[] = {
        {"the request fails", std::nullopt, "error:网络异常"},
        {"an answer of no use", kit::Value{{"result", {{"status", 0}}}}, "spinner:评论中..."},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        if (failure.reply) {
            backend().script({"QA_platform", 24, 4}, *failure.reply);
        } else {
            backend().injectFault({"QA_platform", 24, 4}, backend::Fault::http500(), backend::Times::Once);
        }
        ASSERT_TRUE(driver->tap(composer()->send));
        ASSERT_TRUE(until([&] { return !kit::ProgressHUD::isVisible() || kit::ProgressHUD::status() == "网络异常"; }));
        EXPECT_EQ(lastHud(), failure.shown);
        EXPECT_TRUE(composer()->send->userInteractionEnabled);
        EXPECT_EQ(composer()->textView->textView->text(), "再试一次");
        kit::ProgressHUD::dismiss();
        driver->advance(0.5);
    }
}

TEST_F(NoticeRepliesTest, AnAnonymousFloorOffersTheToggleSetOn) {
    open();
    // The fifth notice's post lets its author reply anonymously.
    replyTo(*centre->notiView, 4);
    EXPECT_FALSE(composer()->anonymousBtn->hidden);
    EXPECT_EQ(composer()->isAnonymous(), 1);
}

// The message centre has no tap that ends editing: the anonymous heart and
// the emoji switch tapped while writing act, and the keys stay up throughout.
TEST_F(NoticeRepliesTest, TheHeartAndTheEmojiSwitchWhileWritingKeepTheKeysUp) {
    open();
    replyTo(*centre->notiView, 4);
    auto text = composer()->textView->textView;
    ASSERT_TRUE(driver->type(text, "同去"));
    ASSERT_TRUE(kit::Keyboard::isVisible());
    ASSERT_EQ(composer()->isAnonymous(), 1);

    ASSERT_TRUE(driver->tap(composer()->anonymousBtn)) << driver->lastError();
    driver->advance(0.5);
    EXPECT_EQ(composer()->isAnonymous(), 0);
    EXPECT_EQ(composer()->anonymousBtn->zanImage->image->name(), "di_anonymous_unselected");
    EXPECT_EQ(driver->editingView(), text);
    EXPECT_TRUE(kit::Keyboard::isVisible());
    EXPECT_DOUBLE_EQ(composer()->editView->frame().maxY(), kit::Keyboard::shownFrame().y);

    testsupport::expectEmojiKeyKeepsTheKeysUp(*driver, *composer());
    EXPECT_FALSE(composer()->hidden);
    EXPECT_EQ(text->text(), "同去");
}

TEST_F(NoticeRepliesTest, ADeletedClipLeavesNoBubbleEvenWhenItsFileWouldNotGo) {
    open();
    auto& list = *centre->notiView;
    replyTo(list, 0);
    list.recordFinishPlayWithPath(recordClip("gone.caf", 12), 12);
    EXPECT_EQ(list.clip.playView->frame().width, 94);
    // Empty text, no pictures: deleting the clip greys send out.
    ASSERT_TRUE(kit::file::remove(kit::Sandbox::caches() + "/gone.caf"));
    list.deleteVoiceWithPath(list.clip.voice_Path);
    EXPECT_EQ(kit::log::captured().back(), "删除语音失败");
    EXPECT_FALSE(list.clip.playView);
    EXPECT_EQ(list.clip.voice_flag, 0);
    EXPECT_TRUE(composer()->voice_Base64.empty());
    EXPECT_FALSE(composer()->send->userInteractionEnabled);
    // A recording shorter than a second never reaches the composer.
    list.recordFinishPlayWithPath(recordClip("short.caf", 0.5), 0);
    EXPECT_FALSE(list.clip.playView);
}

TEST_F(NoticeRepliesTest, AnArticleReplyIsTextOnlyAndSaysSoWhenRefused) {
    open();
    auto& list = *centre->newsView;
    replyTo(list, 0);
    ASSERT_TRUE(list.commentView);
    EXPECT_FALSE(list.commentView->hidden);
    EXPECT_FALSE(list.commentView->imageChooseBtn && !list.commentView->imageChooseBtn->hidden &&
                 list.commentView->imageChooseBtn->superview());
    ASSERT_TRUE(driver->type(list.commentView->textView->textView, "谢谢解答"));
    ASSERT_TRUE(driver->tap(list.commentView->send));
    ASSERT_TRUE(until([&] { return !kit::ProgressHUD::isVisible(); }));
    std::vector<kit::Value> sent;
    for (const kit::Value& r : requestsOf("vantrel_news", 4)) {
        if (r["ctype"].integerValue() == 2) sent.push_back(r);
    }
    ASSERT_EQ(sent.size(), 1U);
    const kit::Value& comment = sent[0]["comments"];
    EXPECT_EQ(comment["aid"].integerValue(), 13900);
    EXPECT_EQ(comment["refFloorNum"].integerValue(), 7);
    EXPECT_EQ(kit::text::urlDecode(comment["refNickname"].stringValue()), "技师王师傅");
    EXPECT_EQ(kit::text::urlDecode(comment["comment"].stringValue()), "谢谢解答");
    EXPECT_EQ(comment["refUid"].stringValue(), "10812");
    EXPECT_EQ(list.commentView->textView->textView->text(), "");
    EXPECT_EQ(awardPopups, 0);

    backend().script({"vantrel_news", 4}, kit::Value{{"result", {{"status", 1}}}, {"status", 0}, {"message", 5}});
    list.commentView->show();
    driver->advance(0.5);
    ASSERT_TRUE(driver->type(list.commentView->textView->textView, "再说一句"));
    ASSERT_TRUE(driver->tap(list.commentView->send));
    ASSERT_TRUE(until([&] { return lastHud() == "error:评论失败，稍候再试"; })) << lastHud();
    EXPECT_EQ(list.commentView->textView->textView->text(), "再说一句");

    // An answer the transport cannot use ends "评论中..." with no text of the list's own.
    backend().script({"vantrel_news", 4}, kit::Value{{"result", {{"status", 0}}}});
    list.commentView->show();
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap(list.commentView->send));
    ASSERT_TRUE(until([&] { return !kit::ProgressHUD::isVisible(); }));
    EXPECT_EQ(lastHud(), "spinner:评论中...");
    EXPECT_TRUE(list.commentView->send->userInteractionEnabled);
    EXPECT_EQ(list.commentView->textView->textView->text(), "再说一句");
}

}  // namespace
}  // namespace client::user_test
