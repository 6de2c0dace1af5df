// Replying on the post screen against the stand-in back end.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Text.h"
#include "kit/media/AudioFile.h"
#include "kit/ui/Application.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/CommonUtils.h"
#include "src/posts/DiscussDetailCell.h"
#include "src/posts/NoticeView.h"
#include "src/posts/PlayVoiceBubble.h"
#include "src/ui/AwardHook.h"
#include "tests/src/posts/DiscussDetailFixture.h"
#include "tests/src/posts/WindowPicture.h"

namespace client {
namespace {

using testsupport::DiscussDetailFixture;

class DiscussDetailRepliesTest : public DiscussDetailFixture {
protected:
    void TearDown() override {
        AwardHook::install(nullptr, nullptr);
        DiscussDetailFixture::TearDown();
    }
    std::vector<kit::Value> replies() { return requestsOf(24, 4); }
    static std::string decodedText(const kit::Value& v) { return kit::text::urlDecode(v.stringValue()); }
    // A recording as the recorder leaves it in the caches folder.
    static std::string clipOf(double seconds) {
        kit::PcmAudio audio;
        audio.samples.resize(static_cast<std::size_t>(seconds * 8000));
        for (std::size_t i = 0; i < audio.samples.size(); ++i) {
            audio.samples[i] = static_cast<std::int16_t>((i / 20) % 2 ? 6000 : -6000);
        }
        kit::AudioFile::writeCaf(kit::Sandbox::caches() + "/reply.caf", audio);
        return "reply.caf";
    }
    std::shared_ptr<kit::TextView> text() const { return screen->commentView->textView->textView; }
    // The toast's words once it has grown.
    std::string toast() {
        driver->advance(0.8);
        auto labels = driver->findIf(
            [](kit::View& v) {
                auto* l = dynamic_cast<kit::Label*>(&v);
                return l && l->superview() && l->superview()->className() == "KexToast";
            },
            true);
        return labels.empty() ? "" : static_cast<kit::Label&>(*labels[0]).text();
    }
    int reminderCards() {
        return static_cast<int>(driver->findIf([](kit::View& v) { return v.className() == "NoticeView"; }).size());
    }
};

TEST_F(DiscussDetailRepliesTest, AReplyToThePostAndToFloor12AsTheStandInReceivesThem) {
    signIn("10086");
    CommonUtils::setNotificationPermission(false);
    auto awardPopups = std::make_shared<int>(0);
    auto awardHost = std::make_shared<std::weak_ptr<GetAchivementViewDelegate>>();
    AwardHook::install([awardPopups, awardHost](const std::shared_ptr<kit::View>&, const kit::Value&,
                                                std::weak_ptr<GetAchivementViewDelegate> host) {
        ++*awardPopups;
        *awardHost = host;
    },
                       nullptr);
    open(6002);
    ASSERT_TRUE(driver->tap(screen->replyBox));
    driver->advance(0.5);
    EXPECT_FALSE(screen->commentView->hidden);
    EXPECT_EQ(screen->commentView->textView->placeholder->text(), "");
    ASSERT_TRUE(driver->type(text(), "说得对"));
    ASSERT_TRUE(driver->tap(screen->commentView->send));
    ASSERT_TRUE(driver->waitUntil([&] { return replies().size() == 1 && !screen->commentView->isKeyboard; }));
    driver->advance(0.5);
    EXPECT_TRUE(screen->commentView->hidden);
    EXPECT_EQ(text()->text(), "");
    kit::Value sent = replies()[0];
    EXPECT_EQ(sent["index"].integerValue(), 0);
    EXPECT_EQ(sent["pid"].integerValue(), 6002);
    EXPECT_EQ(decodedText(sent["content"]), "说得对");
    EXPECT_EQ(sent["flag"].integerValue(), 0);
    EXPECT_EQ(sent["voice_data"].stringValue(), "");
    EXPECT_EQ(sent["urls"].size(), 0U);
    // The first reply of the run earns coins and an achievement, and the reminder card once.
    EXPECT_NE(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Spinner);
    EXPECT_EQ(toast(), "评论成功,托凡币+3,经验值+2");
    EXPECT_EQ(*awardPopups, 1);
    ASSERT_TRUE(idle());
    // The card waits for the award pop-up to close.
    EXPECT_EQ(reminderCards(), 0);
    EXPECT_TRUE(kit::UserDefaults::standard().get("notice_" + kit::Bundle::main().shortVersion).isNull());
    ASSERT_TRUE(awardHost->lock());
    awardHost->lock()->dismissView(nullptr);
    driver->advance(0.5);
    EXPECT_EQ(reminderCards(), 1);
    // A tap on the dimmed area around the card leaves it up.
    ASSERT_TRUE(driver->tapAt({20, 620})) << driver->lastError();
    driver->advance(0.5);
    EXPECT_EQ(reminderCards(), 1);
    // 立即开启 leads to the app's own page of the settings and closes the card.
    ASSERT_TRUE(driver->tap("立即开启"));
    driver->advance(0.5);
    ASSERT_FALSE(kit::Application::shared().openedURLs().empty());
    EXPECT_EQ(kit::Application::shared().openedURLs().back(), kit::Application::openSettingsURL);
    EXPECT_TRUE(kit::Application::shared().canOpenURL(kit::Application::shared().openedURLs().back()));
    EXPECT_EQ(reminderCards(), 0);

    // Floor 12 by its reply button: its author's name as the hint, a 10 s clip.
    screen->commentAction(12);
    driver->advance(0.5);
    EXPECT_EQ(screen->commentView->textView->placeholder->text().rfind("回复 ", 0), 0U);
    ASSERT_TRUE(driver->tap(screen->commentView->speechBtn));
    screen->recordFinishPlayWithPath(clipOf(10), 10);
    ASSERT_TRUE(screen->clip.playView);
    EXPECT_EQ(screen->clip.playView->frame(), (kit::Rect{22, 48, 90, 37}));
    // The clip becomes AMR off the main thread: meanwhile the screen answers
    // taps and typing, and send waits for the clip, text or not.
    ASSERT_TRUE(screen->clip.converting());
    EXPECT_FALSE(screen->commentView->send->userInteractionEnabled);
    ASSERT_TRUE(driver->type(text(), "听"));
    EXPECT_EQ(text()->text(), "听");
    EXPECT_TRUE(screen->clip.converting());
    EXPECT_FALSE(screen->commentView->send->userInteractionEnabled);
    kit::dispatch::drainBackground();
    driver->settle();
    EXPECT_FALSE(screen->clip.converting());
    EXPECT_TRUE(screen->commentView->send->userInteractionEnabled);
    ASSERT_TRUE(driver->tap(screen->commentView->send));
    ASSERT_TRUE(driver->waitUntil([&] { return replies().size() == 2 && !screen->commentView->isKeyboard; }));
    driver->advance(0.5);
    EXPECT_TRUE(screen->commentView->hidden);
    sent = replies()[1];
    EXPECT_EQ(sent["index"].integerValue(), 12);
    EXPECT_EQ(sent["flag"].integerValue(), 10);
    EXPECT_FALSE(sent["voice_data"].stringValue().empty());
    EXPECT_EQ(screen->clip.voice_flag, 0);
    EXPECT_EQ(screen->clip.playView, nullptr);
    EXPECT_EQ(*awardPopups, 1);
    ASSERT_TRUE(idle());
    // Shown once per version: the second reply brings no card.
    EXPECT_EQ(reminderCards(), 0);
}

TEST_F(DiscussDetailRepliesTest, PostSixThousandTwoOffersNoAnonymousReply) {
    signIn("10086");
    open(6002);
    ASSERT_TRUE(driver->tap(screen->replyBox));
    driver->advance(0.5);
    EXPECT_FALSE(screen->commentView->hidden);
    EXPECT_FALSE(driver->canSee(*screen->commentView->anonymousBtn));
    testsupport::drawWindow(*driver, "post-6002-reply-bar.png");
}

// The toggle by the page's flag (offered), the post's own flag (forced) and
// who writes; the flag after a reply holds until the page comes back.
TEST_F(DiscussDetailRepliesTest, TheAnonymousToggleByThePostsFlagsAndItsAuthor) {
    struct Case {
        const char* name;
        int offered, forced;
        bool ownPost;
        int sent, afterReply, afterReload;
    };
    const Case cases[] = {
        {"not offered", 0, 0, false, 0, 0, 0},
        {"offered", 1, 0, false, 0, 0, 0},
        {"forced, a reader", 1, 1, false, 1, 0, 1},
        {"forced, the author", 1, 1, true, 1, 1, 1},
        {"forced but not offered", 0, 1, true, 1, 1, 1},
        {"offered, the author", 1, 0, true, 0, 0, 0},
    };
    CommonUtils::setNotificationPermission(true);
    signIn("10086");
    std::size_t sentSoFar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string author = c.ownPost ? "10086" : "10122";
        kit::Value first = floorsReply(3);
        first["anonymousFollow"] = c.offered;
        first["postDetail"] = kit::Value{{"id", 6001}, {"uid", author}, {"nickname", "楼主"},
                                         {"topic", "匿名回帖的帖子"}, {"anonymousFollow", c.forced}};
        backend().script(kFloors, first);
        open(6001, 0, true, author);
        ASSERT_TRUE(driver->tap(screen->replyBox));
        driver->advance(0.5);
        EXPECT_EQ(driver->canSee(*screen->commentView->anonymousBtn), c.offered == 1);
        EXPECT_EQ(screen->commentView->anonymousBtn->zanImage->image->name(),
                  c.sent ? "di_anonymous_selected" : "di_anonymous_unselected");
        ASSERT_TRUE(driver->type(text(), "同感"));
        const std::size_t floorsBefore = floorRequests().size();
        backend().injectFault(kFloors, backend::Fault::hold(), backend::Times::Once);
        ASSERT_TRUE(driver->tap(screen->commentView->send));
        // The reply went through and the page is asked for again (and held).
        ASSERT_TRUE(driver->waitUntil([&] { return floorRequests().size() > floorsBefore; }))
            << kit::ProgressHUD::history().back();
        ASSERT_EQ(replies().size(), sentSoFar + 1);
        driver->advance(0.5);
        EXPECT_EQ(replies().back()["anonymous"].integerValue(), c.sent);
        EXPECT_EQ(screen->commentView->isAnonymous(), c.afterReply);
        backend().releaseHeld();
        ASSERT_TRUE(idle());
        EXPECT_EQ(screen->commentView->isAnonymous(), c.afterReload);
        ++sentSoFar;
        close();
    }
}

// The post screen keeps the base's tap that ends editing: the heart tapped
// while writing turns, and the keys go; the bar follows them down and stays
// open with its text, the text box brings them back, and a tap on the
// dimmed page around the bar closes it.
TEST_F(DiscussDetailRepliesTest, TheAnonymousHeartTappedWhileWritingTurnsAndPutsTheKeysAway) {
    signIn("10086");
    kit::Value first = floorsReply(3);
    first["anonymousFollow"] = 1;
    backend().script(kFloors, first);
    open(6001);
    auto bar = screen->commentView;
    ASSERT_TRUE(driver->tap(screen->replyBox));
    driver->advance(0.5);
    ASSERT_TRUE(driver->type(text(), "同感"));
    ASSERT_EQ(driver->editingView(), text());
    ASSERT_EQ(bar->isAnonymous(), 0);

    ASSERT_TRUE(driver->tap(bar->anonymousBtn));
    driver->advance(0.5);
    EXPECT_EQ(bar->isAnonymous(), 1);
    EXPECT_EQ(bar->anonymousBtn->zanImage->image->name(), "di_anonymous_selected");
    EXPECT_EQ(driver->editingView(), nullptr);
    EXPECT_FALSE(kit::Keyboard::isVisible());
    EXPECT_FALSE(bar->hidden);
    EXPECT_DOUBLE_EQ(bar->editView->frame().maxY(), bar->viewHeight);
    EXPECT_EQ(text()->text(), "同感");

    ASSERT_TRUE(driver->type(text(), "，顶"));
    driver->advance(0.5);
    EXPECT_EQ(text()->text(), "同感，顶");
    EXPECT_DOUBLE_EQ(bar->editView->frame().maxY(), kit::Keyboard::shownFrame().y);
    EXPECT_EQ(bar->isAnonymous(), 1);

    ASSERT_TRUE(driver->tapAt({100, 200})) << driver->lastError();
    driver->advance(0.5);
    EXPECT_EQ(driver->editingView(), nullptr);
    EXPECT_FALSE(kit::Keyboard::isVisible());
    EXPECT_TRUE(bar->hidden);
}

TEST_F(DiscussDetailRepliesTest, ARefusedReplyKeepsTheTextAndGivesSendBack) {
    signIn("10086");
    open(6002);
    ASSERT_TRUE(driver->tap(screen->replyBox));
    driver->advance(0.5);
    ASSERT_TRUE(driver->paste(text(), std::string(10000, 'x')));
    EXPECT_EQ(text()->text().size(), 500U);
    backend().script({"QA_platform", 24, 4},
                     kit::Value{{"result", {{"status", 1}}}, {"status", 0}, {"message", "评论过于频繁"}});
    ASSERT_TRUE(driver->tap(screen->commentView->send));
    ASSERT_TRUE(driver->waitUntil([&] { return kit::ProgressHUD::history().back() == "error:评论过于频繁"; }));
    EXPECT_FALSE(screen->commentView->hidden);
    EXPECT_EQ(text()->text().size(), 500U);
    EXPECT_TRUE(screen->commentView->send->userInteractionEnabled);
}

TEST_F(DiscussDetailRepliesTest, AReplyQuotingAReplacementCharacterIsTakenAndNulIsNamed) {
    signIn("10086");
    // No reminder card over the floors.
    CommonUtils::setNotificationPermission(true);
    open(6005);
    const auto storedFloors = [&] {
        kit::Value floors;
        backend().withStore([&](backend::Store& store) { floors = std::as_const(store.at("post_floors"))["posts"]["6005"]["floors"]; });
        return floors;
    };
    const std::size_t before = storedFloors().size();
    ASSERT_TRUE(driver->tap(screen->replyBox));
    driver->advance(0.5);
    // NUL is refused by name and the text stays for another try.
    ASSERT_TRUE(driver->paste(text(), std::string("导航\0崩了", 13)));
    ASSERT_TRUE(driver->tap(screen->commentView->send));
    ASSERT_TRUE(driver->waitUntil([&] { return kit::ProgressHUD::history().back() == "error:内容含有不支持的字符（U+0000）"; }));
    EXPECT_EQ(storedFloors().size(), before);
    EXPECT_EQ(text()->text(), std::string("导航\0崩了", 13));

    // A reply quoting a garbled message, U+FFFD and all.
    const std::string words = "收到的短信是\xEF\xBF\xBD\xEF\xBF\xBD乱码";
    // The bar comes down with the keys before the field is tapped again.
    driver->advance(0.5);
    ASSERT_TRUE(driver->clearText(text())) << driver->lastError();
    ASSERT_TRUE(driver->type(text(), words));
    // It rises with them again before send is tapped.
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap(screen->commentView->send)) << driver->lastError();
    ASSERT_TRUE(driver->waitUntil([&] { return replies().size() == 2 && !screen->commentView->isKeyboard; }));
    ASSERT_TRUE(idle());
    EXPECT_EQ(decodedText(replies()[1]["content"]), words);
    const kit::Value floors = storedFloors();
    ASSERT_EQ(floors.size(), before + 1);
    EXPECT_EQ(floors.at(floors.size() - 1)["content"].stringValue(), words);
    // The page shown again holds the new floor: scrolled to, it reads as sent.
    ASSERT_TRUE(driver->scrollToBottom(driver->scrollView())) << driver->lastError();
    EXPECT_TRUE(driver->seesContaining(words)) << driver->tree();
}

TEST_F(DiscussDetailRepliesTest, AVisitorIsSentToSignIn) {
    Users::logout();
    open(6002);
    ASSERT_TRUE(driver->tap(screen->replyBox));
    driver->advance(1);
    EXPECT_TRUE(screen->commentView->hidden);
    EXPECT_NE(driver->visibleController(), screen);
}

}  // namespace
}  // namespace client
