// The stand-in's topics: the list in pages of 15 without prizes, and one
// topic's detail with its prizes inside it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace topic_pages_test {

// Restarts the server on the shipped fixtures before each test, so the ids, titles and counts
// expected below are those of that data. Requests go through call(), which adds the header, signs
// the request as function 24 and hands back the parsed reply; op_type then picks the action. Two
// tests read the topic list and one topic's detail, and the last writes posts and reads the topic
// back to see whether they joined it.
class TopicPagesTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    kit::Value call(kit::Value data, const std::string& uid = "") {
        // The header goes in before the uid, since assigning phead afterwards would wipe the uid
        // out.
        data["phead"] = header();
        if (!uid.empty()) data["phead"]["uid"] = uid;
        auto answer = exchange(signedRequest(0, 24, data));
        // EXPECT rather than ASSERT, because an ASSERT cannot leave a function that returns a
        // value.
        EXPECT_EQ(answer->status, 200);
        return reply(*answer);
    }
};

TEST_F(TopicPagesTest, TheListPagesFifteenAtATimeWithoutPrizes) {
    struct Case {
        kit::Value pageid;
        std::size_t count;
    };
    // The fixtures hold 20 topics, so page 1 has 15, page 2 has 5 and page 3 is empty yet still
    // answers status 1. A page number sent as text counts too, an empty Value gets a full page as
    // page 1 does, and INT64_MAX must give an empty page although multiplying it by 15 would
    // overflow.
    for (const Case& c : std::vector<Case>{{kit::Value(1), 15}, {kit::Value("2"), 5}, {kit::Value(3), 0},
                                           {kit::Value(INT64_MAX), 0}, {kit::Value(), 15}}) {
        const kit::Value page = call(kit::Value{{"op_type", 17}, {"pageid", c.pageid}});
        EXPECT_EQ(page["result"]["status"].integerValue(), 1);
        EXPECT_EQ(page["postTheme"].arr().size(), c.count) << c.pageid.stringValue();
        for (const kit::Value& topic : page["postTheme"].arr()) EXPECT_FALSE(topic.has("postThemePrizes"));
    }
}

TEST_F(TopicPagesTest, TheDetailCarriesItsPrizesInsideIt) {
    const kit::Value detail = call(kit::Value{{"op_type", 18}, {"theme_id", 301}});
    const kit::Value& topic = detail["postThemeDetail"];
    EXPECT_EQ(topic["theme"].stringValue(), "我的第一次自驾游");
    // Stops here on a wrong size, so the index below cannot run past the array.
    ASSERT_EQ(topic["postThemePrizes"].arr().size(), 5U);
    EXPECT_EQ(topic["postThemePrizes"].arr()[0]["prize"].stringValue(), "行车记录仪");
    EXPECT_FALSE(detail.has("postThemePrizes"));
    const kit::Value missing = call(kit::Value{{"op_type", 18}, {"theme_id", 999999}});
    EXPECT_EQ(missing["result"]["status"].integerValue(), 0);
    EXPECT_FALSE(missing.has("postThemeDetail"));
}

TEST_F(TopicPagesTest, APostJoinsTheTopicItsTextOpensWith) {
    struct Case {
        std::string content;
        std::int64_t topic;
    };
    // Topic 7 is joined when the text begins with its title between two # signs. An unknown title,
    // a title further in, a doubled # and a missing closing # each leave the post with topic 0.
    for (const Case& c : std::vector<Case>{{"#自驾318#川藏线第三天，海拔四千米的日出。", 7},
                                           {"#不存在的话题#随手一拍，留个纪念。", 0},
                                           {"说说#自驾318#路上的补给点吧。", 0},
                                           {"##自驾318#", 0},
                                           {"#自驾318", 0}}) {
        SCOPED_TRACE(c.content);
        // Asks the server anew at each call, so it can be read before and after the post.
        auto count = [&] {
            return call(kit::Value{{"op_type", 18}, {"theme_id", 7}})["postThemeDetail"]["postcount"].integerValue();
        };
        const std::int64_t before = count();
        const kit::Value sent = call(kit::Value{{"op_type", 3}, {"topic", ""}, {"content", c.content},
                                                {"urls", kit::Value::array()}, {"tags", kit::Value::array()},
                                                {"tag_id", 0}, {"anonymous", 0}, {"voice_data", ""}, {"flag", 0},
                                                {"cars", kit::Value::array()}},
                                     "10086");
        ASSERT_EQ(sent["status"].integerValue(), 1);
        const kit::Value latest = call(kit::Value{{"op_type", 1}, {"pageid", 1}, {"tag_id", 0}})["postDetail"].at(0);
        // The newest post comes first in the list; the matching pid shows that the topic checked
        // next belongs to the post just sent.
        EXPECT_EQ(latest["pid"], sent["pid"]);
        EXPECT_EQ(latest["postThemeId"].integerValue(), c.topic);
        // Measured against the count before, since the posts of earlier cases stay on the server:
        // the first case adds 1, the others add 0.
        EXPECT_EQ(count(), before + (c.topic == 7 ? 1 : 0));
    }
}

}  // namespace topic_pages_test
}  // namespace backend::testing
