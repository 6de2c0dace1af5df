// A walk through what the stand-in serves on its shipped data, as a person
// browsing the app would meet it: every id a list names opens the thing it
// names, every series and model shows one set of figures wherever it
// appears, every person has one name and one picture, and every address
// handed out answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backend/server/StandInSettings.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace stand_in_walk_test {

constexpr int kQa = 0;
constexpr int kGrowth = 1;
constexpr int kAccount = 2;
constexpr int kNews = 3;
constexpr int kCarData = 5;
constexpr const char* kMe = "10086";

double wan(const kit::Value& price) { return price.doubleValue(); }

// "8.98-16.99万" as its two figures.
std::pair<double, double> range(const std::string& text) {
    double low = 0, high = 0;
    if (std::sscanf(text.c_str(), "%lf-%lf", &low, &high) != 2) return {-1, -1};
    return {low, high};
}

const kit::Value* row(const kit::Value& params, const std::string& name) {
    for (const kit::Value& group : params.arr()) {
        for (const kit::Value& r : group["details"].arr()) {
            if (r["name"].stringValue() == name) return &r;
        }
    }
    return nullptr;
}

class StandInWalkTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }

    // A service call as the demo's account, kept for the address walk.
    kit::Value ask(int service, std::int64_t funid, kit::Value data, const std::string& uid = kMe) {
        kit::Value reply = callAs(uid, service, funid, std::move(data));
        replies_.push_back(reply);
        return reply;
    }
    kit::Value car(std::int64_t funid, std::int64_t op, kit::Value data) {
        data["op_type"] = op;
        return ask(kCarData, funid, std::move(data));
    }

    // Every page of a paged list, until a page comes back empty.
    std::vector<kit::Value> pages(const std::function<kit::Value(std::int64_t)>& page, const char* key) {
        std::vector<kit::Value> all;
        for (std::int64_t n = 1; n < 50; ++n) {
            const kit::Value reply = page(n);
            const kit::Value& list = key ? reply[key] : reply["datas"];
            if (!list.isArray() || list.empty()) break;
            for (const kit::Value& e : list.arr()) all.push_back(e);
        }
        return all;
    }

    // What each list calls a series, by id.
    struct Listed {
        std::map<std::int64_t, std::set<std::string>> names, ranges;
        void add(const kit::Value& id, const kit::Value& name, const kit::Value& priceRange, const std::string& where) {
            names[id.integerValue()].insert(name.stringValue() + " (" + where + ")");
            if (!priceRange.isNull()) ranges[id.integerValue()].insert(priceRange.stringValue());
        }
    };

    Listed seriesAsListed() {
        Listed listed;
        const kit::Value brands = car(1, 1, {})["datas"];
        for (const kit::Value& brand : brands.arr()) {
            const kit::Value groups = car(1, 2, {{"biz_id", brand["id"]}})["datas"];
            for (const kit::Value& group : groups.arr()) {
                for (const kit::Value& s : group["serieses"].arr()) listed.add(s["id"], s["series"], s["priceRange"], "brand");
            }
        }
        const kit::Value everything{{"minPrice", "0"}, {"maxPrice", "160"}, {"conds", kit::Value::array()}};
        for (const kit::Value& s : pages([&](std::int64_t n) { return car(2, 3, {{"conds", everything}, {"pageid", n}}); },
                                         nullptr)) {
            listed.add(s["id"], s["series"], s["priceRange"], "condition search");
        }
        for (const kit::Value& s :
             pages([&](std::int64_t n) { return car(4, 3, {{"pageid", n}}); }, nullptr)) {
            listed.add(s["id"], s["series"], s["priceRange"], "favourites");
        }
        const kit::Value followed =
            ask(kQa, 23, {{"cert_type", 1}, {"op_type", 5}})["cert_car_types"];
        for (const kit::Value& s : followed.arr()) listed.add(s["id"], s["name"], kit::Value(), "followed");
        for (const kit::Value& s :
             pages([&](std::int64_t n) { return ask(kQa, 31, {{"op_type", 3}, {"text", "车 澜岳 北辰 赤骁"}, {"pageid", n}}); },
                   "datas")) {
            listed.add(s["id"], s["series"], s["price_range"], "search");
        }
        return listed;
    }

    std::vector<kit::Value> replies_;
};

