/*
 * Builds a user's profile reply in layers: the fixture's reply or a bare success, then neutral
 * values where the fixture's record is another user's, then the fields the stored profile has.
 * Cars, follow counts and the asker's relation are filled in last from their own sources, so they
 * replace whatever the earlier layers held.
 */
#include "backend/server/handlers/UserProfile.h"

#include <string>

#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/FollowTable.h"
#include "backend/server/handlers/UserCars.h"

namespace backend {

namespace {

// What a user's record says of itself when the store holds nothing for it:
// the fixture's own record belongs to one user and is no other user's.
kit::Value neutralInfo() {
    return kit::Value{{"comment", ""},
                      {"age", 0},
                      {"phone", ""},
                      {"e_verify_status", 0},
                      {"f_verify_status", 0},
                      {"isonline", 0},
                      {"latitude", 0},
                      {"longitude", 0},
                      {"icon_original", ""},
                      {"ref_car_types", kit::Value::array()},
                      {"cert_car_types", kit::Value::array()},
                      {"user_tags", kit::Value::array()},
                      {"post_tag_roles", kit::Value::array()},
                      {"user_extra_info", kit::Value{{"publicStatus", 0}}}};
}

}  // namespace

kit::Value userProfileReply(ServiceCall& call) {
    kit::Value reply = call.fixture ? *call.fixture : kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}};
    const std::string uid = call.request.data["userid"].stringValue();
    const kit::Value profile = FollowTable::profile(call.store, uid);
    if (profile.isNull()) return AccountTable::reply(0, "用户不存在");
    kit::Value& info = reply["user_info"];
    // With no fixture, user_info is no dictionary yet and also starts neutral. Keeping another
    // user's record would leak its values into each field the profile lacks.
    if (!info.isDict() || info["uid"].stringValue() != uid) info = neutralInfo();
    for (const char* key : {"nickname", "icon", "icon_original", "sex", "age", "comment", "phone", "post_tag_roles",
                            "ref_car_types"}) {
        // Only fields the profile has are copied, so a missing one keeps its earlier value, such
        // as age 0 from the neutral record.
        if (profile.has(key)) info[key] = profile[key];
    }
    info["cert_car_types"] = UserCars::of(call.store, uid);
    // The neutral record has no uid, so it is set here for both cases.
    info["uid"] = uid;
    info["is_third_party"] = profile["third_party_id"].stringValue().empty() ? 0 : 1;
    kit::Value& extra = info["user_extra_info"];
    // The neutral record brings this dictionary; a fixture record kept for the same user may not,
    // and the writes below need one.
    if (!extra.isDict()) extra = kit::Value::dict();
    if (profile.has("publicStatus")) extra["publicStatus"] = profile["publicStatus"];
    extra["followCount"] = profile["followCount"];
    extra["fansCount"] = profile["fansCount"];
    // The relation runs from the signed-in asker to the profile's user, so the same profile can
    // differ between askers.
    extra["relation"] = FollowTable::relation(call.store, AccountTable::signedInUid(call.request), uid);
    return reply;
}

}  // namespace backend
