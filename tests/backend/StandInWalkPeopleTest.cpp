// The walk through what the stand-in serves on its shipped data, for what
// people own: every person a list names has their own honours (level and
// achievements), the user tab's car row is the 我的爱车 list, a reply
// notice's article is the record the article page shows, an article's
// gallery link names the gallery it opens, and the coin page lists the
// coins the user earned.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/Wallet.h"
#include "kit/foundation/Json.h"
#include "tests/backend/BackendServerFixture.h"
#include "tests/backend/StandInWalk.h"

namespace backend::testing {
namespace stand_in_walk_people_test {

using walk::kCarData;
using walk::kGrowth;
using walk::kMe;
using walk::kNews;
using walk::kQa;

// A value as JSON text, so a failure shows what differs.
std::string text(const kit::Value& v) { return kit::json::write(v).value_or(""); }

// Each test starts on a server restarted with the shipped fixtures, since the tests change the
// store by claiming prizes, adding a car, liking and checking in. The helpers fetch the same facts
// through different requests, so that the tests can set the answers side by side.
class StandInWalkPeopleTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }

    // Walks lists and objects at any depth and takes an object for a person when it has both uid
    // and nickname, so the shape of a reply need not be known. Anonymous entries and uid 0 are
    // left out, but their members are still searched: an anonymous question with a named answer
    // inside yields the answerer. The set drops repeats.
    static void collectUids(const kit::Value& v, std::set<std::string>& uids) {
        if (v.isArray()) {
            for (const kit::Value& e : v.arr()) collectUids(e, uids);
            return;
        }
        if (!v.isDict()) return;
        if (v["anonymous"].intValue() != 1 && v.has("uid") && v.has("nickname") && v["uid"].stringValue() != "0") {
            uids.insert(v["uid"].stringValue());
        }
        for (const auto& [key, e] : v.dict_()) collectUids(e, uids);
    }

    // The people the rankings, the forum, the questions, the live rooms and
    // the reply notices name.
    std::set<std::string> listedPeople() {
        std::set<std::string> uids;
        // The list of rankings is needed first, as the actionType of an entry is the op_type that
        // asks for that ranking. It is held in a variable because the loop walks it after the
        // reply it came from is gone.
        const kit::Value rankings = callAs(kMe, kGrowth, 14, {{"op_type", 1}})["all_rankings"];
        for (const kit::Value& r : rankings.arr()) {
            collectUids(callAs(kMe, kGrowth, 14, {{"op_type", r["actionType"]}}), uids);
        }
        collectUids(callAs(kMe, kQa, 24, {{"op_type", 1}, {"tag_id", 0}, {"pageid", 1}}), uids);
        collectUids(callAs(kMe, kQa, 13, {{"op_type", 1}, {"pageid", 1}}), uids);
        collectUids(callAs(kMe, kQa, 27, {{"op_type", 1}, {"pageid", 1}}), uids);
        collectUids(callAs(kMe, kNews, 4, {{"ctype", 3}, {"pageid", 1}}), uids);
        return uids;
    }

    // Asks with op_type 2, the request for looking at a person; the tests use op_type 1 where
    // people look at themselves. asker is the account that makes the call, uid the person it is
    // about.
    kit::Value honourOf(const std::string& uid, const std::string& asker = kMe) {
        return callAs(asker, kGrowth, 2, {{"op_type", 2}, {"oppos_uid", uid}});
    }

    // Ranks reached, by action type, as the honour reply shows them.
    static std::map<std::int64_t, std::int64_t> reachedIn(const kit::Value& honour) {
        // The rank is the sum of the statuses of an achievement's ranks: 1, 1, 0, 0 gives 2, and
        // titleStatus must then be 1. An achievement with nothing reached stays in the map as 0,
        // which matters because maps are compared by their keys as well as their values.
        std::map<std::int64_t, std::int64_t> reached;
        for (const kit::Value& a : honour["rank_ref_infos"]["achievements"].arr()) {
            std::int64_t n = 0;
            for (const kit::Value& r : a["titleDetails"]["ranksStatus"].arr()) n += r["status"].integerValue();
            reached[a["titleDetails"]["achievementType"].integerValue()] = n;
            EXPECT_EQ(a["titleStatus"].integerValue(), n > 0 ? 1 : 0) << a["title"].stringValue();
        }
        return reached;
    }

