// Publishing on the stand-in: the post comes first with what it carries, a
// board id makes it the board's notice, a clip is served as AMR, and what
// the service cannot take is refused with a message.

#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Digest.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace new_posts_test {

// Sends signed requests to a running server and reads the effect back through the same interface.
// post() lays a test's fields over a complete default post and returns the service's answer, and
// page() fetches a board's first page to show whether the post was kept. picture() and clip()
// supply the attachments: an address the service accepts, which rests on the record SetUp puts in
// the store, and a base64 voice clip. A second fixture further down derives from this one and
// sends replies through post().
class NewPostsTest : public BackendServerTest {
protected:
    // The base class has already started a server; this replaces it with one on the default
    // fixtures. A failed start ends SetUp at the assertion, and gtest then skips the test body, so
    // no test runs against a server that is not there.
    void SetUp() override {
        BackendServerTest::SetUp();
        kit::HttpClient::cancelAll();
        server_->stop();
        server_ = std::make_unique<BackendServer>(settings_, BackendServer::defaultFixturesDir());
        ASSERT_TRUE(server_->start());
        // The record holds a hash and no bytes. That is enough for a post to name the picture, and
        // no test here fetches it.
        server_->withStore([](Store& store) {
            store.at("storage_objects", [] { return kit::Value::dict(); })["post/abc"] = kit::Value{{"hash", "abc"}};
        });
    }
    // The address is put together at each call from server_, so it names the server that SetUp put
    // in place and not the one it stopped.
    std::string picture() const { return "http://" + server_->hostAndPort() + "/storage/files/post/abc"; }
    // The clip is the 6-byte AMR header and then 32 bytes a frame, a 0x3C byte and 31 zero bytes.
    // At AMR's 20 ms a frame, clip(150) lasts 3 seconds and holds 6 + 150 * 32 = 4806 bytes before
    // base64.
    static std::string clip(int frames) {
        std::string amr = "#!AMR\n";
        for (int i = 0; i < frames; ++i) amr += std::string(1, char(0x3C)) + std::string(31, '\0');
        return kit::digest::base64Encode(amr);
    }
    // The defaults make a post that is taken as it stands, so a case names only the field it is
    // about. Passing an empty value sends the defaults alone.
    kit::Value post(kit::Value fields, const std::string& uid = "10086") {
        kit::Value data{{"phead", header()}, {"op_type", 3},       {"topic", ""},      {"content", "周末去千岛湖"},
                        {"urls", kit::Value::array()},           {"tags", kit::Value::array()}, {"tag_id", 0},
                        {"anonymous", 0},                        {"voice_data", ""}, {"flag", 0},
                        {"cars", kit::Value::array()}};
        data["phead"]["uid"] = uid;
        // The fields are merged last and replace defaults of the same name, op_type among them;
        // replyTo() relies on this to turn a post into a reply.
        for (const auto& [k, v] : fields.dict_()) data[k] = v;
        return reply(*exchange(signedRequest(0, 24, data)));
    }
    // Asks for page 1 only, as a visitor or whoever header() names, and returns the rows without
    // the rest of the answer. Board 0 is the page that the tests read when they post without a
    // board.
    kit::Value page(std::int64_t board) {
        kit::Value data{{"phead", header()}, {"op_type", 1}, {"pageid", 1}, {"pid", 0}, {"tag_id", board}};
        return reply(*exchange(signedRequest(0, 24, data)))["postDetail"];
    }
};

