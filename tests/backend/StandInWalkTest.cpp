// A walk through what the stand-in serves on its shipped data, as a person
// browsing the app would meet it: every id a list names opens the thing it
// names, every series and model shows one set of figures wherever it
// appears, every person has one name and one picture, every board and club
// one name and one member count, an anonymous post no author, and every
// address handed out answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backend/server/StandInSettings.h"
#include "tests/backend/StandInWalk.h"

namespace backend::testing {
namespace stand_in_walk_test {

using walk::kAccount;
using walk::kCarData;
using walk::kGrowth;
using walk::kMe;
using walk::kNews;
using walk::kQa;

// Reads the price as a number, so that prices are ordered by size and not as text: as text "10.5"
// would sort before "8.98".
double wan(const kit::Value& price) { return price.doubleValue(); }

// "8.98-16.99万" as its two figures.
std::pair<double, double> range(const std::string& text) {
    // sscanf gives the number of figures it read, so anything but 2 means the text is not a range.
    // "8.98-16.99万" gives {8.98, 16.99} and the unit after it is left unread; "8.98万" stops after
    // one figure and gives {-1, -1}. The highest price it is compared with starts at 0 and only
    // rises, so that result can never pass as a match.
    double low = 0, high = 0;
    if (std::sscanf(text.c_str(), "%lf-%lf", &low, &high) != 2) return {-1, -1};
    return {low, high};
}

// Finds a parameter by its display name across the groups; the first match wins, and a name in no
// group gives nullptr. The result points into params, so the caller must keep that value alive
// while it uses the row.
const kit::Value* row(const kit::Value& params, const std::string& name) {
    for (const kit::Value& group : params.arr()) {
        for (const kit::Value& r : group["details"].arr()) {
            if (r["name"].stringValue() == name) return &r;
        }
    }
    return nullptr;
}

// Adds to the walk a way to gather the series from the lists that show them, so that a test can
// hold the series page against what was said elsewhere.
class StandInWalkTest : public StandInWalk {
protected:
    // What each list calls a series, by id.
    struct Listed {
        // Sets, so that equal answers fall together. A name carries the list it came from, which
        // lets a failure say where a wrong one was shown; a range is kept bare.
        std::map<std::int64_t, std::set<std::string>> names, ranges;
        void add(const kit::Value& id, const kit::Value& name, const kit::Value& priceRange, const std::string& where) {
            names[id.integerValue()].insert(name.stringValue() + " (" + where + ")");
            // A list that shows no price passes a null value. It adds a name but no range, so an
            // id can be in names and missing from ranges.
            if (!priceRange.isNull()) ranges[id.integerValue()].insert(priceRange.stringValue());
        }
    };

