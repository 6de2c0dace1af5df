/*
 * Drives the reply composer through a simulated screen and checks its button, its length limit and
 * the reply it sends. openScreen pushes a controller for post 6002, index 3, and lets it settle
 * before a test touches it. What went out is read back from the backend's request log, and what
 * the delegate heard from the sink.
 */
#include "src/posts/DiscussCommentController.h"

#include <gtest/gtest.h>

#include "kit/foundation/Text.h"
#include "kit/ui/ProgressHUD.h"
#include "tests/src/posts/ComposerTest.h"

namespace client {
namespace {

class CountSink : public DiscussCommentDelegate {
public:
    void successCommentWithComments(std::int64_t count) override { counts.push_back(count); }
    std::vector<std::int64_t> counts;
};

class DiscussCommentControllerTest : public testsupport::ComposerTest {
protected:
    std::shared_ptr<DiscussCommentController> openScreen() {
        auto c = std::make_shared<DiscussCommentController>();
        c->postID = 6002;
        c->index = 3;
        c->delegate = sink;
        nav->pushViewController(c, false);
        driver->settle();
        return c;
    }
    std::vector<kit::Value> replies() {
        std::vector<kit::Value> out;
        for (const auto& r : backend().requests()) {
            // The log holds other traffic too, so the function and operation numbers pick out the
            // replies.
            if (r.funid == 24 && r.opType() == 4) out.push_back(r.data);
        }
        return out;
    }
    // Held by the fixture, so the counts can still be read once the screen has closed.
    std::shared_ptr<CountSink> sink = std::make_shared<CountSink>();
};

TEST_F(DiscussCommentControllerTest, OpensWithKeysPlaceholderAndAButtonOff) {
    auto c = openScreen();
    EXPECT_EQ(driver->editingView(), c->textView);
    EXPECT_FALSE(c->placeholder->hidden);
    EXPECT_FALSE(c->rightButton->userInteractionEnabled);
    EXPECT_TRUE(driver->canSee(*c->rightButton));
    ASSERT_TRUE(driver->type(c->textView, "a"));
    EXPECT_TRUE(c->placeholder->hidden);
    EXPECT_TRUE(c->rightButton->userInteractionEnabled);
    ASSERT_TRUE(driver->deleteBackward(c->textView));
    EXPECT_FALSE(c->placeholder->hidden);
    EXPECT_FALSE(c->rightButton->userInteractionEnabled);
    driver->pressReturn(c->textView);
    EXPECT_EQ(kit::ProgressHUD::history().back(), "error:评论不能为空");
    EXPECT_TRUE(replies().empty());
}

TEST_F(DiscussCommentControllerTest, PastedTextIsCutWithoutSplittingAnEmoji) {
    auto c = openScreen();
    ASSERT_TRUE(driver->paste(c->textView, std::string(600, 'x')));
    EXPECT_EQ(kit::text::utf16Length(c->textView->text()), 500U);
    ASSERT_TRUE(driver->clearText(c->textView));
    // The emoji takes two UTF-16 units, so the paste comes to 501. A cut at exactly 500 would
    // leave half a surrogate pair, so the whole emoji goes and 499 units remain.
    ASSERT_TRUE(driver->paste(c->textView, std::string(499, 'x') + "😀"));
    EXPECT_EQ(kit::text::utf16Length(c->textView->text()), 499U);
}

TEST_F(DiscussCommentControllerTest, SendsTheReplyTellsTheCountAndCloses) {
    auto c = openScreen();
    ASSERT_TRUE(driver->type(c->textView, "同问"));
    ASSERT_TRUE(driver->tap(c->rightButton));
    // The result of this second tap is not checked; the single reply below shows that it sent
    // nothing more.
    driver->tap(c->rightButton);
    ASSERT_TRUE(driver->waitUntil([&] { return !sink->counts.empty(); }));
    ASSERT_EQ(replies().size(), 1U);
    EXPECT_EQ(replies()[0]["pid"].integerValue(), 6002);
    EXPECT_EQ(replies()[0]["index"].integerValue(), 3);
    EXPECT_EQ(sink->counts[0], 41);
    driver->advance(1);
    EXPECT_NE(nav->topViewController(), c);
    EXPECT_NE(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Spinner);
}

}  // namespace
}  // namespace client