    // As the user's own achievement list says.
    std::map<std::int64_t, std::int64_t> reachedByTheirList(const std::string& uid) {
        std::map<std::int64_t, std::int64_t> reached;
        // This list gives the rank directly as curRank, under the same action types, so the result
        // can be compared with that of reachedIn().
        const kit::Value titles = callAs(uid, kGrowth, 8, {{"op_type", 3}})["titlesManage"];
        for (const kit::Value& t : titles.arr()) {
            reached[t["actionType"].integerValue()] = t["curRank"].integerValue();
        }
        return reached;
    }

    std::vector<kit::Value> notices() {
        std::vector<kit::Value> all;
        // Reads pages from 1 until one is missing or empty. The bound of 19 pages ends the loop
        // even if the service keeps sending entries.
        for (std::int64_t page = 1; page < 20; ++page) {
            const kit::Value list = callAs(kMe, kNews, 4, {{"ctype", 3}, {"pageid", page}})["comments"];
            if (!list.isArray() || list.empty()) break;
            for (const kit::Value& n : list.arr()) all.push_back(n);
        }
        return all;
    }

    kit::Value article(const kit::Value& aid) {
        return callAs(kMe, kNews, 2, {{"op_type", 1}, {"aid", aid}})["article"];
    }

    // Gives the body for status 200 and an empty string for any other status, so callers test for
    // an empty string to find a page that is not served.
    std::string page(const std::string& path) {
        kit::HttpRequest get;
        get.method = kit::HttpRequest::Method::Get;
        get.url = "http://" + server_->hostAndPort() + path;
        const auto answer = exchange(get);
        return answer->status == 200 ? answer->body : std::string();
    }
};

TEST_F(StandInWalkPeopleTest, EveryListedPersonsHonoursAreTheirOwnAndANobodyIsRefused) {
    const std::set<std::string> people = listedPeople();
    ASSERT_GE(people.size(), 20u);
    kit::Value growth;
    server_->withStore([&](Store& store) { growth = store.at("growth"); });
    std::set<std::string> distinct;
    for (const std::string& uid : people) {
        SCOPED_TRACE("uid " + uid);
        const kit::Value honour = honourOf(uid);
        ASSERT_EQ(honour["status"].intValue(), 1) << honour["message"].stringValue();
        bool account = false;
        std::int64_t level = 0, coins = 0;
        // The expected level and coins come from the store through Wallet::figures, for accounts
        // and other people alike. account decides below which source the achievements are checked
        // against.
        server_->withStore([&](Store& store) {
            account = !AccountTable::user(store, uid).isNull();
            const Figures figures = Wallet::figures(store, uid);
            level = figures.level;
            coins = figures.coins;
        });
        EXPECT_EQ(honour["rank_ref_infos"]["exper_rank"].integerValue(), level);
        EXPECT_EQ(honour["rank_ref_infos"]["assets"].integerValue(), coins);
        // An account's honours are what its own achievement list says; anyone
        // else's what the store was seeded with for them (nothing reached
        // when it holds nothing).
        std::map<std::int64_t, std::int64_t> expected;
        if (account) {
            expected = reachedByTheirList(uid);
        } else {
            // The loop goes over the known titles and not over the person's own ranks, so a title
            // they never reached is expected as 0, the way reachedIn() reports it. The seeded
            // ranks are looked up by the action type as text, while the map is keyed by its
            // number.
            for (const kit::Value& t : growth["titles"].arr()) {
                expected[t["actionType"].integerValue()] =
                    growth["seedUsers"][uid]["ranks"][t["actionType"].stringValue()].integerValue();
            }
        }
        EXPECT_EQ(reachedIn(honour), expected);
        // The user tab's own request says the same for the person themselves.
        if (account) {
            const kit::Value own = callAs(uid, kGrowth, 2, {{"op_type", 1}, {"oppos_uid", uid}});
            EXPECT_EQ(text(own["rank_ref_infos"]), text(honour["rank_ref_infos"]));
        }
        distinct.insert(text(honour["rank_ref_infos"]));
    }
    // If everybody were given the same honours, the set would hold a single text; five or more
    // show that the reply depends on the person.
    EXPECT_GE(distinct.size(), 5u);
    for (const char* nobody : {"999999", "visitor", ""}) {
        const kit::Value refused = honourOf(nobody);
        EXPECT_EQ(refused["status"].intValue(), 0) << nobody;
        EXPECT_EQ(refused["message"], kit::Value("用户不存在")) << nobody;
        EXPECT_FALSE(refused.has("rank_ref_infos")) << nobody;
    }
}