    // Goes through the brand tree, the condition search, the favourites, the followed series and
    // the text search, and merges them by series id. The lists name their fields differently, so
    // each loop picks its own keys before handing them to add().
    Listed seriesAsListed() {
        Listed listed;
        // The reply's part is held in a local before the loop. Looping straight over arr() of a
        // temporary reply could leave the loop reading a value that is already destroyed; the
        // pages() loops below take the returned list itself, which lives as long as the loop.
        const kit::Value brands = car(1, 1, {})["datas"];
        for (const kit::Value& brand : brands.arr()) {
            const kit::Value groups = car(1, 2, {{"biz_id", brand["id"]}})["datas"];
            for (const kit::Value& group : groups.arr()) {
                for (const kit::Value& s : group["serieses"].arr()) listed.add(s["id"], s["series"], s["priceRange"], "brand");
            }
        }
        // The price bounds are the only filter asked for, since the list of conditions is empty.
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
            // This reply spells its key price_range where the lists above have priceRange. A null
            // range is skipped without a word by add(), so the right key matters for the check to
            // take place at all.
            listed.add(s["id"], s["series"], s["price_range"], "search");
        }
        return listed;
    }
};

TEST_F(StandInWalkTest, EverySeriesListedOpensItselfWithOneNameAndOneRange) {
    // The series page is the reference here: each name and range gathered from the lists is held
    // against it, and its range in turn against the models on the same page.
    const Listed listed = seriesAsListed();
    // Without a lower bound an empty walk would pass, as the loop below would have nothing to
    // check.
    ASSERT_GE(listed.names.size(), 30u);
    for (const auto& [id, names] : listed.names) {
        SCOPED_TRACE("series " + std::to_string(id));
        const kit::Value page = car(3, 1, {{"biz_id", id}, {"city_id", 110}});
        // A refused page has no figures worth comparing. ASSERT ends the whole test here, so the
        // series after this one are not looked at.
        ASSERT_EQ(page["result"]["status"].intValue(), 1) << page["result"]["reason"].stringValue();
        const std::string name = page["datas"]["seriesName"].stringValue();
        // Cuts off the source that add() put behind the name, from the first " (" on: "A (brand)"
        // is compared as "A". A series name therefore must not hold " (" itself. The uncut text
        // goes into the failure message, so the list at fault is seen.
        for (const std::string& shown : names) EXPECT_EQ(shown.substr(0, shown.find(" (")), name) << shown;
        const std::string guide = page["datas"]["guidePrice"].stringValue();
        // A series met only among the followed ones has no entry in ranges, so an empty set stands
        // in for it. The count comes first because listed is const: operator[] is not available on
        // it, and at() would throw for the missing id.
        for (const std::string& r : listed.ranges.count(id) ? listed.ranges.at(id) : std::set<std::string>{}) {
            EXPECT_EQ(r, guide);
        }
        // The range is the lowest and the highest of its own models' prices.
        double low = 1e9, high = 0;
        // Counted so that a page with no models fails as such; low and high would then still hold
        // their starting values, 1e9 and 0.
        std::size_t models = 0;
        for (const kit::Value& year : page["datas"]["yearOfModels"].arr()) {
            for (const kit::Value& m : year["models"].arr()) {
                ++models;
                // rfind from position 0 asks whether the model's name starts with the series'
                // name. The added space makes it a whole word, so a model "AB 1.5T" does not pass
                // for a series "A".
                EXPECT_EQ(m["name"].stringValue().rfind(name + " ", 0), 0u) << m["name"].stringValue();
                low = std::min(low, wan(m["price"]));
                high = std::max(high, wan(m["price"]));
            }
        }
        EXPECT_GT(models, 0u);
        // Compared exactly, with no tolerance. Models at 12.5, 8.98 and 16.99 leave low at 8.98
        // and high at 16.99, which is what range() reads from "8.98-16.99万".
        EXPECT_EQ(range(guide), std::make_pair(low, high)) << guide;
    }
}

// The models on the series pages are gathered first and serve as the reference. The models named
// by the condition search and the favourites are then held against them, and last each model's own
// parameter page and comparison column.
TEST_F(StandInWalkTest, EveryModelListedHasItsParametersAndItsComparisonColumnWithTheSameFigures) {
    // Every model of every series, and every model a list names.
    std::map<std::int64_t, kit::Value> models;  // id -> as the series screen lists it
    // Remembers under which series page a model was found, for the check of the column's series_id
    // at the end.
    std::map<std::int64_t, std::int64_t> seriesOf;
    // Looping over a member of the returned Listed keeps the whole temporary alive until the loop
    // ends, so no local is needed.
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
        // Compared as sets, so the order of the columns does not matter, but a model on only one
        // side fails.
        EXPECT_EQ(compared, own) << "series " << id;
    }
    const kit::Value everything{{"minPrice", "0"}, {"maxPrice", "160"}, {"conds", kit::Value::array()}};
    // Gathered before anything is compared, and with repeats kept, so that a model shown in
    // several places is checked in each of them.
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
    // Makes sure the series pages gave a real body of models; with an empty map the last loop
    // would check nothing.
    ASSERT_GE(models.size(), 100u);
    for (const kit::Value& m : elsewhere) {
        SCOPED_TRACE("listed model " + m["id"].stringValue());
        // at() on the next line throws for an unknown id. This makes a model that no series page
        // holds an ordinary test failure, with its id in the trace.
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
        // The price stands twice in the reply, as a field of its own and as a row of the parameter
        // table, and the two must agree with the series page.
        const kit::Value* guide = row(params["datas"]["params"], "厂商指导价");
        // Must stop the test, because the next line dereferences the pointer.
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ((*guide)["value"], listed["price"]);
        // The request takes a list of ids, sent as text. With one id in it, one column is expected
        // back, and the size is asserted before at(0) is used.
        const kit::Value column = car(3, 6, {{"biz_ids", kit::Value::array({std::to_string(id)})}})["model_params"];
        ASSERT_EQ(column.size(), 1u);
        EXPECT_EQ(column.at(0)["name"], listed["name"]);
        EXPECT_EQ(column.at(0)["series_id"].integerValue(), seriesOf.at(id));
        // Holds the two tables against each other as a whole, so a difference in any group or row
        // fails, not only one in the price.
        EXPECT_EQ(column.at(0)["params"], params["datas"]["params"]);
    }
}