TEST_F(NewPostsTest, APostComesFirstWithWhatItCarries) {
    kit::Value urls = kit::Value::array();
    urls.push(picture());
    kit::Value tags = kit::Value::array();
    tags.push(102);
    kit::Value cars = kit::Value::array();
    cars.push("1#201#0#5");
    // The text goes out percent-encoded and is expected back decoded, with its space and its @
    // intact.
    const kit::Value answer = post(kit::Value{{"content", kit::text::urlEncode("@巡峰 加油")},
                                              {"urls", urls},
                                              {"tags", tags},
                                              {"cars", cars},
                                              {"voice_data", clip(150)},
                                              {"flag", 3}});
    EXPECT_EQ(answer["status"].integerValue(), 1);
    EXPECT_TRUE(answer["awards"].has("achievementTitle"));
    const kit::Value first = page(0).at(0);
    EXPECT_EQ(first["pid"], answer["pid"]);
    EXPECT_EQ(first["content"].stringValue(), "@巡峰 加油");
    EXPECT_EQ(first["nickname"].stringValue(), "老司机阿杰");
    EXPECT_EQ(first["postImages"].at(0)["image"].stringValue(), picture());
    EXPECT_EQ(first["postRefTags"].at(0)["postTagName"].stringValue(), "用车养车");
    // The car was sent as "1#201#0#5", and its second field comes back as the id.
    EXPECT_EQ(first["postRefCars"].at(0)["cid"].integerValue(), 201);
    // 150 frames of 20 ms are 3 seconds, the same figure as the flag sent with the clip.
    EXPECT_EQ(first["vlength"].integerValue(), 3);
    // The post answers with an address for the clip, not with its data, so the clip is fetched as
    // a client would fetch it. The body must be the raw AMR bytes, no longer base64: 6 + 4800.
    kit::HttpRequest get;
    get.method = kit::HttpRequest::Method::Get;
    get.url = first["voice"].stringValue();
    auto served = exchange(get);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body.substr(0, 6), "#!AMR\n");
    EXPECT_EQ(served->body.size(), 6u + 150 * 32);
    // A second post earns no achievement.
    EXPECT_FALSE(post(kit::Value())["awards"].has("achievementTitle"));
}

TEST_F(NewPostsTest, ANoticeBecomesItsBoardsNotice) {
    const kit::Value answer = post(kit::Value{{"topic", kit::text::urlEncode("本周活动")}, {"tag_id", 103}});
    EXPECT_EQ(answer["awards"]["assets"].integerValue(), 0);
    EXPECT_EQ(page(103).at(0)["topic"].stringValue(), "本周活动");
    // The notice leads its own board's page but does not come first on page 0, where an ordinary
    // post would.
    EXPECT_NE(page(0).at(0)["pid"], answer["pid"]);
}

TEST_F(NewPostsTest, WhatTheServiceCannotTakeIsRefused) {
    // Nine pictures are one over the limit of eight. Each of them is a valid address, so the
    // number alone is the reason for the refusal.
    kit::Value nine = kit::Value::array();
    for (int i = 0; i < 9; ++i) nine.push(picture());
    kit::Value foreign = kit::Value::array();
    foreign.push("http://img.example.test/x.jpg");
    struct Case {
        kit::Value fields;
        std::string uid;
        std::string message;
    };
    // Control characters are looked for after decoding, as code points: %1B is found as U+001B,
    // and the two bytes %C2%9B as the one character U+009B. In a title even a line feed is
    // refused. The clip cut to 40 base64 characters decodes to 30 bytes, the 6 of the header and
    // 24 of a frame that needs 32.
    const Case cases[] = {
        {kit::Value{{"topic", std::string(51, 'a')}}, "10086", "标题不能超过50字"},
        {kit::Value{{"topic", "\x1b[2J周末"}}, "10086", "标题含有不支持的字符（U+001B）"},
        {kit::Value{{"topic", "周末\n自驾"}}, "10086", "标题含有不支持的字符（U+000A）"},
        {kit::Value{{"topic", "周末\u0085自驾"}}, "10086", "标题含有不支持的字符（U+0085）"},
        {kit::Value{{"content", std::string("周末", 6) + '\0' + "千岛湖"}}, "10086", "内容含有不支持的字符（U+0000）"},
        {kit::Value{{"content", "%E5%91%A8%1B%5D0%3Bx%07"}}, "10086", "内容含有不支持的字符（U+001B）"},
        {kit::Value{{"content", "%C2%9B31m%E5%91%A8"}}, "10086", "内容含有不支持的字符（U+009B）"},
        {kit::Value{{"content", std::string(553, 'a')}}, "10086", "内容不能超过500字"},
        {kit::Value{{"urls", nine}}, "10086", "最多只能上传8张图片"},
        {kit::Value{{"urls", foreign}}, "10086", "图片地址无效"},
        {kit::Value{{"voice_data", kit::digest::base64Encode("RIFF....WAVE")}}, "10086", "语音格式错误"},
        {kit::Value{{"voice_data", clip(2).substr(0, 40)}}, "10086", "语音格式错误"},
        {kit::Value(), "visit", "请先登录"},
    };
    for (const Case& c : cases) {
        const kit::Value answer = post(c.fields, c.uid);
        EXPECT_EQ(answer["status"].integerValue(), 0) << c.message;
        EXPECT_EQ(answer["message"].stringValue(), c.message);
    }
    // Cases that leave the content alone carry the default text, so that text at the top of the
    // page would mean one of them was kept despite its refusal.
    EXPECT_NE(page(0).at(0)["content"].stringValue(), "周末去千岛湖");
}