TEST_F(StandInWalkPeopleTest, TheSignedInUsersHonoursFollowWhatTheyClaim) {
    // Claim every waiting prize; each claim may raise an achievement.
    for (int round = 0; round < 10; ++round) {
        // The list is read again in each round, because a claim can raise an achievement and put
        // up its next prize. A round that claims nothing ends the loop, and ten rounds bound it if
        // prizes keep coming.
        bool claimed = false;
        const kit::Value titles = callAs(kMe, kGrowth, 8, {{"op_type", 3}})["titlesManage"];
        for (const kit::Value& t : titles.arr()) {
            if (t["prizeId"].integerValue() == 0) continue;
            const kit::Value answer =
                callAs(kMe, kGrowth, 8, {{"op_type", 2}, {"aid", t["prizeId"]}, {"action_type", t["actionType"]}});
            ASSERT_EQ(answer["status"].intValue(), 1) << answer["message"].stringValue();
            claimed = true;
        }
        if (!claimed) break;
    }
    const auto earned = reachedByTheirList(kMe);
    // Shows that the claims did something: without a raised rank, the comparisons below would hold
    // on unchanged data.
    ASSERT_EQ(earned.at(10), 4);  // 签到达人 went from V2 to V4
    // The same ranks must show to the user through op_type 1 and to account 10087 through op_type
    // 2.
    EXPECT_EQ(reachedIn(callAs(kMe, kGrowth, 2, {{"op_type", 1}, {"oppos_uid", kMe}})), earned);
    EXPECT_EQ(reachedIn(honourOf(kMe, "10087")), earned);
}

TEST_F(StandInWalkPeopleTest, TheUserTabsCarRowIsTheMyCarsList) {
    // Cuts a car down to its name and certification status, in list order, so two replies match
    // when they name the same cars in the same order, even if other members differ.
    auto names = [](const kit::Value& cars) {
        std::vector<std::pair<std::string, std::int64_t>> out;
        for (const kit::Value& c : cars.arr()) {
            out.emplace_back(c["name"].stringValue(), c["cert_status"].integerValue());
        }
        return out;
    };
    // Each account's profile against its own 我的爱车 list, before and after a change.
    for (const char* uid : {"10086", "10087", "10088", "10089"}) {
        SCOPED_TRACE(uid);
        const kit::Value mine = callAs(uid, kQa, 23, {{"cert_type", 1}, {"op_type", 5}})["cert_car_types"];
        const kit::Value tab = callAs(uid, kQa, 4, {{"userid", uid}})["user_info"]["cert_car_types"];
        EXPECT_EQ(names(tab), names(mine));
    }
    const kit::Value mine = callAs(kMe, kQa, 23, {{"cert_type", 1}, {"op_type", 5}})["cert_car_types"];
    ASSERT_FALSE(mine.empty());
    // op_type 1 adds the car and op_type 5 lists them. The list must grow by one, and the profile
    // is then read by account 10087, so the change has to show to others and not just to its
    // owner.
    ASSERT_EQ(callAs(kMe, kQa, 23, {{"cert_type", 1}, {"op_type", 1}, {"car_type_id", 2001}})["status"].intValue(), 1);
    const kit::Value after = callAs(kMe, kQa, 23, {{"cert_type", 1}, {"op_type", 5}})["cert_car_types"];
    EXPECT_EQ(after.size(), mine.size() + 1);
    EXPECT_EQ(names(callAs("10087", kQa, 4, {{"userid", kMe}})["user_info"]["cert_car_types"]), names(after));
    // Every car a person's page names is a series the catalogue opens by that name.
    for (const std::string& uid : listedPeople()) {
        const kit::Value cars = callAs(kMe, kQa, 4, {{"userid", uid}})["user_info"]["cert_car_types"];
        for (const kit::Value& car : cars.arr()) {
            SCOPED_TRACE(uid + " " + car["name"].stringValue());
            // The car's id is sent as biz_id and its name must come back as seriesName, so an id
            // and a name that do not belong together fail here. This service puts its status
            // inside result.
            kit::Value data{{"op_type", 1}, {"biz_id", car["id"]}, {"city_id", 110}};
            const kit::Value series = callAs(kMe, kCarData, 3, data);
            ASSERT_EQ(series["result"]["status"].intValue(), 1);
            EXPECT_EQ(series["datas"]["seriesName"], car["name"]);
        }
    }
    // The people with cars, not only the demo account, are on that walk.
    const kit::Value other = callAs(kMe, kQa, 4, {{"userid", "10115"}})["user_info"]["cert_car_types"];
    EXPECT_EQ(other.size(), 3u);
}