TEST_F(StandInWalkTest, EverySeriesListedOpensItselfWithOneNameAndOneRange) {
    const Listed listed = seriesAsListed();
    ASSERT_GE(listed.names.size(), 30u);
    for (const auto& [id, names] : listed.names) {
        SCOPED_TRACE("series " + std::to_string(id));
        const kit::Value page = car(3, 1, {{"biz_id", id}, {"city_id", 110}});
        ASSERT_EQ(page["result"]["status"].intValue(), 1) << page["result"]["reason"].stringValue();
        const std::string name = page["datas"]["seriesName"].stringValue();
        for (const std::string& shown : names) EXPECT_EQ(shown.substr(0, shown.find(" (")), name) << shown;
        const std::string guide = page["datas"]["guidePrice"].stringValue();
        for (const std::string& r : listed.ranges.count(id) ? listed.ranges.at(id) : std::set<std::string>{}) {
            EXPECT_EQ(r, guide);
        }
        // The range is the lowest and the highest of its own models' prices.
        double low = 1e9, high = 0;
        std::size_t models = 0;
        for (const kit::Value& year : page["datas"]["yearOfModels"].arr()) {
            for (const kit::Value& m : year["models"].arr()) {
                ++models;
                EXPECT_EQ(m["name"].stringValue().rfind(name + " ", 0), 0u) << m["name"].stringValue();
                low = std::min(low, wan(m["price"]));
                high = std::max(high, wan(m["price"]));
            }
        }
        EXPECT_GT(models, 0u);
        EXPECT_EQ(range(guide), std::make_pair(low, high)) << guide;
    }
}

TEST_F(StandInWalkTest, EveryModelListedHasItsParametersAndItsComparisonColumnWithTheSameFigures) {
    // Every model of every series, and every model a list names.
    std::map<std::int64_t, kit::Value> models;  // id -> as the series screen lists it
    std::map<std::int64_t, std::int64_t> seriesOf;
    for (const auto& [id, names] : seriesAsListed().names) {
        const kit::Value page = car(3, 1, {{"biz_id", id}, {"city_id", 110}});
        std::set<std::int64_t> own;
        for (const kit::Value& year : page["datas"]["yearOfModels"].arr()) {
            for (const kit::Value& m : year["models"].arr()) {
                models[m["id"].integerValue()] = m;
                seriesOf[m["id"].integerValue()] = id;
                own.insert(m["id"].integerValue());
            }
        }
        // The compare table's "whole series" column set is the same models.
        std::set<std::int64_t> compared;
        const kit::Value columns = car(3, 5, {{"biz_id", id}})["datas"];
        for (const kit::Value& m : columns.arr()) compared.insert(m["id"].integerValue());
        EXPECT_EQ(compared, own) << "series " << id;
    }
    const kit::Value everything{{"minPrice", "0"}, {"maxPrice", "160"}, {"conds", kit::Value::array()}};
    std::vector<kit::Value> elsewhere;
    for (const kit::Value& s : pages([&](std::int64_t n) { return car(2, 3, {{"conds", everything}, {"pageid", n}}); },
                                     nullptr)) {
        for (const kit::Value& engine : s["carModels"].arr()) {
            for (const kit::Value& m : engine["models"].arr()) elsewhere.push_back(m);
        }
    }
    for (const kit::Value& m : pages([&](std::int64_t n) { return car(4, 4, {{"pageid", n}}); }, nullptr)) {
        elsewhere.push_back(m);
    }
    ASSERT_GE(models.size(), 100u);
    for (const kit::Value& m : elsewhere) {
        SCOPED_TRACE("listed model " + m["id"].stringValue());
        ASSERT_TRUE(models.count(m["id"].integerValue()));
        const kit::Value& own = models.at(m["id"].integerValue());
        EXPECT_EQ(m["name"], own["name"]);
        EXPECT_EQ(m["price"], own["price"]);
    }
    for (const auto& [id, listed] : models) {
        SCOPED_TRACE("model " + std::to_string(id));
        const kit::Value params = car(3, 2, {{"biz_id", id}});
        ASSERT_EQ(params["result"]["status"].intValue(), 1);
        EXPECT_EQ(params["datas"]["name"], listed["name"]);
        EXPECT_EQ(params["datas"]["price"], listed["price"]);
        const kit::Value* guide = row(params["datas"]["params"], "厂商指导价");
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ((*guide)["value"], listed["price"]);
        const kit::Value column = car(3, 6, {{"biz_ids", kit::Value::array({std::to_string(id)})}})["model_params"];
        ASSERT_EQ(column.size(), 1u);
        EXPECT_EQ(column.at(0)["name"], listed["name"]);
        EXPECT_EQ(column.at(0)["series_id"].integerValue(), seriesOf.at(id));
        EXPECT_EQ(column.at(0)["params"], params["datas"]["params"]);
    }
}

