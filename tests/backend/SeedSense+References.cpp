// The seed's references and counts, one entry per kind: what each names is
// there and is what it says, and each count is the size of what it counts.
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/backend/SeedSense.h"

namespace backend::testing {
namespace {

const std::string kFloorsFile = "store/post_floors.json";
const std::string kPostsFile = "store/forum_posts.json";

// SeedSense::read files the HTML templates under "pages/", so the prefix alone tells them from the
// JSON. A path shorter than six characters simply does not match.
bool isPageTemplate(const std::string& rel) { return rel.compare(0, 6, "pages/") == 0; }

// Ids occur both as numbers and as strings, so both are brought to text before they are compared:
// 10086 and "10086" are equal. Any other kind of value becomes "", so two fields that are both
// absent also count as equal.
std::string referenceText(const kit::Value& v) { return v.isString() ? v.str() : v.isNumber() ? v.stringValue() : ""; }

// Returns a pointer into the list passed in, so it is good only while that list lives. If a number
// occurs twice the first floor wins, and nullptr means there is none.
const kit::Value* floorWithNumber(const kit::Value& floors, std::int64_t index) {
    for (const kit::Value& f : floors.arr()) {
        if (f["index"].integerValue() == index) return &f;
    }
    return nullptr;
}

// Every dictionary of the fixtures' JSON (not the page templates), with its file.
void eachRecord(const std::map<std::string, kit::Value>& files,
                const std::function<void(const std::string&, const kit::Value&)>& visit) {
    // The walk is a named std::function because the lambda has to call itself. A dictionary is
    // visited before the values inside it, and arrays are only passed through.
    std::function<void(const std::string&, const kit::Value&)> walk = [&](const std::string& rel, const kit::Value& v) {
        if (v.isArray()) {
            for (const kit::Value& e : v.arr()) walk(rel, e);
            return;
        }
        if (!v.isDict()) return;
        visit(rel, v);
        for (const auto& [key, x] : v.dict_()) walk(rel, x);
    };
    for (const auto& [rel, doc] : files) {
        if (!isPageTemplate(rel)) walk(rel, doc);
    }
}

}  // namespace

// Each check works from the loaded files alone and reports through note, so the order of the table
// sets only the order of the findings.
void SeedSense::checkReferences() {
    // A new kind of reference or count joins this table.
    const std::vector<std::pair<const char*, void (SeedSense::*)()>> kinds{
        {"floor to post, quote to floor, hot floor to floor", &SeedSense::checkFloors},
        {"notice to floor, post or board", &SeedSense::checkNoticeRows},
        {"row to post", &SeedSense::checkPostRows},
        {"a post's replies to its floors", &SeedSense::checkReplyCounts},
        {"an article's comments to its floors", &SeedSense::checkCommentCounts},
        {"a person's follows and fans to the follow lists", &SeedSense::checkFollowCounts},
    };
    for (const auto& kind : kinds) (this->*kind.second)();
}

// Maps each post id to whether it is gone: false opens normally, true opens as gone. An id missing
// from the map is held nowhere in the seed, which is what the callers test with count or find.
std::map<std::int64_t, bool> SeedSense::heldPosts() {
    std::map<std::int64_t, bool> posts;
    for (const kit::Value& post : file(kPostsFile)["posts"].arr()) posts[post["id"].integerValue()] = false;
    for (const auto& [board, notice] : file(kPostsFile)["notices"].dict_()) posts[notice["id"].integerValue()] = false;
    for (const kit::Value& id : file(kFloorsFile)["deleted"].arr()) {
        // Only ids already held are marked. Assigning without the count test would add an unknown
        // id to the map, and checkFloors could then no longer report it as a deletion of no post.
        if (posts.count(id.integerValue())) posts[id.integerValue()] = true;
    }
    // A fixture that answers a post's floors opens that post; one a
    // fixture only lists opens as gone.
    eachRecord(files_, [&](const std::string& rel, const kit::Value& v) {
        // The store's own posts were entered above, together with their deletions.
        if (rel == kPostsFile) return;
        if (v["postDetail"].isDict() && v["postFollowDetails"].isArray()) {
            // This assigns while the listing below uses emplace, so a post with floors ends up
            // open whichever file comes first. Listed first, it goes from true to false; listed
            // later, emplace leaves the false alone.
            posts[v["postDetail"]["id"].integerValue()] = false;
        }
        if (v.has("followCount") && v.has("topic")) posts.emplace(v["id"].integerValue(), true);
    });
    return posts;
}

// The store's floors win over those a fixture answers with. A null result means that nobody holds
// floors for the post, and checkReplyCounts treats that differently from an empty list.
const kit::Value& SeedSense::floorsOf(std::int64_t pid) {
    const kit::Value& held = file(kFloorsFile)["posts"][std::to_string(pid)]["floors"];
    if (held.isArray()) return held;
    for (const auto& [rel, doc] : files_) {
        if (doc["postDetail"].isDict() && doc["postDetail"]["id"].integerValue() == pid)
            return doc["postFollowDetails"];
    }
    return kit::Value::null();
}

// Floors are on a post of the store, numbered once; a quote names a floor
// before it as that floor reads (or, once it is gone, hides it); a hot floor
// is one of the post's floors.
void SeedSense::checkFloors() {
    const std::map<std::int64_t, bool> posts = heldPosts();
    for (const auto& [key, thread] : file(kFloorsFile)["posts"].dict_()) {
        const std::int64_t pid = kit::Value(key).integerValue();
        const std::string post = "post " + key;
        if (!posts.count(pid)) note(kFloorsFile, post + " has floors, but the store has no such post");
        const kit::Value& floors = thread["floors"];
        std::set<std::int64_t> numbers;
        for (const kit::Value& f : floors.arr()) {
            const std::int64_t index = f["index"].integerValue();
            const std::string floor = post + "'s floor " + std::to_string(index);
            if (f["pid"].integerValue() != pid)
                note(kFloorsFile, floor + " says it is on post " + referenceText(f["pid"]));
            // insert gives false for a number already seen, so of two floors numbered 4 the second
            // is reported. A number below 1 is reported without being entered.
            if (index < 1 || !numbers.insert(index).second) note(kFloorsFile, floor + " is numbered twice or below 1");
            // A qIndex of 0 means that the floor quotes nothing.
            const std::int64_t q = f["qIndex"].integerValue();
            if (q == 0) continue;
            const kit::Value* quoted = floorWithNumber(floors, q);
            // The cases run from the position of the quote to its text, and at most one is
            // reported per floor. Floor 3 quoting floor 3 or 5 stops here; floor 3 quoting a
            // missing floor 2 is accepted only if qDisplay is 0; a quoted floor that exists must
            // agree in nickname and content.
            if (q >= index) {
                note(kFloorsFile, floor + " quotes floor " + std::to_string(q) + ", which is not before it");
            } else if (!quoted && f["qDisplay"].integerValue() != 0) {
                note(kFloorsFile, floor + " quotes floor " + std::to_string(q) + ", which is not there, and shows it");
            } else if (quoted && (referenceText(f["qNickname"]) != referenceText((*quoted)["nickname"]) ||
                                  referenceText(f["qContent"]) != referenceText((*quoted)["content"]))) {
                note(kFloorsFile, floor + " quotes floor " + std::to_string(q) + " as \"" +
                                      referenceText(f["qContent"]) + "\" by " + referenceText(f["qNickname"]) +
                                      ", which reads \"" + referenceText((*quoted)["content"]) + "\" by " +
                                      referenceText((*quoted)["nickname"]));
            }
        }
        // A hot floor is a copy of a floor, so besides the number its writer and text have to
        // agree. A copy left behind after the floor was edited is reported like one whose number
        // does not exist.
        for (const kit::Value& hot : thread["hot"].arr()) {
            const kit::Value* f = floorWithNumber(floors, hot["index"].integerValue());
            if (!f || referenceText((*f)["uid"]) != referenceText(hot["uid"]) ||
                referenceText((*f)["content"]) != referenceText(hot["content"])) {
                note(kFloorsFile, post + "'s hot floor " + referenceText(hot["index"]) + " is not its floor " +
                                      referenceText(hot["index"]));
            }
        }
    }
    for (const kit::Value& id : file(kFloorsFile)["deleted"].arr()) {
        if (!posts.count(id.integerValue()))
            note(kFloorsFile, "deleted post " + referenceText(id) + " is no post of the store");
    }
}

// A notice that names a floor names one that is there, with its writer and
// text; a system notice names a board of the store, or a post of its reader.
void SeedSense::checkNoticeRows() {
    const std::string rel = "store/notice_lists.json";
    const std::map<std::int64_t, bool> posts = heldPosts();
    // Only the store's posts have a writer here. A post known from a fixture alone gets an empty
    // writer in the lookup below and so does not match a reader's uid.
    std::map<std::int64_t, std::string> writers;
    for (const kit::Value& post : file(kPostsFile)["posts"].arr())
        writers[post["id"].integerValue()] = referenceText(post["uid"]);
    const kit::Value& boards = file("store/boards.json")["boards"];
    for (const auto& [list, byPerson] : file(rel).dict_()) {
        for (const auto& [uid, rows] : byPerson.dict_()) {
            for (const kit::Value& row : rows.arr()) {
                const std::string who = list + " of " + uid + ": ";
                // A row with a pid or an index is about a floor. It is finished within this
                // branch, because the type and target tests further down are for system notices.
                if (row.has("pid") || row.has("index")) {
                    const std::int64_t pid = row["pid"].integerValue();
                    const kit::Value* f = floorWithNumber(floorsOf(pid), row["index"].integerValue());
                    const std::string named =
                        "floor " + referenceText(row["index"]) + " of post " + referenceText(row["pid"]);
                    if (!f) {
                        note(rel, who + "names " + named + ", which the post does not have");
                    } else if (referenceText((*f)["uid"]) != referenceText(row["pf_uid"]) ||
                               referenceText((*f)["content"]) != referenceText(row["pf_content"])) {
                        note(rel, who + "names " + named + " as \"" + referenceText(row["pf_content"]) + "\" by " +
                                      referenceText(row["pf_uid"]) + ", which reads \"" +
                                      referenceText((*f)["content"]) + "\" by " + referenceText((*f)["uid"]));
                    }
                    continue;
                }
                const std::int64_t type = row["type"].integerValue();
                const std::string target = referenceText(row["target"]);
                // Boards are keyed by the text of their id. Types up to 2 are checked against the
                // boards and types 3, 4, 6 and 7 against the reader's posts; type 5 and types
                // above 7 are checked against neither.
                if (type <= 2 && !boards.has(target)) {
                    note(rel, who + "notice \"" + referenceText(row["content"]) + "\" names board " + target +
                                  ", which is none");
                }
                const bool aboutAPost = type == 3 || type == 4 || type == 6 || type == 7;
                const auto post = posts.find(row["target"].integerValue());
                // The test against end() has to come first, since the other two read through the
                // iterator. A notice to 10086 about a post by 10087 is reported even though the
                // post exists.
                if (aboutAPost && (post == posts.end() || post->second || writers[post->first] != uid)) {
                    note(rel, who + "notice \"" + referenceText(row["content"]) + "\" names post " + target +
                                  ", which is not a post of theirs that is there");
                }
            }
        }
    }
}

// A row of a list names a post the seed holds (it may be gone since, and
// opens as gone).
void SeedSense::checkPostRows() {
    const std::map<std::int64_t, bool> posts = heldPosts();
    // Only the presence of the id counts. The gone flag that heldPosts gives with it is left
    // unread, so a favourite that has since been deleted passes.
    auto check = [&](const std::string& rel, const std::string& list, const kit::Value& id) {
        if (!posts.count(id.integerValue())) {
            note(rel, list + " names post " + referenceText(id) + ", which the seed does not hold");
        }
    };
    for (const auto& [uid, ids] : file("store/post_collections.json").dict_()) {
        for (const kit::Value& id : ids.arr()) check("store/post_collections.json", uid + "'s favourites", id);
    }
    const std::string home = "store/recommended_posts.json";
    for (const kit::Value& row : file(home)["featured"].arr()) check(home, "featured", row["id"]);
    for (const kit::Value& id : file(home)["recommended"].arr()) check(home, "recommended", id);
}

// A post, wherever it is listed, counts the floors it holds; a page of
// floors counts the rows it carries when it is the post's only page.
void SeedSense::checkReplyCounts() {
    eachRecord(files_, [&](const std::string& rel, const kit::Value& v) {
        // The two keys together mark a dictionary as a post, by the same test heldPosts uses for
        // listed posts.
        if (v.has("followCount") && v.has("topic")) {
            const kit::Value& floors = floorsOf(v["id"].integerValue());
            // A row outside the store's posts is passed over when nobody holds its floors, as
            // there is nothing to count. A post of the store is compared even without a floors
            // entry.
            if (!floors.isNull() || rel == kPostsFile) {
                const std::int64_t held = std::int64_t(floors.size());
                if (v["followCount"].integerValue() != held) {
                    note(rel, "post " + referenceText(v["id"]) + " counts " + referenceText(v["followCount"]) +
                                  " replies but holds " + std::to_string(held) + " floors");
                }
            }
        }
        // With 15 rows or more there may be further pages, so the count cannot be judged from this
        // one. A page of 7 rows that counts 9 is reported; a page of 15 that counts 40 is not.
        if (v.has("follow_count") && v["postFollowDetails"].isArray() && v["postFollowDetails"].size() < 15 &&
            v["follow_count"].integerValue() != std::int64_t(v["postFollowDetails"].size())) {
            note(rel, "a page of floors counts " + referenceText(v["follow_count"]) + " but carries " +
                          std::to_string(v["postFollowDetails"].size()));
        }
    });
}

// An article, wherever a fixture lists it, counts the floors its comment
// pages hold: its own, else the common ones.
void SeedSense::checkCommentCounts() {
    const kit::Value& seed = file("store/news_comments.json");
    // An article's own list is used even when it is empty and then counts 0. The common list
    // stands in only for an article that has no list at all.
    auto floorsFor = [&](const kit::Value& id) {
        const kit::Value& own = seed["articles"][referenceText(id)];
        return std::int64_t(own.isArray() ? own.size() : seed["common"].size());
    };
    eachRecord(files_, [&](const std::string& rel, const kit::Value& v) {
        // The title is asked for as well, so that other records with an id and a comment count are
        // not taken for articles.
        if (v.has("commentsCount") && v.has("id") && v.has("title") &&
            v["commentsCount"].integerValue() != floorsFor(v["id"])) {
            note(rel, "article " + referenceText(v["id"]) + " counts " + referenceText(v["commentsCount"]) +
                          " comments but holds " + std::to_string(floorsFor(v["id"])) + " floors");
        }
    });
}

// A person's profile counts the people they follow and the people who
// follow them as the follow lists hold them.
void SeedSense::checkFollowCounts() {
    const std::string rel = "store/user_profiles.json";
    const kit::Value& follows = file(rel)["follows"];
    // Fans are found by turning the follow lists round. If A follows B and C, and D follows B,
    // then B has 2 fans and C has 1.
    std::map<std::string, std::int64_t> fans;
    for (const auto& [uid, list] : follows.dict_()) {
        for (const kit::Value& other : list.arr()) ++fans[referenceText(other)];
    }
    for (const auto& [uid, profile] : file(rel)["profiles"].dict_()) {
        const std::int64_t following = std::int64_t(follows[uid].size());
        if (profile.has("followCount") && profile["followCount"].integerValue() != following) {
            note(rel, uid + " counts " + referenceText(profile["followCount"]) + " follows but follows " +
                          std::to_string(following));
        }
        // Someone who is in nobody's list gets 0 from the map lookup, so a profile claiming fans
        // for them is reported. A profile without the key claims nothing and is skipped.
        if (profile.has("fansCount") && profile["fansCount"].integerValue() != fans[uid]) {
            note(rel,
                 uid + " counts " + referenceText(profile["fansCount"]) + " fans but has " + std::to_string(fans[uid]));
        }
    }
}

}  // namespace backend::testing