// Walks the forum, the rankings, the questions, the live rooms and the news,
// and follows each id they list.
class PeopleAndPagesWalk : public StandInWalkTest {
protected:
    // What was said of each uid. A second entry in a set means that two places disagreed about the
    // same person.
    std::map<std::string, std::set<std::string>> names_, pictures_;

    // Searches a reply to any depth, so it needs no knowledge of where a given screen keeps its
    // people: whatever dictionary carries a uid is taken for one.
    void collectPeople(const kit::Value& v) {
        if (v.isArray()) {
            for (const kit::Value& e : v.arr()) collectPeople(e);
            return;
        }
        if (!v.isDict()) return;
        // An anonymous entry and uid 0 are passed over, since their name and picture do not stand
        // for one person. Only the entry itself is skipped; the values inside it are still
        // searched below.
        if (v["anonymous"].intValue() != 1 && v.has("uid") && v["uid"].stringValue() != "0") {
            const std::string uid = v["uid"].stringValue();
            // The name and the picture are recorded separately, as an entry may carry one without
            // the other. A missing field adds nothing, while a field that is there but empty
            // counts as an answer.
            if (v.has("nickname")) names_[uid].insert(v["nickname"].stringValue());
            if (v.has("icon")) pictures_[uid].insert(v["icon"].stringValue());
        }
        for (const auto& [key, e] : v.dict_()) collectPeople(e);
    }