// Walks the forum, the rankings, the questions, the live rooms and the news,
// and follows each id they list.
class PeopleAndPagesWalk : public StandInWalkTest {
protected:
    std::map<std::string, std::set<std::string>> names_, pictures_;

    void collectPeople(const kit::Value& v) {
        if (v.isArray()) {
            for (const kit::Value& e : v.arr()) collectPeople(e);
            return;
        }
        if (!v.isDict()) return;
        if (v["anonymous"].intValue() != 1 && v.has("uid") && v["uid"].stringValue() != "0") {
            const std::string uid = v["uid"].stringValue();
            if (v.has("nickname")) names_[uid].insert(v["nickname"].stringValue());
            if (v.has("icon")) pictures_[uid].insert(v["icon"].stringValue());
        }
        for (const auto& [key, e] : v.dict_()) collectPeople(e);
    }

    void walk() {
        // Boards: the tree's boards each open their own card and posts.
        const kit::Value tree = ask(kQa, 24, {{"op_type", 11}, {"flag", 0}})["postTags"];
        std::set<std::int64_t> posts;
        for (const kit::Value& node : tree.arr()) {
            if (node["tagRight"].integerValue() != node["tagLeft"].integerValue() + 1) continue;  // a group
            SCOPED_TRACE("board " + node["id"].stringValue());
            const kit::Value board = ask(kQa, 24, {{"op_type", 1}, {"tag_id", node["id"]}, {"pageid", 1}});
            EXPECT_EQ(board["postTagUserInfo"]["tag"].stringValue(), node["tag"].stringValue());
            for (const kit::Value& p : board["postDetail"].arr()) posts.insert(p["pid"].integerValue());
            ask(kQa, 24, {{"op_type", 13}, {"tag_id", node["id"]}});
        }
        for (const kit::Value& p :
             pages([&](std::int64_t n) { return ask(kQa, 24, {{"op_type", 1}, {"tag_id", 0}, {"pageid", n}}); },
                   "postDetail")) {
            posts.insert(p["pid"].integerValue());
        }
        ASSERT_GE(posts.size(), 30u);
        // A post deleted after the lists were made is the one that answers as gone.
        kit::Value deleted;
        server_->withStore([&](Store& store) { deleted = store.at("post_floors")["deleted"]; });
        for (std::int64_t pid : posts) {
            const kit::Value floors = ask(kQa, 24, {{"op_type", 2}, {"pid", pid}, {"pageid", 1}, {"flag", 1}});
            const bool gone = std::find(deleted.arr().begin(), deleted.arr().end(), kit::Value(pid)) != deleted.arr().end();
            if (gone) {
                EXPECT_EQ(floors["message"], kit::Value("帖子不存在")) << "post " << pid;
            } else {
                EXPECT_EQ(floors["postDetail"]["pid"].integerValue(), pid) << "post " << pid;
            }
        }
        // Topics open, with their heat rankings.
        const auto topics = pages([&](std::int64_t n) { return ask(kQa, 24, {{"op_type", 17}, {"pageid", n}}); },
                                  "postTheme");
        ASSERT_FALSE(topics.empty());
        for (const kit::Value& t : topics) {
            const kit::Value detail = ask(kQa, 24, {{"op_type", 18}, {"theme_id", t["id"]}});
            EXPECT_EQ(detail["postThemeDetail"]["theme"], t["theme"]) << "topic " << t["id"].stringValue();
            ask(kQa, 24, {{"op_type", 19}, {"theme_id", t["id"]}});
        }
        // The rankings, the questions, the notices and the live rooms name people too.
        const kit::Value rankings = ask(kGrowth, 14, {{"op_type", 1}})["all_rankings"];
        for (const kit::Value& r : rankings.arr()) {
            ask(kGrowth, 14, {{"op_type", r["actionType"]}});
        }
        const kit::Value questions = ask(kQa, 13, {{"op_type", 1}, {"pageid", 1}})["datas"];
        for (const kit::Value& q : questions.arr()) {
            ask(kQa, 13, {{"op_type", 2}, {"qid", q["id"]}});
            ask(kQa, 13, {{"op_type", 3}, {"qid", q["id"]}, {"pageid", 1}});
        }
        ask(kQa, 24, {{"op_type", 8}, {"pageid", 1}});
        ask(kQa, 24, {{"op_type", 9}, {"pageid", 1}});
        ask(kQa, 27, {{"op_type", 1}, {"pageid", 1}});
        // Articles of the first page of the latest news each open, with their floors.
        const kit::Value feed = ask(kNews, 1, {{"op_type", 1}, {"tag_id", 39}, {"page_id", 1}})["clist"]["newsList"];
        ASSERT_FALSE(feed.empty());
        for (const kit::Value& item : feed.arr()) {
            if (item["type"].intValue() != 1) continue;
            const kit::Value article = ask(kNews, 2, {{"op_type", 1}, {"aid", item["id"]}});
            EXPECT_EQ(article["article"]["title"], item["title"]) << "article " << item["id"].stringValue();
            ask(kNews, 2, {{"op_type", 2}, {"aid", item["id"]}, {"page_id", 1}});
        }
        // Replies to the person's article comments name each article by its own title, picture and address.
        const auto notices =
            pages([&](std::int64_t n) { return ask(kNews, 4, {{"ctype", 3}, {"pageid", n}}); }, "comments");
        ASSERT_FALSE(notices.empty());
        for (const kit::Value& notice : notices) {
            SCOPED_TRACE("notice on article " + notice["aid"].stringValue());
            const kit::Value article = ask(kNews, 2, {{"op_type", 1}, {"aid", notice["aid"]}})["article"];
            ASSERT_TRUE(article.isDict());
            EXPECT_EQ(notice["articleTitle"].stringValue(), article["title"].stringValue());
            for (const char* key : {"title", "url", "image"}) {
                EXPECT_EQ(notice["articles"][key].stringValue(), article[key].stringValue()) << key;
            }
        }
        for (const kit::Value& reply : replies_) collectPeople(reply);
    }
};

