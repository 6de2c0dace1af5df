// Writing from the discover tab as a person does: a post opened from the
// latest page carries its author's name in the title, a reply brings its
// pop-ups one at a time under the reward toast, and the write button's post
// leaves the reminder card where the person sees it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/render/Render.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/Window.h"
#include "src/credits/GetAchivementView.h"
#include "src/net/CommonUtils.h"
#include "src/posts/DiscussDetailController.h"
#include "src/posts/DiscussDistributeController.h"
#include "src/posts/NoticeView.h"
#include "src/session/CommunityFile.h"
#include "tests/src/app/DiscoverTabTest.h"

namespace client {
namespace {

using kit::Value;
using testsupport::DiscoverTabTest;

class DiscoverWritingTest : public DiscoverTabTest {
protected:
    void SetUp() override {
        DiscoverTabTest::SetUp();
        CommonUtils::setNotificationPermission(false);
    }
    // The window drawn; written to $VANTREL_PICTURES when it is set.
    kit::ImagePtr picture(const std::string& name) {
        driver->advance(1);
        auto shot = kit::render::renderWindow(*driver->window(), 1);
        if (const char* dir = std::getenv("VANTREL_PICTURES"); dir && shot) {
            kit::render::writePng(*shot, std::string(dir) + "/" + name);
        }
        return shot;
    }
    static bool holds(const kit::View& view, std::string_view className) {
        if (view.className() == className) return true;
        for (const auto& sub : view.subviews()) {
            if (holds(*sub, className)) return true;
        }
        return false;
    }
    // The window's layers holding a view of this class, bottom to top.
    std::vector<std::size_t> layers(std::string_view className) const {
        std::vector<std::size_t> out;
        const auto& views = driver->window()->subviews();
        for (std::size_t i = 0; i < views.size(); ++i) {
            if (holds(*views[i], className)) out.push_back(i);
        }
        return out;
    }
    bool reminderShown() const {
        return !driver->findIf([](kit::View& v) { return v.className() == "NoticeView"; }).empty();
    }
    static std::string reminderKey() { return "notice_" + kit::Bundle::main().shortVersion; }
    // Signed in, the discover tab's write button tapped: the composer.
    std::shared_ptr<DiscussDistributeController> openComposer() {
        signIn("10086");
        openTab();
        if (!driver->tap(home()->distributeBtn)) return nullptr;
        driver->settle();
        return driver->visibleController<DiscussDistributeController>();
    }
    // An award pop-up closed, when the last reply or post earned one.
    void closeAward() {
        if (!driver->sees("暂不领取")) return;
        driver->tap("暂不领取");
        driver->advance(1);
    }
    // Signed in, the latest page's first post answered, its replies handled.
    bool reply(const std::string& text) {
        signIn("10086");
        openTab();
        auto post = openFirstLatestPost();
        if (!post || !driver->tap(post->replyBox)) return false;
        driver->advance(0.5);
        if (!driver->type(post->commentView->textView->textView, text) || !driver->tap(post->commentView->send)) {
            return false;
        }
        driver->advance(1);
        waitForReplies();
        driver->settle();
        driver->advance(1);
        closeAward();
        return true;
    }
    // Signed in, a post written from the write button, back on the tab.
    bool publish(const std::string& text) {
        auto composer = openComposer();
        // The first topic tag, as the tag list would choose it.
        if (!composer || composer->topicArray.empty()) return false;
        composer->selectTags[0] = composer->topicArray[0].tagID;
        if (!driver->type(composer->contentText, text)) return false;
        driver->advance(1);
        const std::size_t before = received(24, 3).size();
        if (!driver->tap(composer->rightButton)) return false;
        if (!driver->waitUntil([&] { return received(24, 3).size() > before; })) return false;
        driver->advance(1);
        waitForReplies();
        driver->advance(1);
        if (driver->visibleController() != home()) return false;
        waitForReplies();
        driver->settle();
        closeAward();
        return true;
    }
    // The latest page's first post tapped, its first page arrived.
    std::shared_ptr<DiscussDetailController> openFirstLatestPost() {
        showPage("最新");
        if (!driver->selectRow(home()->focusView->discussTable, kit::IndexPath::forRow(0, 1))) return nullptr;
        driver->advance(1);
        waitForReplies();
        driver->settle();
        driver->advance(1);
        return driver->visibleController<DiscussDetailController>();
    }
};

TEST_F(DiscoverWritingTest, APostFromTheLatestPageIsTitledWithItsAuthorsName) {
    openTab();
    showPage("最新");
    const Value first = home()->focusView->latestArray.at(0);
    const std::string author = first["nickname"].stringValue();
    ASSERT_FALSE(author.empty());
    auto post = openFirstLatestPost();
    ASSERT_TRUE(post);
    EXPECT_EQ(post->postID, first["id"].intValue());
    EXPECT_TRUE(driver->sees(author + "的主题"));
    EXPECT_FALSE(driver->sees("帖子详情"));
    ASSERT_TRUE(picture("discover-post-title.png"));
}

TEST_F(DiscoverWritingTest, AReplysAwardComesFirstThenTheReminderUnderTheToast) {
    signIn("10086");
    openTab();
    auto post = openFirstLatestPost();
    ASSERT_TRUE(post);
    ASSERT_TRUE(driver->tap(post->replyBox)) << driver->lastError();
    driver->advance(0.5);
    ASSERT_TRUE(driver->type(post->commentView->textView->textView, "说得对"));
    ASSERT_TRUE(driver->tap(post->commentView->send));
    ASSERT_TRUE(driver->waitUntil([&] { return !layers("GetAchivementView").empty(); }));
    driver->advance(1);
    waitForReplies();
    driver->settle();

    // The award alone, with the toast above it.
    EXPECT_FALSE(reminderShown());
    EXPECT_TRUE(kit::UserDefaults::standard().get(reminderKey()).isNull());
    const auto award = layers("GetAchivementView");
    const auto toast = layers("KexToast");
    ASSERT_EQ(award.size(), 1u);
    ASSERT_EQ(toast.size(), 1u);
    EXPECT_GT(toast[0], award[0]);
    ASSERT_TRUE(picture("reply-award.png"));

    // Closed: the reminder card follows, one pop-up on screen.
    ASSERT_TRUE(driver->tap("暂不领取"));
    driver->advance(1);
    EXPECT_TRUE(layers("GetAchivementView").empty());
    EXPECT_TRUE(reminderShown());
    EXPECT_TRUE(driver->sees("开启评论提醒"));
    EXPECT_EQ(layers("NoticeView").size(), 1u);
    EXPECT_EQ(kit::UserDefaults::standard().get(reminderKey()).stringValue(), "YES");
    ASSERT_TRUE(picture("reply-reminder.png"));
}

TEST_F(DiscoverWritingTest, APostFromTheWriteButtonShowsTheReminderOverTheTab) {
    ASSERT_TRUE(publish("周末去千岛湖跑山，有一起的车友吗？来报名吧"))
        << (kit::ProgressHUD::history().empty() ? "" : kit::ProgressHUD::history().back());
    EXPECT_TRUE(driver->sees("开启评论提醒"));
    EXPECT_EQ(kit::UserDefaults::standard().get(reminderKey()).stringValue(), "YES");
    ASSERT_TRUE(picture("composer-reminder.png"));
    ASSERT_TRUE(driver->tap("暂不开启"));
    driver->advance(1);
    EXPECT_FALSE(driver->sees("开启评论提醒"));
}

// The card is met once in a version, whichever way leads to it: in the
// next run of the app in the same home, a reply or a post goes without it.
TEST_F(DiscoverWritingTest, TheReminderCardIsMetInTheFirstRunOfAVersionOnly) {
    struct Way {
        const char* what;
        std::function<bool(const std::string& text)> write;
    };
    const Way ways[] = {{"a reply", [this](const std::string& text) { return reply(text); }},
                        {"a post", [this](const std::string& text) { return publish(text); }}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        TearDown();
        SetUp();
        ASSERT_TRUE(way.write("周末去千岛湖跑山，第一次的车友报名帖")) << driver->tree();
        EXPECT_TRUE(driver->sees("开启评论提醒"));
        ASSERT_TRUE(driver->tap("暂不开启"));
        driver->advance(1);

        endRun();
        ASSERT_TRUE(way.write("周末去千岛湖跑山，第二次的车友报名帖")) << driver->tree();
        EXPECT_FALSE(reminderShown());
        EXPECT_FALSE(driver->sees("开启评论提醒"));
    }
}

TEST_F(DiscoverWritingTest, TheBodyKeepsTheLineBeingTypedInSight) {
    auto composer = openComposer();
    ASSERT_TRUE(composer);
    const auto body = composer->contentText;
    ASSERT_EQ(body->bounds().height, 85);
    // 200 ideographs, key by key: some ten lines, where the body shows three.
    std::string typed;
    for (int k = 0; k < 10; ++k) typed += "这台车开了三年油耗和空间都满意高速上也稳";
    ASSERT_TRUE(driver->type(body, typed));
    EXPECT_EQ(body->text(), typed);
    EXPECT_TRUE(driver->sees("200/500"));

    // The last line, the caret at its end, lies within the body's bounds
    // (the body draws its text in the composer's own font and spacing).
    const kit::AttributedString& drawn = body->attributedText();
    ASSERT_EQ(drawn.string(), typed);
    const std::vector<kit::TextMetrics::Line> lines =
        kit::TextMetrics::layout(drawn, body->font, body->bounds().width - 10).lines;
    ASSERT_GT(lines.size(), 6u);
    double top = body->textContainerInset.top;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) top += lines[k].height + drawn.lineSpacing;
    const kit::TextMetrics::Line& last = lines.back();
    const double shown = body->contentOffset().y;
    EXPECT_GE(top, shown);
    EXPECT_LE(top + last.height, shown + body->bounds().height);

    // What a person sees there: the last line's characters, and blank past them.
    auto shot = picture("composer-typed.png");
    ASSERT_TRUE(shot);
    const kit::Rect frame = body->frameInWindow();
    const double y = frame.y + top - shown;
    auto marks = [&](double from, double to) {
        int n = 0;
        for (int py = int(y) + 2; py < int(y + last.height) - 2; ++py) {
            for (int px = int(from); px < int(to); ++px) {
                const kit::Color c = shot->pixel(px, py);
                n += c.r + c.g + c.b < 2.4 ? 1 : 0;
            }
        }
        return n;
    };
    const double end = frame.x + 5 + last.width;
    EXPECT_GT(marks(frame.x + 5, end), 40 * int(last.text.size() / 3)) << "the characters of " << last.text;
    EXPECT_EQ(marks(end + 4, frame.maxX() - 5), 0) << "blank past " << last.text;
}

}  // namespace
}  // namespace client
