// The stand-in's seed reads as one service: its rankings, topics, prizes,
// boards, clubs, notices, car names and malls agree with the store and the
// catalogue, every reference leads to what it names and every count is the
// size of what it counts, each kind
// of contradiction put back into a copy of the seed is found, and a board's
// posts of the day are counted from its posts.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/backend/BackendServerFixture.h"
#include "tests/backend/SeedSense.h"

namespace backend::testing {
namespace seed_sense_test {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

class SeedSenseTest : public BackendServerTest {
protected:
    // The shipped seed with one text of one file (or page template, "pages/<name>") replaced.
    static std::map<std::string, kit::Value> seedWith(const std::map<std::string, kit::Value>& shipped,
                                                      const std::string& rel, const std::string& from,
                                                      const std::string& to) {
        const bool page = rel.rfind("pages/", 0) == 0;
        auto text = kit::file::read(BackendServer::defaultFixturesDir() + (page ? "/../" : "/") + rel).value_or("");
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << rel << " has no " << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        auto files = shipped;
        files[rel] = page ? kit::Value(text) : kit::json::parse(text).value_or(kit::Value());
        return files;
    }

    kit::Value boardPage(std::int64_t board, std::int64_t pageId) {
        return callAs("visit", 0, 24, kit::Value{{"op_type", 1}, {"tag_id", board}, {"pageid", pageId}});
    }
};

TEST_F(SeedSenseTest, TheShippedSeedAgreesWithItself) {
    const auto findings = SeedSense(BackendServer::defaultFixturesDir()).findings();
    EXPECT_TRUE(findings.empty()) << joined(findings);
}

TEST_F(SeedSenseTest, EachKindOfContradictionPutBackIsFound) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* found;
    };
    const std::vector<Case> cases = {
        // A ranking's figure below zero, out of order, below what the store holds.
        {"store/community_ranks.json", "\"8帖\"", "\"-26帖\"", "place 1 (10377) reads \"-26帖\", below zero"},
        {"store/community_ranks.json", "\"6帖\"", "\"300帖\"", "place 5 (10204) reads \"300帖\", above the place before it"},
        // ... or other than what the store holds of its week, from above and below.
        {"store/community_ranks.json", "\"6帖\"", "\"250帖\"", "活跃榜 counts 250帖 for 10204, who wrote 6 this week"},
        {"store/community_ranks.json", "\"6帖\"", "\"1帖\"", "活跃榜 counts 1帖 for 10204, who wrote 6 this week"},
        {"store/community_ranks.json", "\"num\": 32", "\"num\": 8", "活跃榜 counts 8 people, but 32 wrote this week"},
        {"store/community_ranks.json", "\"uid\": \"10206\",\n          \"icon\": \"http://img.vantrel.test/avatar/10206.jpg\",\n          \"nickname\": \"小排量大梦想\",\n          \"rankingValue\": \"6帖\"",
         "\"uid\": \"10148\",\n          \"icon\": \"http://img.vantrel.test/avatar/10206.jpg\",\n          \"nickname\": \"小排量大梦想\",\n          \"rankingValue\": \"4帖\"",
         "活跃榜 leaves out 10206, who wrote 6 this week"},
        // A topic's ranked post outside the topic, by someone else, gone yet named.
        {"store/topic_ranks.json", "\"pid\": 6011", "\"pid\": 6021", "topic 7 ranks 10086 with post 6021, which is outside the topic"},
        {"store/topic_ranks.json", "\"pid\": 6041", "\"pid\": 6004", "with post 6004, which is by 改装控阿飞 (10115)"},
        {"store/topic_ranks.json", "\"pid\": 6041", "\"pid\": 6997", "with post 6997, which is gone, yet names them"},
        // A topic's count other than its posts, from above and below.
        {"store/topics.json", "\"id\": 301,", "\"id\": 301, \"postcount\": 420,", "topic 301 counts 420 posts but holds 2"},
        {"store/topics.json", "\"id\": 7,", "\"id\": 7, \"postcount\": 3,", "topic 7 counts 3 posts but holds 6"},
        // A prize given while its topic runs.
        {"store/topic_ranks.json", "\"ptpid\": 0", "\"ptpid\": 2", "topic 7 gives 10156 prize 2 before it ends (2026-12-31 23:59:59)"},
        // A board's posts of the day above the posts it holds.
        {"QA_platform/24-op1.json", "\"todayPostNum\": 6,", "\"todayPostNum\": 64,", "board 103 shows 64 posts today, but holds 6"},
        // A notice signed by someone the board does not list as moderator.
        {"store/boards.json", "\"managers\": [\n        {\n          \"uid\": \"10163\"",
         "\"managers\": [\n        {\n          \"uid\": \"10164\"", "board 101's notice 7001 is signed by 版主大熊 (10163)"},
        {"store/community_ranks.json", "\"identity\": \"副版主\"", "\"identity\": \"版主\"", "10171 is called \"版主\""},
        // Car names and series the catalogue does not hold.
        {"store/boards.json", "\"cid\": 2111", "\"cid\": 302", "board 201 points at series 302"},
        {"store/forum_posts.json", "\"car_type\": \"赤骁 C6 2026款 1.5T\"", "\"car_type\": \"巡峰 2016款 1.8T\"",
         "car_type \"巡峰 2016款 1.8T\" of 10086 is not a car of the catalogue"},
        {"store/forum_posts.json", "\"car_type\": \"赤骁 C6 2026款 1.5T\"", "\"car_type\": \"澜岳 S5 2026款\"",
         "car_type \"澜岳 S5 2026款\" of 10086 is not one of their cars"},
        {"store/community_ranks.json", "认证车主·赤骁C6", "认证车主·巡峰", "\"认证车主·巡峰\" names a car the catalogue does not hold"},
        {"store/community_ranks.json", "认证车主·阿尔泰越野", "认证车主·赤骁C6", "10090's identity \"认证车主·赤骁C6\" names a car that is not"},
        {"store/boards.json", "\"tag\": \"云岚 Q5\"", "\"tag\": \"巡峰\"", "board 201 \"巡峰\" is not the name of its series 2111"},
        {"store/car_clubs.json", "\"name\": \"北辰 X3\"", "\"name\": \"星跃\"", "club 2101 \"星跃\" is not the catalogue's series"},
        // A car board without its club, a club's board with other members.
        {"store/car_clubs.json", "\"ptid\": 201", "\"ptid\": 0", "board 201 is the car board of series 2111, but no club"},
        {"store/car_clubs.json", "\"members\": 5320", "\"members\": 5000", "club 2111 counts 5000 members, its board 201 5320"},
        // A post's car not its author's; a certified car its owner lacks.
        {"store/forum_posts.json", "\"car_type\": \"德川 D3 2026款 2.0T\"", "\"car_type\": \"星曜 7 2026款 1.5T\"",
         "car_type \"星曜 7 2026款 1.5T\" of 10212 is not one of their cars"},
        {"store/followed_cars.json", "\"10212\": [", "\"10912\": [", "of 10212 names a car, but they have none"},
        {"store/followed_cars.json", "\"cert_status\": 1", "\"cert_status\": 0",
         "10086's identity \"认证车主·赤骁C6\" names a car that is not among their certified cars"},
        // A goods the goods mall lacks, a goods with two prices.
        {"store/credit_mall.json", "\"goods\": 602", "\"goods\": 699", "page 2 shows goods 699, which the goods mall does not hold"},
        {"store/goods_mall.json", "\"name\": \"车载充气泵\"", "\"name\": \"车载吸尘器\"", "\"车载吸尘器\" costs 4200 and 3000"},
        {"QA_platform/23-op1.json", "\"id\": 31071", "\"id\": 30211", "the car 30211"},
        {"QA_platform/31-op3.json", "\"series\": \"云岚 Q5\"", "\"series\": \"巡峰\"", "series 2111 \"巡峰\" is not the catalogue's"},
        {"store/forum_posts.json", "\"cid\": 30011", "\"cid\": 30211", "mentions car 30211, not in the catalogue"},
        // A person named whom the store lacks, or has without a name or picture; a page naming nobody.
        {"store/news_feed.json", "\"20011\"", "\"20911\"", "store/news_feed.json (writers): 20911 is named, but the store has no such person"},
        {"store/user_profiles.json", "\"nickname\": \"路书编辑小满\"", "\"nickname\": \"\"", "20011 is named, but has no nickname"},
        {"store/user_profiles.json", "\"icon\": \"http://img.vantrel.test/avatar/201.jpg\"", "\"icon\": \"\"", "10501 is named, but has no icon"},
        {"store/news_groups.json", "\"uid\": \"20023\"", "\"uid\": \"20018\"", "20018 is named, but the store has no such person"},
        {"QA_platform/9.json", "\"secretary_uid\": \"10000\"", "\"secretary_uid\": \"10001\"", "QA_platform/9.json (secretary_uid): 10001 is named"},
        {"pages/news_detail.html", "avatar/{{writer}}.jpg", "avatar/20999.jpg", "pages/news_detail.html: 20999 is named, but the store has no such person"},
        {"pages/news_detail.html", "openWriter('{{writer}}')", "openWriter('{{editor}}')", "names a person through {{editor}}, which no list of people fills"},
        // A floor on no post, a quote other than its floor, a hot floor other than its floor.
        {"store/post_floors.json", "\"6401\": {", "\"6901\": {", "post 6901 has floors, but the store has no such post"},
        {"store/post_floors.json", "\"qContent\": \"油耗确实不错。\"", "\"qContent\": \"油耗一般。\"",
         "post 6001's floor 3 quotes floor 2 as \"油耗一般。\""},
        {"store/post_floors.json", "\"content\": \"请问胎压平时打多少？\"", "\"content\": \"胎压多少合适？\"",
         "post 6002's hot floor 5 is not its floor 5"},
        // A notice naming a floor not there, or not as it reads; a board or a post not the reader's.
        {"store/notice_lists.json", "\"system\": {",
         "\"repliesToMe\": {\"10086\": [{\"pid\": 6001, \"index\": 20, \"pf_uid\": \"10234\"}]}, \"system\": {",
         "repliesToMe of 10086: names floor 20 of post 6001, which the post does not have"},
        {"store/notice_lists.json", "\"system\": {",
         "\"myReplies\": {\"10086\": [{\"pid\": 6001, \"index\": 3, \"pf_uid\": \"10086\", \"pf_content\": \"顶\"}]}, \"system\": {",
         "myReplies of 10086: names floor 3 of post 6001 as \"顶\" by 10086, which reads"},
        {"store/notice_lists.json", "\"target\": 102,", "\"target\": 199,", "names board 199, which is none"},
        {"store/notice_lists.json", "\"target\": 6001,", "\"target\": 6002,", "names post 6002, which is not a post of theirs"},
        // A row naming a post the seed does not hold.
        {"store/post_collections.json", "5001,", "5901,", "10086's favourites names post 5901, which the seed does not hold"},
        {"store/recommended_posts.json", "[6001, 6003", "[6901, 6003", "recommended names post 6901, which the seed does not hold"},
        // A count other than the list it counts.
        {"store/forum_posts.json", "\"followCount\": 40", "\"followCount\": 12345", "post 6002 counts 12345 replies but holds 40 floors"},
        {"QA_platform/24-op2.json", "\"follow_count\": 3", "\"follow_count\": 12", "a page of floors counts 12 but carries 3"},
        {"vantrel_news/2-op1.json", "\"commentsCount\": 8", "\"commentsCount\": 0", "article 8000 counts 0 comments but holds 8 floors"},
        {"store/user_profiles.json", "\"followCount\": 5,", "\"followCount\": 57,", "10087 counts 57 follows but follows 5"},
        {"store/user_profiles.json", "\"fansCount\": 4,", "\"fansCount\": 40,", "10087 counts 40 fans but has 4"},
    };
    const auto shipped = SeedSense::read(BackendServer::defaultFixturesDir());
    for (const Case& c : cases) {
        // A day the running topics have not yet reached their ends.
        const auto findings = SeedSense(seedWith(shipped, c.file, c.from, c.to), "2026-12-16 12:00:00").findings();
        bool found = false;
        for (const std::string& line : findings) found = found || line.find(c.found) != std::string::npos;
        EXPECT_TRUE(found) << c.file << ": " << c.to << "\nfound:\n" << joined(findings);
    }
}

