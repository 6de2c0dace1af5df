// A walk through what the stand-in serves on its shipped data, following
// what each row names and what each count counts: every post-reply notice
// and every row of 我的回帖 names a floor of its post that is there, with its
// writer and text, on a page the post has; every post a list shows counts
// the floors its pages hold; every article a feed or group shows counts
// the comments its pages hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/backend/StandInWalk.h"

namespace backend::testing {
namespace references_walk_test {

using walk::kMe;
using walk::kNews;
using walk::kQa;

constexpr std::int64_t kFloorsPerPage = 15;

class ReferencesWalkTest : public StandInWalk {
protected:
    // A post's floors by number, from every page, and its reply count.
    struct Floors {
        std::map<std::int64_t, kit::Value> byIndex;
        std::int64_t count = -1;
    };
    Floors floorsOf(std::int64_t pid) {
        Floors floors;
        for (std::int64_t page = 1; page < 50; ++page) {
            const kit::Value reply = ask(kQa, 24, {{"op_type", 2}, {"pid", pid}, {"pageid", page}, {"flag", 0}});
            if (page == 1 && reply.has("follow_count")) floors.count = reply["follow_count"].integerValue();
            const kit::Value& rows = reply["postFollowDetails"];
            for (const kit::Value& f : rows.arr()) floors.byIndex[f["index"].integerValue()] = f;
            if (rows.size() < std::size_t(kFloorsPerPage)) break;
        }
        return floors;
    }
    std::vector<kit::Value> noticeRows(std::int64_t op, const std::string& uid) {
        return pages(
            [&](std::int64_t n) {
                return ask(kQa, 24, {{"op_type", op}, {"pageid", n}, {"pid", 0}, {"flag", 0}}, uid);
            },
            "postFollowTipDetail");
    }
    kit::Value feedPage(std::int64_t tag, std::int64_t n) {
        return ask(kNews, 1, {{"op_type", 1}, {"tag_id", tag}, {"page_id", n}})["clist"];
    }
    // The comments an article's pages (20 a page) hold.
    std::size_t commentsOf(std::int64_t aid) {
        std::size_t held = 0;
        for (std::int64_t n = 1; n < 50; ++n) {
            const std::size_t rows = ask(kNews, 2, {{"op_type", 2}, {"aid", aid}, {"page_id", n}})["comments"].size();
            held += rows;
            if (rows < 20) break;
        }
        return held;
    }
};

TEST_F(ReferencesWalkTest, EveryNoticeAndReplyRowNamesAFloorThatIsThereOnAPageThePostHas) {
    struct List {
        std::int64_t op;
        const char* name;
    };
    std::map<std::int64_t, Floors> posts;
    for (const List& list : {List{9, "社区通知"}, List{8, "我的回帖"}}) {
        const std::vector<kit::Value> rows = noticeRows(list.op, kMe);
        // More than a page of each, so the demo's lists page.
        EXPECT_GT(rows.size(), 20U) << list.name;
        for (const kit::Value& row : rows) {
            const std::int64_t pid = row["pid"].integerValue();
            const std::int64_t index = row["index"].integerValue();
            const std::string where =
                std::string(list.name) + ": floor " + std::to_string(index) + " of post " + std::to_string(pid);
            if (!posts.count(pid)) posts[pid] = floorsOf(pid);
            const Floors& floors = posts[pid];
            const auto floor = floors.byIndex.find(index);
            ASSERT_NE(floor, floors.byIndex.end()) << where;
            EXPECT_EQ(row["pf_uid"].stringValue(), floor->second["uid"].stringValue()) << where;
            EXPECT_EQ(row["pf_nickname"].stringValue(), floor->second["nickname"].stringValue()) << where;
            EXPECT_EQ(row["pf_content"].stringValue(), floor->second["content"].stringValue()) << where;
            EXPECT_FALSE(row["p_nickname"].stringValue().empty()) << where;
            // The page the floor's number opens is one of the post's pages.
            EXPECT_LE((index - 1) / kFloorsPerPage + 1, std::max<std::int64_t>(1, (floors.count + 14) / kFloorsPerPage))
                << where;
            if (list.op == 8) EXPECT_EQ(row["pf_uid"].stringValue(), kMe) << where;
            if (list.op == 9) EXPECT_NE(row["pf_uid"].stringValue(), kMe) << where;
        }
    }
}

TEST_F(ReferencesWalkTest, EveryPostAListShowsCountsTheFloorsItsPagesHold) {
    std::map<std::int64_t, std::int64_t> listed;
    std::map<std::int64_t, std::string> where;
    auto heard = [&](const std::vector<kit::Value>& posts, const std::string& list) {
        for (const kit::Value& post : posts) {
            listed[post["id"].integerValue()] = post["followCount"].integerValue();
            where[post["id"].integerValue()] = list;
        }
    };
    heard(pages(
              [&](std::int64_t n) {
                  return ask(kQa, 24, {{"op_type", 1}, {"tag_id", 0}, {"pageid", n}});
              },
              "postDetail"),
          "every post");
    for (std::int64_t board : {101, 102, 103, 104, 105}) {
        heard(ask(kQa, 24, {{"op_type", 1}, {"tag_id", board}, {"pageid", 1}})["postDetail"].arr(), "board page");
    }
    heard(pages(
              [&](std::int64_t n) {
                  return ask(kQa, 24, {{"op_type", 21}, {"pageid", n}});
              },
              "postRecommendDetail"),
          "recommended");
    ASSERT_GT(listed.size(), 100U);
    std::int64_t replied = 0;
    for (const auto& [pid, count] : listed) {
        const Floors floors = floorsOf(pid);
        // A post that is gone opens nothing to count.
        if (floors.count < 0) continue;
        EXPECT_EQ(count, floors.count) << "post " << pid << " in " << where[pid];
        EXPECT_EQ(std::int64_t(floors.byIndex.size()), floors.count) << "post " << pid;
        replied += count > 0 ? 1 : 0;
    }
    EXPECT_GT(replied, 20);
}

TEST_F(ReferencesWalkTest, EveryArticleAFeedOrGroupShowsCountsTheCommentsItsPagesHold) {
    std::map<std::int64_t, std::int64_t> listed;
    for (const kit::Value& item : pages([&](std::int64_t n) { return feedPage(39, n); }, "newsList")) {
        listed[item["id"].integerValue()] = item["commentsCount"].integerValue();
    }
    // The group whose first article is 21000.
    const kit::Value group = ask(kNews, 1, {{"op_type", 3}, {"collection_id", 9010}, {"page_id", 1}});
    for (const kit::Value& item : group["clist"]["newsList"].arr()) {
        listed[item["id"].integerValue()] = item["commentsCount"].integerValue();
    }
    ASSERT_TRUE(listed.count(21000));
    for (const auto& [aid, count] : listed) {
        const std::size_t held = commentsOf(aid);
        EXPECT_EQ(count, std::int64_t(held)) << "article " << aid;
        const kit::Value detail = ask(kNews, 2, {{"op_type", 1}, {"aid", aid}})["article"];
        if (detail.isDict()) EXPECT_EQ(detail["commentsCount"].integerValue(), std::int64_t(held)) << "article " << aid;
    }
}

}  // namespace references_walk_test
}  // namespace backend::testing
