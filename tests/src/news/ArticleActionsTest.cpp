// What a reader does on the article page: comment and reply with the
// rewards, like (without signing in, kept on screen whatever the answer), collect and
// uncollect (signing in first), share, and floor likes kept across visits.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/news/ArticleFavorites.h"
#include "src/news/CommentFavorites.h"
#include "src/session/CollectionData.h"
#include "src/session/ShareView.h"
#include "src/ui/ColorExtensions.h"
#include "tests/src/news/ArticlePageTest.h"
#include "tests/src/posts/CommentBarKeys.h"

namespace client::news_test {
namespace {

class ArticleActionsTest : public ArticlePageTest {
protected:
    // Opens article 8000 and scrolls into it, so the bar shows.
    void openArticle(const kit::Value& record = kit::Value{{"id", 8000}, {"title", "澜岳S5新款实拍"}, {"brief", "细节升级"}}) {
        open(record);
        scroll()->setContentOffset({0, 0});
        driver->advance(0.6);
    }
    std::shared_ptr<kit::TextView> text() const { return page->commentView->textView->textView; }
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
    void send(const std::string& words) {
        driver->advance(0.5);
        ASSERT_FALSE(page->commentView->hidden);
        ASSERT_TRUE(driver->type(text(), words));
        const std::size_t before = sent(4).size();
        ASSERT_TRUE(driver->tap(page->commentView->send));
        ASSERT_TRUE(driver->waitUntil([&] { return sent(4).size() > before && kit::HttpClient::inFlight() == 0; }));
        driver->settle();
    }
    // A signed-in reader's comment on article 8000, refused by the service.
    void sendRefused(const std::string& words) {
        signIn();
        openArticle();
        backend().script(
            backend::Operation("vantrel_news", 4),
            kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 0}, {"message", "评论太频繁"}});
        ASSERT_TRUE(driver->tap(page->commentBtn));
        ASSERT_NO_FATAL_FAILURE(send(words));
        EXPECT_EQ(kit::ProgressHUD::status(), "评论太频繁");
    }
    std::string likeImage() const { return page->likeBtn->image(kit::ControlState::Normal)->name(); }
};

TEST_F(ArticleActionsTest, ACommentAndAReplyWithTheirRewards) {
    signIn();
    auto popups = std::make_shared<int>(0);
    AwardHook::install([popups](const std::shared_ptr<kit::View>&, const kit::Value&,
                                std::weak_ptr<GetAchivementViewDelegate>) { ++*popups; },
                       nullptr);
    openArticle();
    const int comments = kit::Value(page->commentLab->text()).intValue();
    ASSERT_TRUE(driver->tap(page->commentBtn));
    const std::string words = "写得好，100% 同意 +1 \"实在\" 😀";
    ASSERT_NO_FATAL_FAILURE(send(words));
    kit::Value asked = sent(4).back();
    EXPECT_EQ(asked["ctype"].intValue(), 1);
    EXPECT_EQ(asked["comments"]["aid"].intValue(), 8000);
    EXPECT_EQ(kit::text::urlDecode(asked["comments"]["comment"].stringValue()), words);
    EXPECT_EQ(page->commentLab->text(), std::to_string(comments + 1));
    // The page is asked to show its floors again; a page never asked stops the test here.
    ASSERT_FALSE(page->wkWebView->evaluatedScripts().empty());
    EXPECT_EQ(page->wkWebView->evaluatedScripts().back(), "ajaxCricle()");
    // The page's script fetched the floors again: the comment shows in the body.
    EXPECT_TRUE(driver->waitUntil(
        [&] { return page->wkWebView->document()->innerText("floors").value_or("").find("写得好") != std::string::npos; }, 10));
    EXPECT_EQ(text()->text(), "");
    EXPECT_EQ(toast(), "评论成功,托凡币+2,经验值+5");
    EXPECT_EQ(*popups, 1) << "the first comment earns an achievement";

    // A reply to floor 2 from the body's reply button: the count stays.
    ASSERT_TRUE(page->wkWebView->postScriptMessage(
        DetailsViewController::kWebReply,
        kit::Value{{"pf_nickname", "小鹿跑跑"}, {"index", "2"}, {"pf_uid", "10201"}, {"pf_content", "今年冬天确实要注意电池"}}));
    ASSERT_NO_FATAL_FAILURE(send("同感"));
    asked = sent(4).back();
    EXPECT_EQ(asked["ctype"].intValue(), 2);
    EXPECT_EQ(asked["comments"]["refFloorNum"].intValue(), 2);
    EXPECT_EQ(asked["comments"]["refUid"], kit::Value("10201"));
    EXPECT_EQ(kit::text::urlDecode(asked["comments"]["refNickname"].stringValue()), "小鹿跑跑");
    EXPECT_EQ(page->commentLab->text(), std::to_string(comments + 1));
    EXPECT_EQ(*popups, 1);
}

