// One news article at the stand-in: its detail and comment pages, comments
// and replies kept with it, likes, collections per user, and its body page.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace news_articles_test {

// Checks one article's life through signed requests and through its HTML page. news() carries the
// article calls and sets the caller's uid, with detail(), commentPage() and comment() as thin
// forms of it; collect() goes to another index and page() is a plain GET. Most checks work on
// fixture article 8000, which starts with eight floors, and the rest on an article known from a
// channel feed. SetUp restarts on the shipped fixtures, so the floor numbers and counts in one
// test do not depend on another.
constexpr int kNewsIndex = 3;
constexpr std::int64_t kFeedArticle = 13901;  // channel 39, item 1: an article

class NewsArticlesTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    // Any phead in the data is overwritten here. The caller is a visitor unless a uid is given,
    // which is enough for reading; comment() defaults to a signed-in user instead.
    kit::Value news(std::int64_t funid, kit::Value data, const std::string& uid = "visit") {
        data["phead"] = header();
        data["phead"]["uid"] = uid;
        return reply(*exchange(signedRequest(kNewsIndex, funid, data)));
    }
    kit::Value detail(std::int64_t aid) { return news(2, {{"op_type", 1}, {"aid", aid}, {"page_id", 0}}); }
    kit::Value commentPage(std::int64_t aid, std::int64_t page) {
        return news(2, {{"op_type", 2}, {"aid", aid}, {"page_id", page}})["comments"];
    }
    // A ctype of 1 comments on the article, and 2 answers one of its floors, named by refFloorNum.
    kit::Value comment(kit::Value comments, int ctype, const std::string& uid = "10086") {
        return news(4, {{"comments", comments}, {"ctype", ctype}}, uid);
    }
    // Operation 2 takes a single value under "id", the others a list under "ids"; the caller must
    // pass ids in the matching shape.
    kit::Value collect(int op, kit::Value ids, const std::string& uid) {
        kit::Value data{{"phead", header()}, {"op_type", op}, {"type", 2}};
        data["phead"]["uid"] = uid;
        if (op == 2) data["id"] = ids;
        else data["ids"] = ids;
        return reply(*exchange(signedRequest(0, 30, data)));
    }
    // The status must be 200 for every query, a bad one included: the page reports a missing
    // article in its text and not by an error status.
    std::string page(const std::string& query) {
        kit::HttpRequest req;
        req.method = kit::HttpRequest::Method::Get;
        req.url = "http://" + server_->hostAndPort() + "/QA_platform/news_detail.html?" + query;
        auto answer = exchange(std::move(req));
        EXPECT_EQ(answer->status, 200);
        return answer->body;
    }
    static std::vector<std::int64_t> floorNumbers(const kit::Value& rows) {
        std::vector<std::int64_t> out;
        for (const kit::Value& r : rows.arr()) out.push_back(r["floorNum"].integerValue());
        return out;
    }
};

TEST_F(NewsArticlesTest, TheDetailAnswersListedArticlesOnly) {
    const kit::Value fixture = detail(8000);
    EXPECT_EQ(fixture["article"]["title"].stringValue(), "澜岳S5新款实拍：细节升级一览");
    EXPECT_EQ(floorNumbers(fixture["hotComments"]), (std::vector<std::int64_t>{5, 4, 3}));
    const kit::Value feed = detail(kFeedArticle);
    EXPECT_EQ(feed["article"]["id"].integerValue(), kFeedArticle);
    EXPECT_FALSE(feed["article"]["brief"].stringValue().empty());
    // An unknown article is no failure of the call. The status stays 1, the "article" key is left
    // out, and its comment page is empty.
    for (std::int64_t unknown : {0, -1, 13937, 14801, 999}) {
        const kit::Value none = detail(unknown);
        EXPECT_EQ(none["result"]["status"].integerValue(), 1);
        EXPECT_FALSE(none.has("article")) << unknown;
        EXPECT_TRUE(commentPage(unknown, 1).empty());
    }
}

