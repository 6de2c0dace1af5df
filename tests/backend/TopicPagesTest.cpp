// The stand-in's topics: the list in pages of 15 without prizes, and one
// topic's detail with its prizes inside it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace topic_pages_test {

class TopicPagesTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    kit::Value call(kit::Value data) {
        data["phead"] = header();
        auto answer = exchange(signedRequest(0, 24, data));
        EXPECT_EQ(answer->status, 200);
        return reply(*answer);
    }
};

TEST_F(TopicPagesTest, TheListPagesFifteenAtATimeWithoutPrizes) {
    struct Case {
        kit::Value pageid;
        std::size_t count;
    };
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
    ASSERT_EQ(topic["postThemePrizes"].arr().size(), 5U);
    EXPECT_EQ(topic["postThemePrizes"].arr()[0]["prize"].stringValue(), "行车记录仪");
    EXPECT_FALSE(detail.has("postThemePrizes"));
    const kit::Value missing = call(kit::Value{{"op_type", 18}, {"theme_id", 999999}});
    EXPECT_EQ(missing["result"]["status"].integerValue(), 0);
    EXPECT_FALSE(missing.has("postThemeDetail"));
}

}  // namespace topic_pages_test
}  // namespace backend::testing