TEST_F(ArticleActionsTest, ARefusedCommentKeepsItsText) {
    ASSERT_NO_FATAL_FAILURE(sendRefused("再来一条"));
    EXPECT_EQ(text()->text(), "再来一条");
    EXPECT_TRUE(page->commentView->send->userInteractionEnabled);
    EXPECT_EQ(toast(), "");
}

// A refused comment has closed the bar at once; the comment field tapped
// again before the closing has ended finds the keys still up, and the bar
// rides on them, so 发表 is within reach.
TEST_F(ArticleActionsTest, TheBarReopenedWhileClosingRidesOnTheKeysStillUp) {
    ASSERT_NO_FATAL_FAILURE(sendRefused("再来一条"));
    auto bar = page->commentView;
    ASSERT_TRUE(kit::Keyboard::isVisible()) << "the closing has not ended";

    ASSERT_TRUE(driver->tap(page->commentBtn));
    driver->advance(0.5);
    EXPECT_FALSE(bar->hidden);
    EXPECT_EQ(driver->editingView(), text());
    EXPECT_DOUBLE_EQ(bar->editView->frame().maxY(), kit::Keyboard::shownFrame().y);
    const std::size_t before = sent(4).size();
    ASSERT_TRUE(driver->tap("发表")) << driver->lastError();
    ASSERT_TRUE(driver->waitUntil([&] { return sent(4).size() > before; }));
    EXPECT_EQ(kit::text::urlDecode(sent(4).back()["comments"]["comment"].stringValue()), "再来一条");
}

// The article page's tap does not end editing: the emoji key tapped while
// writing changes the keys without putting them away.
TEST_F(ArticleActionsTest, AKeyOfTheBarTappedWhileWritingKeepsTheKeysUp) {
    signIn();
    openArticle();
    ASSERT_TRUE(driver->tap(page->commentBtn));
    driver->advance(0.5);
    ASSERT_TRUE(driver->type(text(), "好文"));
    testsupport::expectEmojiKeyKeepsTheKeysUp(*driver, *page->commentView);
}

TEST_F(ArticleActionsTest, APastedTableIsTakenAsSentAndAnEscapeIsNamed) {
    signIn();
    openArticle();
    const auto storedFloors = [&] {
        kit::Value floors;
        backend().withStore([&](backend::Store& store) { floors = std::as_const(store.at("news_articles"))["8000"]["floors"]; });
        return floors;
    };
    // Two rows copied from a spreadsheet: tabs between the cells, the line end of another computer.
    ASSERT_TRUE(driver->tap(page->commentBtn));
    driver->advance(0.5);
    const std::size_t before = storedFloors().size();
    ASSERT_TRUE(driver->paste(text(), "车型\t油耗\r\n澜岳S5\t6.8L"));
    const std::string shown = "车型\t油耗\n澜岳S5\t6.8L";
    EXPECT_EQ(text()->text(), shown);
    const std::size_t asked = sent(4).size();
    ASSERT_TRUE(driver->tap(page->commentView->send)) << driver->lastError();
    ASSERT_TRUE(driver->waitUntil([&] { return sent(4).size() > asked && kit::HttpClient::inFlight() == 0; }));
    driver->settle();
    EXPECT_EQ(kit::text::urlDecode(sent(4).back()["comments"]["comment"].stringValue()), shown);
    const kit::Value floors = storedFloors();
    ASSERT_EQ(floors.size(), before + 1);
    EXPECT_EQ(floors.at(floors.size() - 1)["content"].stringValue(), shown);
    EXPECT_EQ(text()->text(), "");
    // The body shows the new floor once its script has fetched the floors again.
    EXPECT_TRUE(driver->waitUntil(
        [&] { return page->wkWebView->document()->innerText("floors").value_or("").find("澜岳S5") != std::string::npos; }, 10));

    // A terminal escape is refused by name and the text stays.
    ASSERT_TRUE(driver->tap(page->commentBtn));
    send("\x1b[2J刷屏");
    EXPECT_EQ(kit::ProgressHUD::status(), "评论内容含有不支持的字符（U+001B）");
    EXPECT_EQ(text()->text(), "\x1b[2J刷屏");
    EXPECT_EQ(storedFloors().size(), before + 1);
}

TEST_F(ArticleActionsTest, AVisitorIsSentToSignInBeforeCollecting) {
    openArticle();
    ASSERT_TRUE(driver->tap(page->collectionBtn));
    driver->advance(1);
    EXPECT_TRUE(page->presentedViewController());
    EXPECT_TRUE(sent(30, std::nullopt, "QA_platform").empty());
}