TEST_F(PeopleAndPagesWalk, EveryPersonHasOneNameAndOnePictureAndTheirOwnPageSaysTheSame) {
    walk();
    ASSERT_GE(names_.size(), 20u);
    for (const auto& [uid, names] : names_) {
        SCOPED_TRACE("uid " + uid);
        ASSERT_EQ(names.size(), 1u) << ::testing::PrintToString(names);
        const std::set<std::string>& pictures = pictures_[uid];
        EXPECT_LE(pictures.size(), 1u) << ::testing::PrintToString(pictures);
        const kit::Value page = ask(kQa, 4, {{"userid", uid}});
        ASSERT_TRUE(page["user_info"].isDict()) << page["message"].stringValue();
        EXPECT_EQ(page["user_info"]["nickname"].stringValue(), *names.begin());
        if (!pictures.empty()) EXPECT_EQ(page["user_info"]["icon"].stringValue(), *pictures.begin());
    }
    // A uid the store does not hold is nobody's page.
    const kit::Value nobody = ask(kQa, 4, {{"userid", "999999"}});
    EXPECT_EQ(nobody["status"].intValue(), 0);
    EXPECT_EQ(nobody["message"], kit::Value("用户不存在"));
}

TEST_F(PeopleAndPagesWalk, ANewNameAndPictureInTheUsersTableShowInEveryList) {
    server_->withStore([](Store& store) {
        store.db().run("UPDATE users SET nickname = ?, icon = ? WHERE uid = ?",
                       {"山城新名字", "http://img.vantrel.test/avatar/renamed.jpg", "10101"});
    });
    walk();
    ASSERT_TRUE(names_.count("10101"));
    EXPECT_EQ(names_.at("10101"), std::set<std::string>{"山城新名字"});
    EXPECT_EQ(pictures_.at("10101"), std::set<std::string>{"http://img.vantrel.test/avatar/renamed.jpg"});
}

