// The reward toast after an accepted comment, at every place that shows it:
// the post screen's reply, the picture gallery's comment, the comment list
// reached from the gallery and the article page.  Each opened from the
// screen that opens it; what stays on screen is read as the toast would
// grow, and only coins other than 0 bring one.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/server/Operation.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/Label.h"
#include "src/net/CommonUtils.h"
#include "src/news/ImageNewsScreens.h"
#include "src/news/LookCommentController.h"
#include "src/news/NewsGalleryController.h"
#include "src/posts/CommentView.h"
#include "src/posts/DiscussDetailController.h"
#include "src/posts/PostScreens.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/news/ArticlePageTest.h"

namespace client::news_test {
namespace {

using kit::Value;

// Where a person writes: the composer and the field that opens it.
struct Writing {
    std::shared_ptr<CommentView> composer;
    std::shared_ptr<kit::View> field;
};

class CommentRewardToastTest : public ArticlePageTest {
protected:
    void SetUp() override {
        ArticlePageTest::SetUp();
        registerPostScreens();
        registerImageNewsScreens();
        signIn();
        // The reminder card after a post reply has tests of its own.
        CommonUtils::setNotificationPermission(true);
        AwardHook::install([this](const std::shared_ptr<kit::View>&, const Value&,
                                  std::weak_ptr<GetAchivementViewDelegate>) { ++awardPopups; },
                           nullptr);
    }
    bool idle() {
        const bool done = driver->waitUntil([] { return kit::HttpClient::inFlight() == 0; });
        driver->settle();
        return done;
    }
    // The post as a list opens it.
    Writing openPost() {
        auto shown = ScreenRouter::push(*nav, "post", "帖子详情",
                                        Value{{"postID", 6002}, {"postUID", "10122"}, {"index", 0},
                                              {"title", "帖子标题"}, {"content", "帖子描述"}});
        auto post = std::dynamic_pointer_cast<DiscussDetailController>(shown);
        if (!post) return {};
        driver->advance(0.5);
        EXPECT_TRUE(driver->advanceUntilIdle(
            [&] {
                return post->isLoading() || post->header->isRefreshing() ||
                       (post->footer && post->footer->isRefreshing());
            },
            {.rounds = 20}));
        driver->advance(1);
        return Writing{post->commentView, post->replyBox};
    }
    // Image news as the loader opens it by id.
    std::shared_ptr<NewsGalleryController> openGallery() {
        ScreenRouter::push(*nav, "imageNews", "", Value{{"id", 8200}});
        EXPECT_TRUE(idle());
        return driver->visibleController<NewsGalleryController>();
    }
    Writing gallery() {
        auto shown = openGallery();
        return shown ? Writing{shown->commentView, shown->commentBtn} : Writing{};
    }
    // The comment list, by the gallery's comment-list button.
    Writing commentList() {
        auto shown = openGallery();
        if (!shown || !driver->tap(shown->lookCommentBtn)) return {};
        driver->advance(0.5);
        EXPECT_TRUE(idle());
        auto list = driver->visibleController<LookCommentController>();
        return list ? Writing{list->commentView, list->commentBtn} : Writing{};
    }
    Writing article() {
        open(Value{{"id", 8000}, {"title", "澜岳S5新款实拍"}, {"brief", "细节升级"}});
        scroll()->setContentOffset({0, 0});
        driver->advance(0.6);
        return Writing{page->commentView, page->commentBtn};
    }

    // The toast on screen: its words once grown, "" for a bare dot, nullopt for none.
    std::optional<std::string> toastShown() const {
        auto toasts = driver->findIf([](kit::View& v) { return v.className() == "KexToast"; });
        if (toasts.empty()) return std::nullopt;
        for (const auto& sub : toasts.front()->subviews()) {
            if (auto label = std::dynamic_pointer_cast<kit::Label>(sub)) return label->text();
        }
        return std::string();
    }

    int awardPopups = 0;
};

TEST_F(CommentRewardToastTest, OnlyCoinsOtherThanZeroBringTheToastAndAnAchievementItsPopUpAlone) {
    const backend::Operation postReply{"QA_platform", 24, 4};
    const backend::Operation newsComment{"vantrel_news", 4};
    const struct Place {
        const char* name;
        std::function<Writing()> open;
        backend::Operation operation;
    } places[] = {
        {"post reply", [&] { return openPost(); }, postReply},
        {"gallery comment", [&] { return gallery(); }, newsComment},
        {"comment list", [&] { return commentList(); }, newsComment},
        {"article page", [&] { return article(); }, newsComment},
    };
    const struct Awards {
        const char* name;
        Value awards;
        std::optional<std::string> toast;
        int popups;
    } awards[] = {
        {"no coins", Value{{"assets", 0}, {"experiences", 0}}, std::nullopt, 0},
        {"coins null", Value{{"assets", Value()}, {"experiences", 5}}, std::nullopt, 0},
        {"no coins at all", Value{{"experiences", 5}}, std::nullopt, 0},
        {"an achievement without coins", Value{{"assets", 0}, {"experiences", 0}, {"achievementTitle", "妙笔生花"}},
         std::nullopt, 1},
        {"coins", Value{{"assets", 2}, {"experiences", 5}}, "评论成功,托凡币+2,经验值+5", 0},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        nav->popToRootViewController(false);
        driver->settle();
        const Writing writing = place.open();
        ASSERT_TRUE(writing.composer && writing.field) << driver->tree();
        for (const Awards& a : awards) {
            SCOPED_TRACE(a.name);
            backend().script(place.operation, Value{{"result", Value{{"status", 1}}},
                                                    {"status", 1},
                                                    {"follow_count", 3},
                                                    {"awards", a.awards}});
            const std::size_t sentBefore = backend().requests().size();
            awardPopups = 0;
            ASSERT_TRUE(driver->tap(writing.field)) << driver->lastError();
            driver->advance(0.5);
            ASSERT_TRUE(driver->type(writing.composer->textView->textView, "拍得真好"));
            ASSERT_TRUE(driver->tap(writing.composer->send)) << driver->lastError();
            ASSERT_TRUE(driver->waitUntil([&] { return backend().requests().size() > sentBefore; }));
            ASSERT_TRUE(idle());
            ASSERT_EQ(writing.composer->textView->textView->text(), "") << "the comment went through";
            // A toast would have grown into its bar and shown its words by now.
            driver->advance(1);
            EXPECT_EQ(toastShown(), a.toast);
            EXPECT_EQ(driver->seesContaining("托凡币+"), a.toast.has_value());
            EXPECT_EQ(awardPopups, a.popups);
            // Whatever was shown is gone before the next comment.
            driver->advance(4);
            ASSERT_EQ(toastShown(), std::nullopt);
        }
    }
}

}  // namespace
}  // namespace client::news_test