// The like shows at once and stays for the visit whatever the answer; only
// an accepted one is stored, so after a refused or failed like the article
// opens unliked again.
TEST_F(ArticleActionsTest, ALikeNeedsNoSignInStaysWhateverTheAnswerAndIsStoredOnlyWhenAccepted) {
    struct Case {
        const char* what;
        std::optional<kit::Value> scripted;
        bool fault;
        bool stored;
    };
    const Case cases[] = {
        {"refused", kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 0}}, false, false},
        {"server error", kit::Value{{"result", {{"status", -1}, {"reason", ""}}}}, false, false},
        {"failed", std::nullopt, true, false},
        {"accepted", std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.scripted) backend().script({"vantrel_news", 5, 1}, *c.scripted);
        if (c.fault) backend().injectFault({"vantrel_news", 5, 1}, backend::Fault::http500(), backend::Times::Once);
        openArticle();
        EXPECT_TRUE(page->likeBtn->isEnabled()) << "opens unliked";
        EXPECT_EQ(likeImage(), "ne_detail_favorite_normal");
        const std::string liked = std::to_string(kit::Value(page->likeLab->text()).intValue() + 1);
        ASSERT_TRUE(driver->tap(page->likeBtn));
        EXPECT_FALSE(page->likeBtn->isEnabled()) << "a second tap is impossible";
        EXPECT_EQ(page->likeLab->text(), liked);
        EXPECT_TRUE(page->likeBtn->layer().animation("SHOW"));
        settle();
        EXPECT_EQ(sent(5, 1).back()["favor_ids"], kit::Value::array({8000}));
        EXPECT_FALSE(page->likeBtn->isEnabled());
        EXPECT_EQ(page->likeLab->text(), liked);
        EXPECT_EQ(page->likeLab->textColor, colorWithHexString("#ff3737", 1));
        EXPECT_EQ(likeImage(), "ne_detail_favorite_selected");
        EXPECT_EQ(ArticleFavorites::getArticleIsFavoritesByAid("8000"), c.stored);
        page->back();
        driver->advance(1);
    }
    // The next visit opens liked.
    openArticle();
    EXPECT_FALSE(page->likeBtn->isEnabled());
    EXPECT_EQ(likeImage(), "ne_detail_favorite_selected");
    EXPECT_EQ(page->likeLab->textColor, colorWithHexString("#ff3737", 1));
}

TEST_F(ArticleActionsTest, CollectingAndUncollecting) {
    signIn();
    openArticle();
    EXPECT_FALSE(page->isCollection);
    ASSERT_TRUE(driver->tap(page->collectionBtn));
    ASSERT_TRUE(driver->waitUntil([&] { return page->isCollection; }));
    EXPECT_EQ(kit::Toast::history().back(), "收藏成功");
    EXPECT_TRUE(CollectionData::hasCollectArticle("8000"));
    EXPECT_EQ(page->collectionBtn->image(kit::ControlState::Normal)->name(), "ne_collect_selected");
    page->back();
    driver->advance(1);

    openArticle();
    EXPECT_TRUE(page->isCollection) << "the next visit opens collected";
    backend().script({"QA_platform", 30, 3}, kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 0}});
    ASSERT_TRUE(driver->tap(page->collectionBtn));
    settle();
    EXPECT_TRUE(page->isCollection) << "refused: nothing changes";
    EXPECT_TRUE(CollectionData::hasCollectArticle("8000"));
    ASSERT_TRUE(driver->tap(page->collectionBtn));
    ASSERT_TRUE(driver->waitUntil([&] { return !page->isCollection; }));
    EXPECT_EQ(kit::Toast::history().back(), "已取消收藏");
    EXPECT_FALSE(CollectionData::hasCollectArticle("8000"));
    EXPECT_EQ(sent(30, 3, "QA_platform").back()["ids"], kit::Value::array({8000}));
}

TEST_F(ArticleActionsTest, TheShareLinkNamesThePagesArticle) {
    openArticle(kit::Value{{"id", 3}, {"articleOnlineId", 8000}, {"title", "澜岳S5"}, {"brief", "细节升级"}});
    page->newsType = 0;
    ASSERT_TRUE(driver->tap(page->shareBtn));
    auto panel = driver->first<ShareView>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->shareUrl.rfind("http://www.vantrel.test/QA_platform/news_detail.html?time=", 0), 0u);
    EXPECT_NE(panel->shareUrl.find("&tag_id=" + std::to_string(page->articleID)), std::string::npos);
    const std::string time = panel->shareUrl.substr(panel->shareUrl.find("time=") + 5);
    EXPECT_EQ(time.find('.') + 7, time.find('&')) << "six decimals";
    EXPECT_EQ(panel->shareTitle, "澜岳S5");
    EXPECT_EQ(panel->shareDescription, "细节升级");
}

TEST_F(ArticleActionsTest, FloorLikesAddToEarlierVisits) {
    ASSERT_TRUE(CommentFavorites::getCommentFavoritesPlistExist());
    CommentFavorites::insertCommentFavoritesWithArticleID("8000", kit::Value::array({1}));
    openArticle();
    page->successFavouriteIndex(3);
    page->successFavouriteIndex(5);
    EXPECT_EQ(CommentFavorites::getCommentFavoritesWithAid("8000"), kit::Value::array({1, 3, 5}));
}

}  // namespace
}  // namespace client::news_test