TEST_F(StandInWalkPeopleTest, EveryReplyNoticesArticleIsTheRecordTheArticlePageShows) {
    // Each article is liked and commented on first, so a record that left
    // out the run's likes and comments would show the seeded figures.
    std::set<std::int64_t> aids;
    // Several notices can be on one article. The set has it liked and commented on once, which the
    // check for exactly one more below depends on.
    for (const kit::Value& n : notices()) aids.insert(n["aid"].integerValue());
    ASSERT_GE(aids.size(), 2u);
    for (std::int64_t aid : aids) {
        const kit::Value seeded = article(kit::Value(aid));
        const kit::Value liked =
            callAs(kMe, kNews, 5, {{"op_type", 1}, {"aid", 0}, {"favor_ids", kit::Value::array({kit::Value(aid)})}});
        ASSERT_EQ(liked["status"].integerValue(), 1) << aid;
        const kit::Value commented =
            callAs(kMe, kNews, 4, {{"ctype", 1}, {"comments", kit::Value{{"aid", aid}, {"comment", "%E8%AF%B4%E5%BE%97%E5%AF%B9"}}}});
        ASSERT_EQ(commented["status"].integerValue(), 1) << commented["message"].stringValue();
        const kit::Value now = article(kit::Value(aid));
        EXPECT_EQ(now["favorites"].integerValue(), seeded["favorites"].integerValue() + 1) << aid;
        EXPECT_EQ(now["commentsCount"].integerValue(), seeded["commentsCount"].integerValue() + 1) << aid;
    }
    // Read again only now, after the likes and comments, so the records inside the notices must
    // carry the raised counts to match the opened articles.
    const auto all = notices();
    ASSERT_GE(all.size(), 8u);
    for (const kit::Value& notice : all) {
        SCOPED_TRACE("notice on article " + notice["aid"].stringValue());
        const kit::Value opened = article(notice["aid"]);
        ASSERT_TRUE(opened.isDict());
        const kit::Value& record = notice["articles"];
        for (const char* key : {"id", "title", "url", "image", "imageOriginal", "source", "readCountFront", "timeGap",
                                "favorites", "commentsCount", "type"}) {
            // The presence check is needed beside the comparison, since a member missing from both
            // sides could come out as the same text.
            EXPECT_TRUE(record.has(key)) << key;
            EXPECT_EQ(text(record[key]), text(opened[key])) << key;
        }
        EXPECT_FALSE(record["imageOriginal"].stringValue().empty());
        EXPECT_FALSE(record["source"].stringValue().empty());
        EXPECT_EQ(notice["articleTitle"], opened["title"]);
    }
}