TEST_F(NewsArticlesTest, CommentsAndRepliesBecomeFloors) {
    // Read before anything is added, so the check at the end measures the growth and does not
    // depend on the fixture's own figure.
    const std::int64_t before = detail(8000)["article"]["commentsCount"].integerValue();
    EXPECT_EQ(floorNumbers(commentPage(8000, 1)), (std::vector<std::int64_t>{8, 7, 6, 5, 4, 3, 2, 1}));

    // The decoding must happen exactly once: %25 becomes a percent sign and %2B a plus, while the
    // last four escaped bytes make one emoji.
    const kit::Value first = comment({{"aid", 8000}, {"comment", "%E5%A5%BD%E6%96%87 100%25 %2B1 %F0%9F%98%80"}}, 1);
    EXPECT_EQ(first["status"].integerValue(), 1);
    EXPECT_EQ(first["awards"]["assets"].integerValue(), 2);
    EXPECT_TRUE(first["awards"].has("achievementTitle"));
    // The quoted name and text are sent empty, so what the new floor says about floor 6 is not
    // copied from filled-in request fields.
    const kit::Value second = comment({{"aid", 8000}, {"refFloorNum", 6}, {"refNickname", ""}, {"refComment", ""},
                                       {"comment", "%E5%9B%9E%E5%A4%8D"}, {"refUid", "10205"}},
                                      2);
    EXPECT_EQ(second["status"].integerValue(), 1);
    EXPECT_FALSE(second["awards"].has("achievementTitle"));

    const kit::Value rows = commentPage(8000, 1);
    // Newest comes first: eight floors and two more put floor 10 at row 0 and floor 9 at row 1.
    // The assertion is fatal because the rows below are read by position.
    ASSERT_EQ(floorNumbers(rows).front(), 10);
    EXPECT_EQ(rows.at(1)["content"].stringValue(), "好文 100% +1 😀");
    EXPECT_EQ(rows.at(0)["refFloorNum"].integerValue(), 6);
    EXPECT_EQ(rows.at(0)["refContent"].stringValue(), "") << "a deleted floor is quoted without its text";
    EXPECT_EQ(detail(8000)["article"]["commentsCount"].integerValue(), before + 2);
}

TEST_F(NewsArticlesTest, CommentsThatAreRefused) {
    struct Case {
        kit::Value comments;
        int ctype;
        std::string uid;
        std::string message;
    };
    // Each case fails for one reason. Two escaped spaces count as empty, 501 characters are too
    // long, and %FF can never occur in UTF-8, so it is unreadable rather than unsupported. %C2%80
    // is valid UTF-8 but decodes to the control character U+0080. The last one answers floor 99,
    // which the article does not have.
    const Case cases[] = {
        {{{"aid", 8000}, {"comment", "hi"}}, 1, "visit", "请先登录"},
        {{{"aid", 0}, {"comment", "hi"}}, 1, "10086", "文章不存在"},
        {{{"aid", 8000}, {"comment", "%20%20"}}, 1, "10086", "评论内容不能为空"},
        {{{"aid", 8000}, {"comment", std::string(501, 'a')}}, 1, "10086", "评论内容过长"},
        {{{"aid", 8000}, {"comment", "%FF"}}, 1, "10086", "评论内容无法识别"},
        {{{"aid", 8000}, {"comment", "hi%00"}}, 1, "10086", "评论内容含有不支持的字符（U+0000）"},
        {{{"aid", 8000}, {"comment", "%1B%5B2Jhi"}}, 1, "10086", "评论内容含有不支持的字符（U+001B）"},
        {{{"aid", 8000}, {"comment", "hi%C2%80"}}, 1, "10086", "评论内容含有不支持的字符（U+0080）"},
        {{{"aid", 8000}, {"comment", "hi"}, {"refFloorNum", 99}}, 2, "10086", "该评论不存在"},
    };
    for (const Case& c : cases) {
        const kit::Value answer = comment(c.comments, c.ctype, c.uid);
        EXPECT_EQ(answer["status"].integerValue(), 0) << c.message;
        EXPECT_EQ(answer["message"].stringValue(), c.message);
    }
    // Still the eight floors of the fixtures: no refused comment took a floor.
    EXPECT_EQ(commentPage(8000, 1).size(), 8u);
}

