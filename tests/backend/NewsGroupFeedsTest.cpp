// The stand-in's news group feeds and the image-news articles they name:
// pages of 15 with banners on the first, every kind of gallery, and the
// article detail of their items.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace news_group_feeds_test {

// Reads a group's feed page by page and then asks for the articles its items name. news() sends
// the signed request, and group() is its feed form with a collection id and a page number. The
// first test counts rows and banners and gathers the kinds of item; the second follows ids from
// the feed, and some fixed gallery ids, into the article detail. SetUp restarts on the shipped
// fixtures, which the exact counts rely on.
constexpr int kNewsIndex = 3;

class NewsGroupFeedsTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
    kit::Value news(std::int64_t funid, kit::Value data) {
        data["phead"] = header();
        return reply(*exchange(signedRequest(kNewsIndex, funid, data)));
    }
    kit::Value group(std::int64_t id, std::int64_t page) {
        return news(1, {{"op_type", 3}, {"collection_id", id}, {"page_id", page}});
    }
};

TEST_F(NewsGroupFeedsTest, AGroupPagesFifteenAtATimeWithBannersFirst) {
    const kit::Value first = group(9003, 1);
    EXPECT_EQ(first["result"]["status"].intValue(), 1);
    EXPECT_EQ(first["clist"]["newsList"].size(), 15u);
    ASSERT_EQ(first["clist"]["banners"].size(), 3u);
    EXPECT_EQ(first["clist"]["banners"].at(1)["status"].intValue(), 5);  // a live replay
    const kit::Value second = group(9003, 2);
    // The group holds 21 items: 15 on the first page, 6 on the second and none on the third. A
    // page past the end is an empty list and not an error.
    EXPECT_EQ(second["clist"]["newsList"].size(), 6u);
    EXPECT_TRUE(second["clist"]["banners"].empty());
    EXPECT_TRUE(group(9003, 3)["clist"]["newsList"].empty());
    EXPECT_TRUE(group(12, 1)["clist"]["newsList"].empty());

    std::set<std::int64_t> kinds;
    std::set<std::size_t> photoCounts;
    for (const kit::Value& item : first["clist"]["newsList"].arr()) {
        kinds.insert(item["type"].integerValue());
        // Only some items carry sections, so the key is tested before it is counted. The set keeps
        // each size once, and a 1 in it means that at least one gallery has a single photo.
        if (item.has("sections")) photoCounts.insert(item["sections"].size());
    }
    EXPECT_EQ(kinds, (std::set<std::int64_t>{1, 2, 4}));
    EXPECT_TRUE(photoCounts.count(1));
}

TEST_F(NewsGroupFeedsTest, TheirItemsAndGalleriesHaveADetail) {
    // The id is taken from the feed and not written down, so this proves that what the feed lists
    // can also be opened, under the same title.
    const kit::Value item = group(9003, 1)["clist"]["newsList"].at(0);
    const kit::Value fromGroup = news(2, {{"op_type", 1}, {"aid", item["id"]}, {"page_id", 0}});
    EXPECT_EQ(fromGroup["article"]["title"], item["title"]);
    struct Case {
        std::int64_t id;
        bool sections;
    };
    for (const Case& c : {Case{8100, true}, Case{8200, true}, Case{8201, true}, Case{8202, true}, Case{8203, false}}) {
        const kit::Value article = news(2, {{"op_type", 1}, {"aid", c.id}, {"page_id", 0}})["article"];
        ASSERT_TRUE(article.isDict()) << c.id;
        // 8203 is the article without sections: its key must be absent, not merely empty, and the
        // size checks are skipped for it.
        EXPECT_EQ(article.has("sections"), c.sections) << c.id;
        if (!c.sections) continue;
        EXPECT_GE(article["sections"].size(), 1u) << c.id;
        EXPECT_LE(article["sections"].size(), 9u) << c.id;
    }
}

}  // namespace news_group_feeds_test
}  // namespace backend::testing