TEST_F(PeopleAndPagesWalk, EveryAddressHandedOutAnswersWhereTheStandInListens) {
    // A new avatar: the stand-in keeps it on its own storage and builds its
    // address itself, in the reply and on the person's page.
    kit::Value data{{"type", 2}, {"ftype", 1}, {"fsuffix", "jpg"}, {"userinfo", kit::Value::dict()}};
    data["phead"] = header();
    data["phead"]["uid"] = kMe;
    kit::HttpRequest upload = signedRequest(kAccount, 1, data);
    upload.multipart = true;
    upload.file = kit::HttpFilePart{"icon", "userIcon.jpg", "image/jpeg", "\xFF\xD8\xFF\xE0walk-avatar"};
    const kit::Value uploaded = reply(*exchange(std::move(upload)));
    ASSERT_EQ(uploaded["status"].intValue(), 1) << uploaded["message"].stringValue();
    const std::string icon = uploaded["user_info"]["icon"].stringValue();
    EXPECT_NE(icon.find("/storage/files/avatar/"), std::string::npos) << icon;
    replies_.push_back(uploaded);
    EXPECT_EQ(ask(kQa, 4, {{"userid", kMe}})["user_info"]["icon"].stringValue(), icon);
    walk();
    seriesAsListed();
    car(3, 1, {{"biz_id", 2001}, {"city_id", 110}});
    // The client's view of the hosts: the settings pointed at this server.
    const kit::Value settings = StandInSettings::pointedAt(settings_, server_->hostAndPort());
    std::map<std::string, std::string> hosts;
    for (const char* table : {"images", "web"}) {
        for (const auto& [host, base] : settings[table]["hosts"].dict_()) hosts["http://" + host] = base.stringValue();
    }
    std::set<std::string> addresses;
    std::function<void(const kit::Value&)> collect = [&](const kit::Value& v) {
        if (v.isString() && (v.str().rfind("http://", 0) == 0 || v.str().rfind("https://", 0) == 0)) {
            addresses.insert(v.str());
        }
        if (v.isArray()) for (const kit::Value& e : v.arr()) collect(e);
        if (v.isDict()) for (const auto& [k, e] : v.dict_()) collect(e);
    };
    for (const kit::Value& reply : replies_) collect(reply);
    ASSERT_GE(addresses.size(), 100u);
    const std::string here = "http://" + server_->hostAndPort() + "/";
    std::vector<std::string> failing;
    for (const std::string& address : addresses) {
        std::string url = address;
        for (const auto& [from, to] : hosts) {
            if (url.rfind(from + "/", 0) == 0) url = to + url.substr(from.size());
        }
        if (url.rfind(here, 0) != 0) {
            failing.push_back(address + " (not the stand-in)");
            continue;
        }
        kit::HttpRequest get;
        get.method = kit::HttpRequest::Method::Get;
        get.url = url;
        const auto answer = exchange(get);
        if (answer->status != 200) failing.push_back(address + " (" + std::to_string(answer->status) + ")");
    }
    EXPECT_TRUE(failing.empty()) << failing.size() << " of " << addresses.size() << ": "
                                 << ::testing::PrintToString(failing);
}

}  // namespace stand_in_walk_test
}  // namespace backend::testing