// A post needs something in it: a text, a picture or a clip, as the client
// asks.  A text sent as another kind is no text, and its title the same.
TEST_F(NewPostsTest, APostWithNothingInItIsRefusedAndOneWithAPictureOrAClipIsTaken) {
    kit::Value urls = kit::Value::array();
    urls.push(picture());
    struct Case {
        kit::Value fields;
        std::string message;  // empty: taken
    };
    // The kind of a field is checked apart from its emptiness: an array, a null or a number gets
    // the format message, while "" and text that decodes to spaces and line breaks get the empty
    // one. A blank text passes once a picture or a clip comes with it.
    const Case cases[] = {
        {kit::Value{{"content", ""}}, "内容不能为空"},
        {kit::Value{{"content", "%20%0A%0D%0A"}}, "内容不能为空"},
        {kit::Value{{"content", kit::Value::array()}}, "内容格式错误"},
        {kit::Value{{"content", kit::Value::dict()}}, "内容格式错误"},
        {kit::Value{{"content", kit::Value()}}, "内容格式错误"},
        {kit::Value{{"content", 15}}, "内容格式错误"},
        {kit::Value{{"topic", kit::Value::array()}}, "标题格式错误"},
        {kit::Value{{"topic", 0}}, "标题格式错误"},
        {kit::Value{{"content", ""}, {"urls", urls}}, ""},
        {kit::Value{{"content", " "}, {"voice_data", clip(3)}, {"flag", 1}}, ""},
        {kit::Value{{"topic", ""}, {"content", "周末去千岛湖自驾，有一起的吗"}}, ""},
    };
    for (const Case& c : cases) {
        // Several cases share a message, so the fields themselves are put in the trace to tell
        // them apart.
        SCOPED_TRACE(kit::json::write(c.fields).value_or(""));
        // Read afresh before each post, because a case that was taken earlier has changed which
        // post is first.
        const kit::Value first = page(0).at(0);
        const kit::Value answer = post(c.fields);
        EXPECT_EQ(answer["status"].integerValue(), c.message.empty() ? 1 : 0);
        EXPECT_EQ(answer["message"].stringValue(), c.message.empty() ? "发帖成功" : c.message);
        // Only a post taken comes first.
        EXPECT_EQ(page(0).at(0)["pid"] == first["pid"], !c.message.empty());
    }
}

}  // namespace new_posts_test
}  // namespace backend::testing