TEST_F(StandInWalkPeopleTest, EveryArticlesRelatedLinksNameWhatTheyOpen) {
    std::set<std::int64_t> aids;
    const kit::Value feed =
        callAs(kMe, kNews, 1, {{"op_type", 1}, {"tag_id", 39}, {"page_id", 1}})["clist"]["newsList"];
    for (const kit::Value& item : feed.arr()) {
        if (item["type"].intValue() == 1) aids.insert(item["id"].integerValue());
    }
    for (const kit::Value& n : notices()) aids.insert(n["aid"].integerValue());
    ASSERT_GE(aids.size(), 5u);
    // <a href="javascript:openRelated(KIND, ID, ...)" id="related-...">TEXT</a>
    const std::regex link(R"re(openRelated\((\d), (\d+),[^"]*" id="related-(article|photos)">([^<]*)</a>)re");
    for (std::int64_t aid : aids) {
        SCOPED_TRACE("article " + std::to_string(aid));
        const std::string body = page("/QA_platform/news_detail.html?tag_id=" + std::to_string(aid));
        ASSERT_FALSE(body.empty());
        std::set<std::string> kinds;
        // The captures are the kind number, the id to open, the word article or photos, and the
        // link text. The iterator points into body, so body must stay alive and unchanged through
        // the loop.
        for (auto it = std::sregex_iterator(body.begin(), body.end(), link); it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            kinds.insert(m[3]);
            const kit::Value opened = article(std::stoll(m[2]));
            ASSERT_TRUE(opened.isDict()) << m[2];
            EXPECT_EQ(opened["type"].intValue(), std::stoi(m[1]));
            // A gallery link shows its title behind a prefix and an article link shows it bare, so
            // a gallery titled X must read 图集：X.
            EXPECT_EQ(m[4].str(), (m[3] == "photos" ? "图集：" : "") + opened["title"].stringValue());
        }
        // Holds only if the page has at least one link of both sorts.
        EXPECT_EQ(kinds, (std::set<std::string>{"article", "photos"}));
    }
}

// Every person an article page names (its writer behind 作者主页, each
// floor's writer it offers to answer) is a person of the store: their
// information has a nickname and a picture, their honours a level, and the
// picture the page shows is served.
TEST_F(StandInWalkPeopleTest, EveryPersonAnArticlePageNamesIsAPerson) {
    std::set<std::int64_t> aids;
    // The channels are asked for first, then the first page of each one's feed, with the channel
    // id as tag_id. The notices add articles the feeds may not list, and the set merges the
    // overlap.
    const kit::Value channels = callAs(kMe, kNews, 3, {{"op_type", 1}})["chosen_tags"];
    for (const kit::Value& tag : channels.arr()) {
        const kit::Value feed =
            callAs(kMe, kNews, 1, {{"op_type", 1}, {"tag_id", tag["id"]}, {"page_id", 1}})["clist"]["newsList"];
        for (const kit::Value& item : feed.arr()) {
            if (item["type"].intValue() == 1) aids.insert(item["id"].integerValue());
        }
    }
    for (const kit::Value& n : notices()) aids.insert(n["aid"].integerValue());
    ASSERT_GE(aids.size(), 17u);
    // openWriter('UID') with its picture avatar/UID.jpg; reply(INDEX, 'NICKNAME', 'UID', ...).
    const std::regex writer(R"re(openWriter\('([^']*)'\)" id="writer"><img src="http://img\.vantrel\.test(/avatar/([^."]*)\.jpg)")re");
    // The nickname is skipped as quoted script text: a backslash takes the next character with it,
    // so the escaped quote in 'a\'b' does not end the name. Only the uid is captured.
    const std::regex floor(R"re(javascript:reply\(\d+, '(?:[^'\\]|\\.)*', '([^']*)')re");
    // Maps a uid to the first place that named it. emplace keeps the earlier entry, so a person is
    // checked once and a failure tells one place where they appear.
    std::map<std::string, std::string> named;
    std::set<std::string> writers;
    for (std::int64_t aid : aids) {
        SCOPED_TRACE("article " + std::to_string(aid));
        const std::string body = page("/QA_platform/news_detail.html?tag_id=" + std::to_string(aid));
        std::smatch m;
        ASSERT_TRUE(std::regex_search(body, m, writer));
        // The uid in the script call and the one in the picture's file name are separate pieces of
        // the page and must agree. The picture is then fetched from this server under /img.
        EXPECT_EQ(m[1].str(), m[3].str());
        named.emplace(m[1].str(), "the writer of " + std::to_string(aid));
        writers.insert(m[1].str());
        EXPECT_FALSE(page("/img" + m[2].str()).empty()) << m[2];
        for (auto it = std::sregex_iterator(body.begin(), body.end(), floor); it != std::sregex_iterator(); ++it) {
            named.emplace((*it)[1].str(), "a floor of " + std::to_string(aid));
        }
    }
    EXPECT_EQ(writers.size(), 17u);
    for (const auto& [uid, where] : named) {
        SCOPED_TRACE(uid + ", " + where);
        const kit::Value info = callAs(kMe, kQa, 4, {{"userid", uid}});
        ASSERT_EQ(info["user_info"]["uid"].stringValue(), uid) << info["message"].stringValue();
        EXPECT_FALSE(info["user_info"]["nickname"].stringValue().empty());
        EXPECT_FALSE(info["user_info"]["icon"].stringValue().empty());
        const kit::Value honour = honourOf(uid);
        ASSERT_EQ(honour["status"].intValue(), 1) << honour["message"].stringValue();
        EXPECT_GE(honour["rank_ref_infos"]["exper_rank"].integerValue(), 1);
    }
}