    // The people are collected from replies_ in the last step, so replies that are dropped below
    // still count. An ASSERT in here leaves only this function: the calling test goes on, with
    // names_ and pictures_ not yet filled by this walk.
    void walk() {
        // Boards: the tree's boards each open their own card and posts.
        const kit::Value tree = ask(kQa, 24, {{"op_type", 11}, {"flag", 0}})["postTags"];
        std::set<std::int64_t> posts;
        for (const kit::Value& node : tree.arr()) {
            // Left and right are the bounds of a nested set. A node with bounds 4 and 5 has
            // nothing inside it and is a board; one with 3 and 8 has room for others and is passed
            // over.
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
        // The loops that follow would pass on an empty set, so a fair number of posts is required
        // first.
        ASSERT_GE(posts.size(), 30u);
        // A post deleted after the lists were made is the one that answers as gone.
        kit::Value deleted;
        // The deleted ids are read from the store and not from the replies, so the expectation
        // does not rest on the answers under test.
        server_->withStore([&](Store& store) { deleted = store.at("post_floors")["deleted"]; });
        for (std::int64_t pid : posts) {
            const kit::Value floors = ask(kQa, 24, {{"op_type", 2}, {"pid", pid}, {"pageid", 1}, {"flag", 1}});
            const bool gone = std::find(deleted.arr().begin(), deleted.arr().end(), kit::Value(pid)) != deleted.arr().end();
            // Both outcomes are exact: a deleted post must give this very message, and any other
            // must come back under its own pid.
            if (gone) {
                EXPECT_EQ(floors["message"], kit::Value("帖子不存在")) << "post " << pid;
            } else {
                EXPECT_EQ(floors["postDetail"]["pid"].integerValue(), pid) << "post " << pid;
            }
        }
        // Topics open, with their heat rankings; a topic counts the posts its
        // list holds, and a ranked person's page holds the ranked post and
        // counts what it lists.
        const auto topics = pages([&](std::int64_t n) { return ask(kQa, 24, {{"op_type", 17}, {"pageid", n}}); },
                                  "postTheme");
        ASSERT_FALSE(topics.empty());
        for (const kit::Value& t : topics) {
            const std::string where = "topic " + t["id"].stringValue();
            const kit::Value detail = ask(kQa, 24, {{"op_type", 18}, {"theme_id", t["id"]}});
            EXPECT_EQ(detail["postThemeDetail"]["theme"], t["theme"]) << where;
            // Pages through the posts of the topic and counts them. The count in the topic list
            // and the one on the topic's own page must both equal it.
            const auto held = pages(
                [&](std::int64_t n) { return ask(kQa, 24, {{"op_type", 1}, {"tag_id", 0}, {"theme_id", t["id"]}, {"pageid", n}}); },
                "postDetail");
            EXPECT_EQ(t["postcount"].integerValue(), std::int64_t(held.size())) << where;
            EXPECT_EQ(detail["postThemeDetail"]["postcount"].integerValue(), std::int64_t(held.size())) << where;
            const kit::Value ranked = ask(kQa, 24, {{"op_type", 19}, {"theme_id", t["id"]}})["postThemeUserRank"];
            // Starts at the second entry, so entry 0 is not checked; a ranking with fewer than two
            // entries gives the loop nothing to do.
            for (std::size_t i = 1; i < ranked.arr().size(); ++i) {
                const kit::Value& entry = ranked.arr()[i];
                // With no name shown, or an anonymous post, there is no person whose page could be
                // held against the ranking.
                if (entry["anonymous"].integerValue() == 1 || entry["nickname"].stringValue().empty()) continue;
                const std::string who = where + " ranks " + entry["uid"].stringValue();
                const auto own = pages(
                    [&](std::int64_t n) { return ask(kQa, 24, {{"op_type", 6}, {"pf_uid", entry["uid"]}, {"pageid", n}}); },
                    "postDetail");
                // Asked apart from the paged list above, with atype set, for the total the page
                // states. That total must equal the number of posts the pages really held.
                const kit::Value page = ask(kQa, 24, {{"op_type", 6}, {"pageid", 1}, {"atype", 1}, {"pf_uid", entry["uid"]}});
                EXPECT_EQ(page["postCount"].integerValue(), std::int64_t(own.size())) << who;
                bool listed = false;
                for (const kit::Value& p : own) listed = listed || p["pid"] == entry["pid"];
                EXPECT_TRUE(listed) << who << ", whose page does not list post " << entry["pid"].stringValue();
            }
        }
        // The rankings, the questions, the notices and the live rooms name people too.
        const kit::Value rankings = ask(kGrowth, 14, {{"op_type", 1}})["all_rankings"];
        for (const kit::Value& r : rankings.arr()) {
            // The ranking's own actionType is sent back as the op_type, so the ids in the list are
            // followed and none is written down here.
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
            // Only items of type 1 are opened as articles; the feed may mix in other kinds.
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
            // Ends the walk if the article does not open, as the field checks below would have
            // nothing to compare with.
            ASSERT_TRUE(article.isDict());
            EXPECT_EQ(notice["articleTitle"].stringValue(), article["title"].stringValue());
            for (const char* key : {"title", "url", "image"}) {
                EXPECT_EQ(notice["articles"][key].stringValue(), article[key].stringValue()) << key;
            }
        }
        // Done last, so that it covers the replies gathered up to here, whichever step asked for
        // them.
        for (const kit::Value& reply : replies_) collectPeople(reply);
    }
};

TEST_F(PeopleAndPagesWalk, EveryPersonHasOneNameAndOnePictureAndTheirOwnPageSaysTheSame) {
    walk();
    ASSERT_GE(names_.size(), 20u);
    // Goes by names_, so a uid that was seen with a picture but never with a name is not visited.
    for (const auto& [uid, names] : names_) {
        SCOPED_TRACE("uid " + uid);
        // Exactly one name is needed before going on, because the page is compared with the first
        // entry of the set.
        ASSERT_EQ(names.size(), 1u) << ::testing::PrintToString(names);
        // operator[] gives an empty set for a person no list showed with a picture. That is
        // allowed, and the picture check below is then skipped.
        const std::set<std::string>& pictures = pictures_[uid];
        EXPECT_LE(pictures.size(), 1u) << ::testing::PrintToString(pictures);
        const kit::Value page = ask(kQa, 4, {{"userid", uid}});
        ASSERT_TRUE(page["user_info"].isDict()) << page["message"].stringValue();
        EXPECT_EQ(page["user_info"]["nickname"].stringValue(), *names.begin());
        if (!pictures.empty()) {
            EXPECT_EQ(page["user_info"]["icon"].stringValue(), *pictures.begin());
        }
    }
    // A uid the store does not hold is nobody's page.
    const kit::Value nobody = ask(kQa, 4, {{"userid", "999999"}});
    EXPECT_EQ(nobody["status"].intValue(), 0);
    EXPECT_EQ(nobody["message"], kit::Value("用户不存在"));
}

TEST_F(PeopleAndPagesWalk, ANewNameAndPictureInTheUsersTableShowInEveryList) {
    // The change must come before the walk, so that every reply gathered was made after it.
    server_->withStore([](Store& store) {
        store.db().run("UPDATE users SET nickname = ?, icon = ? WHERE uid = ?",
                       {"山城新名字", "http://img.vantrel.test/avatar/renamed.jpg", "10101"});
    });
    walk();
    ASSERT_TRUE(names_.count("10101"));
    // The set must hold the new name and nothing else: a list still showing the earlier name would
    // add a second entry and fail here.
    EXPECT_EQ(names_.at("10101"), std::set<std::string>{"山城新名字"});
    EXPECT_EQ(pictures_.at("10101"), std::set<std::string>{"http://img.vantrel.test/avatar/renamed.jpg"});
}

TEST_F(PeopleAndPagesWalk, EveryAddressHandedOutAnswersWhereTheStandInListens) {
    // A new avatar: the stand-in keeps it on its own storage and builds its
    // address itself, in the reply and on the person's page.
    kit::Value data{{"type", 2}, {"ftype", 1}, {"fsuffix", "jpg"}, {"userinfo", kit::Value::dict()}};
    data["phead"] = header();
    // The person is put into the header data before the request is built, because signedRequest()
    // works from data as it is handed over.
    data["phead"]["uid"] = kMe;
    kit::HttpRequest upload = signedRequest(kAccount, 1, data);
    upload.multipart = true;
    // The escape \xE0 ends at the w, which is no hex digit. Text that began with a digit or a
    // letter from a to f would be read as part of the escape.
    upload.file = kit::HttpFilePart{"icon", "userIcon.jpg", "image/jpeg", "\xFF\xD8\xFF\xE0walk-avatar"};
    const kit::Value uploaded = reply(*exchange(std::move(upload)));
    ASSERT_EQ(uploaded["status"].intValue(), 1) << uploaded["message"].stringValue();
    const std::string icon = uploaded["user_info"]["icon"].stringValue();
    EXPECT_NE(icon.find("/storage/files/avatar/"), std::string::npos) << icon;
    // This exchange did not go through ask() or car(), so its reply is added by hand; otherwise
    // the new address would not be among those fetched below.
    replies_.push_back(uploaded);
    EXPECT_EQ(ask(kQa, 4, {{"userid", kMe}})["user_info"]["icon"].stringValue(), icon);
    walk();
    // The result is dropped on purpose: the call is made for its replies, whose addresses are
    // collected below.
    seriesAsListed();
    car(3, 1, {{"biz_id", 2001}, {"city_id", 110}});
    // The client's view of the hosts: the settings pointed at this server.
    const kit::Value settings = StandInSettings::pointedAt(settings_, server_->hostAndPort());
    // Maps each host the client knows to the base address it should use instead, taken from the
    // images and the web tables.
    std::map<std::string, std::string> hosts;
    for (const char* table : {"images", "web"}) {
        for (const auto& [host, base] : settings[table]["hosts"].dict_()) hosts["http://" + host] = base.stringValue();
    }
    std::set<std::string> addresses;
    // A std::function and not auto, because the lambda calls itself and needs a name with a known
    // type to do so.
    std::function<void(const kit::Value&)> collect = [&](const kit::Value& v) {
        // Takes a string only if the address starts it, so an address in the middle of a longer
        // text is not collected. Those with https are taken too: the host table holds only http,
        // so they end up among the failing ones.
        if (v.isString() && (v.str().rfind("http://", 0) == 0 || v.str().rfind("https://", 0) == 0)) {
            addresses.insert(v.str());
        }
        if (v.isArray()) for (const kit::Value& e : v.arr()) collect(e);
        if (v.isDict()) for (const auto& [k, e] : v.dict_()) collect(e);
    };
    for (const kit::Value& reply : replies_) collect(reply);
    ASSERT_GE(addresses.size(), 100u);
    // The closing slash ends the port, so that port 80 does not also match 8080.
    const std::string here = "http://" + server_->hostAndPort() + "/";
    // Failures are gathered and reported together, so one run names each bad address and not only
    // the first.
    std::vector<std::string> failing;
    for (const std::string& address : addresses) {
        std::string url = address;
        for (const auto& [from, to] : hosts) {
            // Swaps the host for its base and keeps the rest from the slash on. Asking for the
            // slash stops a host from matching a longer one that merely begins with it.
            if (url.rfind(from + "/", 0) == 0) url = to + url.substr(from.size());
        }
        // An address that does not lead to this server is recorded and not fetched, so the test
        // sends no request to another host.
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

// Walks every list that names a board (the board tree, groups with their
// boards, the hot boards, the followed boards, the brands' club panels, the
// series pages' clubs, the boards' own cards and every post's boards) and
// opens each board as a person would: its page, its posts and its managers.
class BoardsAndClubsWalk : public StandInWalk {
protected:
    // Collects what each list says of a board, by board and field together with the place it was
    // said, so the board's own card can be held against it later.
    Sayings said_;
    std::set<std::int64_t> boards_;
    // Posts by the boards they are shown in, as the posts themselves say.
    std::map<std::int64_t, std::set<std::int64_t>> postsIn_;
    // Places that named board 0. They are kept as text and judged by the test, so one of them does
    // not break off the walk.
    std::vector<std::string> missing_;

    static std::string key(std::int64_t board) { return "board " + std::to_string(board); }

    void named(const kit::Value& id, const std::string& where) {
        if (id.integerValue() != 0) boards_.insert(id.integerValue());
        else missing_.push_back(where + " names board 0");
    }
    // Notes the board as one to be opened and records the statement about it. With an id of 0 the
    // statement is filed under board 0, which is never put into boards_ and so is never compared.
    void heard(const kit::Value& id, const char* field, const kit::Value& value, const std::string& where) {
        named(id, where);
        said_.heard(key(id.integerValue()), field, value, where);
    }
    // The boards a post names; those of the list of all posts are where the
    // post is to be found.
    void postsSay(const kit::Value& post, const std::string& where, bool everyPost) {
        for (const kit::Value& tag : post["postRefTags"].arr()) {
            heard(tag["postTagId"], "tag", tag["postTagName"], where + ", post " + post["pid"].stringValue());
            // Only a tag marked for display in the list of all posts counts as a place where the
            // post must be found; the name of a hidden tag is still recorded above.
            if (everyPost && tag["display"].integerValue() == 1) {
                postsIn_[tag["postTagId"].integerValue()].insert(post["pid"].integerValue());
            }
        }
        const kit::Value& recommended = post["postTagRecommend"];
        // The recommended board must exist and bear this name, but the post is not expected in its
        // list, so postsIn_ is left alone.
        if (recommended.isDict()) heard(recommended["id"], "tag", recommended["tag"], where + ", post " + post["pid"].stringValue());
    }

    void walk() {
        // The tree: below the root and its groups every node is a board,
        // those with boards of their own below them too.
        const kit::Value tree = ask(walk::kQa, 24, {{"op_type", 11}, {"flag", 0}, {"role", 1}})["postTags"];
        ASSERT_GE(tree.size(), 20u);
        // The size of this stack is the depth of the current node. It depends on the nodes coming
        // in order of tagLeft.
        std::vector<std::int64_t> open;  // right bounds of the nodes around the current one
        for (const kit::Value& node : tree.arr()) {
            while (!open.empty() && open.back() < node["tagLeft"].integerValue()) open.pop_back();
            // Take a root 1-10, a group 2-7 and boards 3-4 and 5-6. At 3 the stack is 10, 7, so
            // the node is a board; at 5 the bound 4 is dropped and the depth is again two. A next
            // group at 8 drops 7 and finds only the root, so it is not taken for a board.
            if (open.size() >= 2) heard(node["id"], "tag", node["tag"], "board tree");
            open.push_back(node["tagRight"].integerValue());
        }
        const kit::Value hotBoards = ask(walk::kQa, 24, {{"op_type", 11}, {"flag", 1}})["postTags"];
        for (const kit::Value& hot : hotBoards.arr()) {
            heard(hot["id"], "tag", hot["tag"], "hot boards");
            heard(hot["id"], "tagIcon", hot["tagIcon"], "hot boards");
        }
        // Two people are asked, so that the followed boards do not rest on one person's list.
        for (const char* uid : {walk::kMe, "10087"}) {
            const kit::Value followed = ask(walk::kQa, 24, {{"op_type", 14}}, uid)["postUserTags"];
            for (const kit::Value& b : followed.arr()) {
                heard(b["id"], "tag", b["tag"], std::string("followed boards of ") + uid);
                heard(b["id"], "tagIcon", b["tagIcon"], std::string("followed boards of ") + uid);
            }
        }
        // The clubs: a brand's club panel and each series page name the
        // club's board, its member count and its series.
        const kit::Value brands = car(1, 1, {})["datas"];
        for (const kit::Value& brand : brands.arr()) {
            const std::string panel = "club panel of " + brand["name"].stringValue();
            const kit::Value clubs = ask(walk::kQa, 32, {{"op_type", 1}, {"id", brand["id"]}})["carClubs"];
            for (const kit::Value& club : clubs.arr()) {
                // Only a club with status 1 is taken; the board id of another is not read, so it
                // cannot land in missing_ as board 0.
                if (club["status"].integerValue() != 1) continue;
                const std::string where = panel + ", club " + club["name"].stringValue();
                // Everything about a club is filed under its board, ptid. The club's own id goes
                // in as the field cid, which lets it be compared with the cid on the board's card.
                heard(club["ptid"], "members", club["members"], where);
                heard(club["ptid"], "cid", club["id"], where);
                heard(club["ptid"], "club", club["name"], where);
            }
            const kit::Value groups = car(1, 2, {{"biz_id", brand["id"]}})["datas"];
            for (const kit::Value& group : groups.arr()) {
                for (const kit::Value& series : group["serieses"].arr()) {
                    const kit::Value club = car(3, 1, {{"biz_id", series["id"]}, {"city_id", 110}})["datas"]["carClub"];
                    if (club["status"].integerValue() != 1) continue;
                    const std::string where = "series page of " + series["series"].stringValue();
                    heard(club["ptid"], "members", club["members"], where);
                    heard(club["ptid"], "cid", club["id"], where);
                }
            }
        }
        // Every post names its boards.
        for (const kit::Value& post :
             pages([&](std::int64_t n) { return ask(walk::kQa, 24, {{"op_type", 1}, {"tag_id", 0}, {"pageid", n}}); },
                   "postDetail")) {
            // The only call that passes true: postsIn_ is filled from this one list, and the
            // boards' pages are later compared with it.
            postsSay(post, "all posts", true);
        }
        // Each board's own card names its car series' and its region's boards.
        for (std::set<std::int64_t> seen; seen != boards_;) {
            // named() may add boards during a pass, so each pass works on a copy and the outer
            // loop repeats until nothing new turns up. With board 5 linking to 9, the first pass
            // opens 5, the second only 9; if 9 links back to 5, both sets are equal and the loop
            // ends.
            const std::set<std::int64_t> now = boards_;
            for (std::int64_t id : now) {
                if (!seen.insert(id).second) continue;
                const kit::Value card = ask(walk::kQa, 24, {{"op_type", 1}, {"tag_id", id}, {"pageid", 1}})["postTagUserInfo"];
                for (const char* link : {"cptid", "tptid"}) {
                    // A link of 0 means the board has none, so it is left out here and does not
                    // count as missing.
                    if (card[link].integerValue() != 0) named(card[link], key(id) + "'s " + link);
                }
            }
        }
    }
};

TEST_F(BoardsAndClubsWalk, EveryBoardAListNamesOpensItsFullPageSayingWhatTheListSaid) {
    walk();
    EXPECT_TRUE(missing_.empty()) << ::testing::PrintToString(missing_);
    ASSERT_GE(boards_.size(), 30u);
    // postsSay() below can add to boards_ while this loop runs. Insertion into a std::set leaves
    // its iterators valid, which a vector would not promise, so the container must not be swapped
    // for one.
    for (std::int64_t id : boards_) {
        SCOPED_TRACE(key(id));
        // The page: its card with name, counts and follow state, and its posts.
        std::set<std::int64_t> listed;
        kit::Value card;
        for (const kit::Value& post : pages(
                 [&](std::int64_t n) {
                     const kit::Value page = ask(walk::kQa, 24, {{"op_type", 1}, {"tag_id", id}, {"pageid", n}});
                     // The card is taken from the first page only, on the way through the paging,
                     // which saves a separate request for it.
                     if (n == 1) card = page["postTagUserInfo"];
                     return page;
                 },
                 "postDetail")) {
            // An announcement is left out of the set compared with postsIn_, but the boards it
            // names are still recorded on the next line.
            if (post["postType"].stringValue() != "公告") listed.insert(post["pid"].integerValue());
            postsSay(post, key(id) + "'s page", false);
        }
        // Management knows it.
        const kit::Value managers = ask(walk::kQa, 24, {{"op_type", 13}, {"tag_id", id}});
        EXPECT_EQ(managers["status"].intValue(), 1) << managers["message"].stringValue();
        // Without a card the checks below have nothing to read, so this board is marked as failed
        // and the loop moves on to the next.
        if (!card.isDict()) {
            ADD_FAILURE() << "a bare page";
            continue;
        }
        EXPECT_FALSE(card["tag"].stringValue().empty());
        for (const char* count : {"members", "active", "todayPostNum"}) {
            EXPECT_TRUE(card[count].isNumber()) << count;
        }
        EXPECT_TRUE(card["followStatus"].isNumber());
        // For a board that no displayed tag names, operator[] gives an empty set, so its page must
        // then list no posts apart from announcements.
        EXPECT_EQ(listed, postsIn_[id]) << "the posts that name the board";
        for (const char* field : {"tag", "tagIcon", "members", "cid"}) {
            const auto wrong = said_.differences(key(id), field, card[field]);
            EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
        }
        // A club's board is named after its club.
        if (said_.knows(key(id), "club")) {
            // The card's tag is cut at the last "车友会", so "A车友会" is compared as "A". If the ending
            // is missing, rfind gives npos and the whole tag is compared with the club's name.
            EXPECT_TRUE(said_.differences(key(id), "club", card["tag"].stringValue().substr(
                                                              0, card["tag"].stringValue().rfind("车友会")))
                            .empty())
                << card["tag"].stringValue();
        }
    }
}

// Needs no walk(): it goes down the brand tree alone, and a group with no series under it would be
// an empty heading on the brand's screen.
TEST_F(BoardsAndClubsWalk, EveryMakerGroupListedHasItsSeries) {
    const kit::Value brands = car(1, 1, {})["datas"];
    for (const kit::Value& brand : brands.arr()) {
        const kit::Value groups = car(1, 2, {{"biz_id", brand["id"]}})["datas"];
        for (const kit::Value& group : groups.arr()) {
            EXPECT_FALSE(group["serieses"].empty()) << brand["name"].stringValue() << " " << group["firm"].stringValue();
        }
    }
}

TEST_F(BoardsAndClubsWalk, AnAnonymousPostNamesNoAuthorWhereverItIsListedOrOpened) {
    walk();
    // Keeps each showing of a post, repeats included, because the same post must hide its author
    // in every one of them.
    std::vector<kit::Value> shown;
    for (const kit::Value& post :
         pages([&](std::int64_t n) { return ask(walk::kQa, 24, {{"op_type", 1}, {"tag_id", 0}, {"pageid", n}}); },
               "postDetail")) {
        shown.push_back(post);
    }
    for (std::int64_t id : boards_) {
        const kit::Value page = ask(walk::kQa, 24, {{"op_type", 1}, {"tag_id", id}, {"pageid", 1}})["postDetail"];
        for (const kit::Value& p : page.arr()) {
            shown.push_back(p);
        }
    }
    // First the ids marked anonymous in at least one place are collected, then each showing of
    // those ids is checked. A post marked in one list and left unmarked in another is caught this
    // way.
    std::set<std::int64_t> anonymous;
    for (const kit::Value& post : shown) {
        if (post["anonymous"].intValue() == 1) anonymous.insert(post["pid"].integerValue());
    }
    for (std::int64_t pid : anonymous) {
        // Opens the post itself and puts it with the listed ones, so both go through the same
        // checks.
        shown.push_back(ask(walk::kQa, 24, {{"op_type", 2}, {"pid", pid}, {"pageid", 1}, {"flag", 1}})["postDetail"]);
    }
    // The shipped data must hold some anonymous posts, or the checks below would have nothing to
    // prove.
    ASSERT_GE(anonymous.size(), 2u);
    std::size_t checked = 0;
    for (const kit::Value& post : shown) {
        if (!anonymous.count(post["pid"].integerValue())) continue;
        SCOPED_TRACE("post " + post["pid"].stringValue());
        ++checked;
        // Looks redundant but is not: the post was picked by its id, so this showing of it may be
        // one that lacks the mark.
        EXPECT_EQ(post["anonymous"].intValue(), 1);
        EXPECT_EQ(post["nickname"].stringValue(), "匿名车友");
        EXPECT_EQ(post["icon"].stringValue(), "");
    }
    // Two anonymous posts, each listed once and opened once, give 4 checks against 2 ids. A count
    // no higher than the number of ids would mean that listed or opened showings had dropped out.
    EXPECT_GT(checked, anonymous.size()) << "each listed and opened";
}

}  // namespace stand_in_walk_test
}  // namespace backend::testing