namespace backend::testing {
namespace new_posts_test {

// Replies (op_type 4) go through the same door as posts.
class PostRepliesTest : public NewPostsTest {
protected:
    // The index names the floor being answered. Without fields the reply still carries the default
    // text of post(), so it is not an empty reply.
    kit::Value replyTo(std::int64_t pid, std::int64_t index, kit::Value fields) {
        fields["op_type"] = 4;
        fields["pid"] = pid;
        fields["index"] = index;
        return post(std::move(fields));
    }
    // Returns the whole answer, since callers want the count as well as the rows.
    kit::Value floors(std::int64_t pid, std::int64_t pageid) {
        kit::Value data{{"phead", header()}, {"op_type", 2}, {"pageid", pageid}, {"pid", pid}};
        return reply(*exchange(signedRequest(0, 24, data)));
    }
};

TEST_F(PostRepliesTest, AReplyIsThePostsNextFloorQuotingTheFloorAnswered) {
    kit::Value urls = kit::Value::array();
    urls.push(picture());
    const kit::Value first = replyTo(6005, 4, kit::Value{{"content", kit::text::urlEncode("我也去过")},
                                                          {"urls", urls},
                                                          {"voice_data", clip(50)},
                                                          {"flag", 1},
                                                          {"anonymous", 1}});
    ASSERT_EQ(first["status"].intValue(), 1) << first["message"].stringValue();
    // The shipped post has 6 replies, so this one makes 7. The floor number checked below is 8:
    // count and floor number are not the same figure, and one must not be taken for the other.
    EXPECT_EQ(first["follow_count"].integerValue(), 7);
    EXPECT_TRUE(first["awards"].has("achievementTitle"));
    const kit::Value page = floors(6005, 1);
    const kit::Value& rows = page["postFollowDetails"];
    // Floors run oldest first, so the new one is the last row; the posts on page() run the other
    // way.
    const kit::Value& last = rows.get(rows.size() - 1);
    EXPECT_EQ(last["index"].integerValue(), 8);
    EXPECT_EQ(last["content"].stringValue(), "我也去过");
    EXPECT_EQ(last["qIndex"].integerValue(), 4);
    EXPECT_EQ(last["qNickname"].stringValue(), "川西小赵");
    // Sent with anonymous 1, the reply shows the stock name in place of the account's own.
    EXPECT_EQ(last["nickname"].stringValue(), "匿名车友");
    EXPECT_EQ(last["postFollowImages"].size(), 1U);
    EXPECT_EQ(last["vlength"].integerValue(), 1);
    // A second reply earns nothing, a third coins again.
    EXPECT_EQ(replyTo(6005, 0, kit::Value{})["awards"]["assets"].integerValue(), 0);
    EXPECT_EQ(replyTo(6005, 0, kit::Value{})["awards"]["assets"].integerValue(), 2);
}

TEST_F(PostRepliesTest, WhatCannotBeTakenIsRefusedWithAMessage) {
    kit::Value foreign = kit::Value::array();
    // The path ends in the same key as the stored picture, but the host is not this server's, and
    // that alone gets it refused.
    foreign.push("http://elsewhere.example/post/abc");
    struct Case {
        kit::Value fields;
        const char* message;
    };
    for (const Case& c : {Case{kit::Value{{"content", std::string(501, 'x')}}, "内容不能超过500字"},
                          Case{kit::Value{{"urls", foreign}}, "图片地址无效"},
                          Case{kit::Value{{"content", "%00"}}, "内容含有不支持的字符（U+0000）"},
                          Case{kit::Value{{"voice_data", kit::digest::base64Encode("not a clip")}}, "语音格式错误"}}) {
        const kit::Value answer = replyTo(6005, 0, c.fields);
        EXPECT_EQ(answer["status"].intValue(), 0);
        EXPECT_EQ(answer["message"].stringValue(), c.message);
    }
    EXPECT_EQ(replyTo(99999, 0, kit::Value{})["message"].stringValue(), "帖子不存在");
    // The count still stands at the 6 of the fixtures, so none of the refused replies was added.
    EXPECT_EQ(floors(6005, 1)["follow_count"].integerValue(), 6);
}

}  // namespace new_posts_test
}  // namespace backend::testing