TEST_F(StandInWalkPeopleTest, TheCoinPageListsTheCoinsTheUserEarned) {
    auto records = [&](const std::string& uid) {
        return callAs(uid, kGrowth, 7, {{"op_type", 1}, {"pageid", 1}})["get_awards"];
    };
    // The balance is read from the honour reply and not from the record list, so the two can be
    // held against each other.
    auto coins = [&](const std::string& uid) {
        return callAs(uid, kGrowth, 2, {{"op_type", 1}, {"oppos_uid", uid}})["rank_ref_infos"]["assets"].integerValue();
    };
    const kit::Value before = records(kMe);
    ASSERT_FALSE(before.empty());
    // Nobody else's records are the demo account's.
    EXPECT_NE(text(records("10087")), text(before));
    EXPECT_NE(text(records("10088")), text(before));

    const std::int64_t start = coins(kMe);
    ASSERT_EQ(callAs(kMe, kGrowth, 1, {{"op_type", 10}, {"oppos_uid", kMe}})["status"].intValue(), 1);
    kit::Value rows = records(kMe);
    ASSERT_EQ(rows.size(), before.size() + 1);
    EXPECT_EQ(rows.at(0)["action_desc"], kit::Value("每日签到"));
    // The expected award is the change in the balance, so no amount is fixed here. The row that
    // was on top must now be second and unchanged, which shows that a new record goes in front.
    EXPECT_EQ(rows.at(0)["awards"].integerValue(), coins(kMe) - start);
    EXPECT_EQ(text(rows.at(1)), text(before.at(0)));

    // The 签到达人 prize: +50.
    kit::Value waiting;
    const kit::Value titles = callAs(kMe, kGrowth, 8, {{"op_type", 3}})["titlesManage"];
    for (const kit::Value& t : titles.arr()) {
        if (t["actionType"].integerValue() == 10) waiting = t;
    }
    ASSERT_NE(waiting["prizeId"].integerValue(), 0);
    // Taken after the check-in, so the difference of 50 below is the prize alone.
    const std::int64_t mid = coins(kMe);
    ASSERT_EQ(callAs(kMe, kGrowth, 8, {{"op_type", 2}, {"aid", waiting["prizeId"]}, {"action_type", 10}})["status"]
                  .intValue(),
              1);
    rows = records(kMe);
    ASSERT_EQ(rows.size(), before.size() + 2);
    EXPECT_EQ(rows.at(0)["awards"].integerValue(), 50);
    EXPECT_EQ(coins(kMe) - mid, 50);
    const std::string desc = rows.at(0)["action_desc"].stringValue();
    // rfind with position 0 can match only at the very start, so this is a prefix test: whatever
    // follows the achievement's name is left open.
    EXPECT_EQ(desc.rfind("成就奖励 签到达人", 0), 0u) << desc;
    EXPECT_FALSE(rows.at(0)["get_time"].stringValue().empty());

    // The coin page the user tab opens lists the same rows, newest first.
    const std::string body = page("/QA_platform/car_icon.html?userId=" + std::string(kMe));
    // Carries the position of the last row found into the next search, so the rows must stand in
    // the page in the same order as in the reply. No more than the first ten are looked for.
    std::size_t at = 0;
    for (std::size_t i = 0; i < rows.size() && i < 10; ++i) {
        const std::string row = "<td>" + rows.at(i)["action_desc"].stringValue() + "</td><td>+" +
                                std::to_string(rows.at(i)["awards"].integerValue()) + "</td>";
        at = body.find(row, at);
        ASSERT_NE(at, std::string::npos) << row;
    }
    EXPECT_EQ(body.find("<td>兑换洗车券</td>"), std::string::npos);
}

}  // namespace stand_in_walk_people_test
}  // namespace backend::testing