TEST_F(NewsArticlesTest, LikesRaiseTheCounts) {
    const std::int64_t before = detail(kFeedArticle)["article"]["favorites"].integerValue();
    // For articles the ids travel in favor_ids and aid is 0. An id of 0 or a missing list is
    // refused, as the two later calls show.
    EXPECT_EQ(news(5, {{"op_type", 1}, {"aid", 0}, {"favor_ids", kit::Value::array({kFeedArticle})}})["status"].integerValue(), 1);
    EXPECT_EQ(detail(kFeedArticle)["article"]["favorites"].integerValue(), before + 1);
    EXPECT_EQ(news(5, {{"op_type", 1}, {"aid", 0}, {"favor_ids", kit::Value::array({0})}})["status"].integerValue(), 0);
    EXPECT_EQ(news(5, {{"op_type", 1}, {"aid", 0}})["status"].integerValue(), 0);

    EXPECT_EQ(news(5, {{"op_type", 2}, {"aid", 8000}, {"favor_ids", kit::Value::array({1})}})["status"].integerValue(), 1);
    // For comments, aid names the article and favor_ids the floors. Rows run from floor 8 down to
    // floor 1, so the liked floor 1 is at row 7.
    EXPECT_EQ(commentPage(8000, 1).at(7)["favorites"].integerValue(), 1);
}

TEST_F(NewsArticlesTest, CollectionsAreKeptPerUser) {
    EXPECT_EQ(collect(2, kFeedArticle, "visit")["status"].integerValue(), 0);
    EXPECT_EQ(collect(2, 999, "10086")["status"].integerValue(), 0);
    EXPECT_EQ(collect(2, kFeedArticle, "10086")["status"].integerValue(), 1);
    // The id goes in as a string inside the list here, where the call before sent a number, and
    // both forms are accepted. An empty list is refused.
    EXPECT_EQ(collect(3, kit::Value::array({std::to_string(kFeedArticle)}), "10086")["status"].integerValue(), 1);
    EXPECT_EQ(collect(3, kit::Value::array(), "10086")["status"].integerValue(), 0);
}

TEST_F(NewsArticlesTest, TheBodyPageCarriesTheArticleAndItsFloorsEscaped) {
    // Decodes to a b tag, a quote and {{body}}. The braces look like a template placeholder, and
    // they must reach the page as typed instead of being filled in with the article's text.
    comment({{"aid", 8000}, {"comment", "%3Cb%3E%27%7B%7Bbody%7D%7D"}}, 1);
    const std::string body = page("tag_id=8000&auth=2&uid=visitor&time=1.5");
    EXPECT_NE(body.find("新款澜岳S5在外观"), std::string::npos);
    EXPECT_NE(body.find("function ajaxCricle()"), std::string::npos);
    EXPECT_NE(body.find("function scrollHeight()"), std::string::npos);
    EXPECT_NE(body.find("&lt;b&gt;&#39;{{body}}"), std::string::npos);
    EXPECT_EQ(body.find("<b>"), std::string::npos);
    // Zero, letters, a number followed by an escaped quote and no query at all must each give the
    // notice page; 8000 with a trailing quote must not be read as 8000.
    for (const char* bad : {"tag_id=0", "tag_id=abc", "tag_id=8000%27", ""}) {
        EXPECT_NE(page(bad).find("该文章不存在或已被删除"), std::string::npos) << bad;
    }
}

}  // namespace news_articles_test
}  // namespace backend::testing
