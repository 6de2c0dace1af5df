// The boards' cards and their managers (community function 24, op_type 13).
#include "backend/server/handlers/Boards.h"

#include <algorithm>
#include <utility>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/CarCatalogue.h"
#include "backend/server/handlers/CarClubs.h"
#include "backend/server/handlers/ForumPostPages.h"

namespace backend {
namespace {

std::string boardKey(std::int64_t id) { return std::to_string(id); }

// Creates the "follows" map when it is missing and returns it in place, so changes made through
// the reference are kept in the store.
kit::Value& followLists(Store& store) {
    kit::Value& follows = Boards::doc(store)["follows"];
    if (!follows.isDict()) follows = kit::Value::dict();
    return follows;
}

// Op 13: the board's heads and deputies, made-up managers and accounts alike.
kit::Value managers(ServiceCall& call) {
    const std::int64_t id = call.request.data["tag_id"].integerValue();
    const auto record = Boards::board(call.store, id);
    if (!record) return AccountTable::reply(0, "专区不存在");
    kit::Value main = kit::Value::array();
    kit::Value deputies = kit::Value::array();
    // Sorts a person into one of the two lists by role. Any other role drops the person, which is
    // how accounts with no role on this board fall out of the loop over all users.
    auto add = [&](kit::Value person, std::int64_t role) {
        if (role == 1) main.push(std::move(person));
        if (role == 2) deputies.push(std::move(person));
    };
    const kit::Value users = AccountTable::users(call.store);
    for (const auto& [uid, user] : users.dict_()) {
        add(kit::Value{{"uid", uid}, {"nickname", user["nickname"]}, {"icon", user["icon"]}},
            Boards::role(call.store, uid, id));
    }
    // People in the board's own record carry their role with them and come after the accounts in
    // both lists.
    for (const kit::Value& person : (*record)["managers"].arr()) {
        add(kit::Value{{"uid", person["uid"]}, {"nickname", person["nickname"]}, {"icon", person["icon"]}},
            person["role"].integerValue());
    }
    kit::Value reply = AccountTable::reply(1, "");
    reply["tagMainManager"] = std::move(main);
    reply["tagSubMangers"] = std::move(deputies);
    if (record->has("carClubFounderNumber")) reply["carClubFounderNumber"] = (*record)["carClubFounderNumber"];
    return reply;
}

const HandlerRegistration boardManagers("QA_platform", 24, 13, managers);

}  // namespace

// Repairs the document's outer shape on each call, so callers can index "boards" straight away.
// "follows" and "cheers" are not set up here; the code that uses them checks them itself.
kit::Value& Boards::doc(Store& store) {
    kit::Value& doc = store.at("boards");
    if (!doc.isDict()) doc = kit::Value::dict();
    if (!doc["boards"].isDict()) doc["boards"] = kit::Value::dict();
    return doc;
}

// Puts a board together from its stored record, its car club and the catalogue. The const view of
// the boards keeps a lookup from adding a key.
std::optional<kit::Value> Boards::board(Store& store, std::int64_t id) {
    if (id <= 0) return std::nullopt;
    const kit::Value& boards = std::as_const(doc(store))["boards"];
    const std::string key = boardKey(id);
    std::optional<kit::Value> record;
    if (boards.has(key)) record = boards[key];
    // The club is asked even when no record was found, since a club's board may have none; a blank
    // record is then made up. The club's name, members and id replace whatever the record held,
    // and the brand name is used just for boards without a club.
    if (auto club = clubOfBoard(store, id)) {
        if (!record) {
            record = kit::Value{{"active", 0},    {"cptid", 0}, {"tptid", 0}, {"notice", ""},
                                {"managers", kit::Value::array()}, {"carClubFounderNumber", 0}};
        }
        (*record)["tag"] = (*club)["name"].stringValue() + "车友会";
        (*record)["members"] = (*club)["members"];
        (*record)["cid"] = (*club)["id"];
    } else if (record && record->has("brand")) {
        (*record)["tag"] = CarCatalogue(store).brandName((*record)["brand"].integerValue());
    }
    // Counted from the posts themselves, so the figure never exceeds what the board lists.
    if (record) (*record)["todayPostNum"] = ForumPostPages::postedToday(store, id);
    return record;
}

std::int64_t Boards::role(Store& store, const std::string& uid, std::int64_t id) {
    if (uid.empty()) return 0;
    const kit::Value user = AccountTable::user(store, uid);
    for (const kit::Value& r : user["post_tag_roles"].arr()) {
        // The first entry for the board decides; later entries for the same board are not looked
        // at.
        if (r["postTagId"].integerValue() == id) return r["role"].integerValue();
    }
    return 0;
}

// Joins the shared record with what depends on the caller: follow status and role. For an empty
// uid both come out as 0. The picture names are built from the id, so board 12 uses 12_bg.jpg and
// 12.png.
kit::Value Boards::userInfo(Store& store, const std::string& uid, std::int64_t id) {
    const auto record = board(store, id);
    if (!record) return {};
    const kit::Value& b = *record;
    const std::string picture = "http://img.vantrel.test/board/" + boardKey(id);
    return kit::Value{{"followStatus", follows(store, uid, id) ? 1 : 0},
                      {"members", b["members"]},
                      {"todayPostNum", b["todayPostNum"]},
                      {"active", b["active"]},
                      {"tag", b["tag"]},
                      {"id", id},
                      {"notice", b["notice"]},
                      {"tagImage", picture + "_bg.jpg"},
                      {"tagIcon", picture + ".png"},
                      {"postTagRole", role(store, uid, id)},
                      {"cid", b["cid"]},
                      {"cptid", b["cptid"]},
                      {"tptid", b["tptid"]}};
}

std::vector<std::int64_t> Boards::followed(Store& store, const std::string& uid) {
    std::vector<std::int64_t> ids;
    if (uid.empty()) return ids;
    // Read through a const view so that asking about a user who follows nothing does not add an
    // entry for them.
    const kit::Value& list = std::as_const(followLists(store))[uid];
    for (const kit::Value& id : list.arr()) ids.push_back(id.integerValue());
    return ids;
}

bool Boards::follows(Store& store, const std::string& uid, std::int64_t id) {
    const auto ids = followed(store, uid);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool Boards::setFollow(Store& store, const std::string& uid, std::int64_t id, bool follow) {
    // Stops when the wanted state already holds, which keeps a board from being listed twice and
    // tells the caller that nothing changed. An empty uid is turned away here, before a list could
    // be made for it.
    if (uid.empty() || follows(store, uid, id) == follow) return false;
    kit::Value& list = followLists(store)[uid];
    // A user's first follow finds no array yet, so one is made before the push.
    if (!list.isArray()) list = kit::Value::array();
    if (follow) {
        list.push(id);
        return true;
    }
    // Drops every entry equal to id and keeps the order of the rest: [3, 8, 5] without 8 becomes
    // [3, 5].
    kit::Value kept = kit::Value::array();
    for (const kit::Value& entry : list.arr()) {
        if (entry.integerValue() != id) kept.push(entry);
    }
    list = std::move(kept);
    return true;
}

}  // namespace backend