TEST_F(SeedSenseTest, ABoardsPostsOfTheDayAreCountedFromItsPosts) {
    restartOnShippedFixtures();
    const auto boards = kit::json::parse(*kit::file::read(BackendServer::defaultFixturesDir() + "/store/boards.json"));
    ASSERT_TRUE(boards);
    auto ofTheDay = [&](std::int64_t board) {
        std::int64_t count = 0;
        for (std::int64_t pageId = 1;; ++pageId) {
            const kit::Value posts = boardPage(board, pageId)["postDetail"];
            for (const kit::Value& post : posts.arr()) {
                if (post["postType"].stringValue() != "公告" && post["time_gap"].integerValue() < kDayMs) ++count;
            }
            if (posts.size() < 15) return count;
        }
    };
    std::int64_t somewhere = 0;
    for (const auto& [id, record] : (*boards)["boards"].dict_()) {
        const std::int64_t board = std::stoll(id);
        const kit::Value card = boardPage(board, 1)["postTagUserInfo"];
        EXPECT_EQ(card["todayPostNum"].integerValue(), ofTheDay(board)) << id;
        somewhere += card["todayPostNum"].integerValue();
    }
    EXPECT_GT(somewhere, 0);
    // A post written now counts at once.
    const std::int64_t before = boardPage(103, 1)["postTagUserInfo"]["todayPostNum"].integerValue();
    const kit::Value written = callAs("10086", 0, 24,
                                      kit::Value{{"op_type", 3}, {"topic", ""}, {"content", "今天的路况不错"},
                                                 {"urls", kit::Value::array()}, {"tags", kit::Value::array({103})},
                                                 {"tag_id", 0}, {"anonymous", 0}, {"voice_data", ""}, {"flag", 0},
                                                 {"cars", kit::Value::array()}});
    ASSERT_EQ(written["status"].integerValue(), 1);
    EXPECT_EQ(boardPage(103, 1)["postTagUserInfo"]["todayPostNum"].integerValue(), before + 1);
}

}  // namespace seed_sense_test
}  // namespace backend::testing
