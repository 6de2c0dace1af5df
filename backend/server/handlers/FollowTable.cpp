#include "backend/server/handlers/FollowTable.h"

namespace backend {

kit::Value FollowTable::profilesSeed(Store& store) {
    auto seed = store.file("store/user_profiles.json");
    return seed && seed->isDict() ? *seed : kit::Value::dict();
}

kit::Value& FollowTable::profiles(Store& store) {
    kit::Value& kept = store.at("user_profiles", [&] { return profilesSeed(store)["profiles"]; });
    if (!kept.isDict()) kept = kit::Value::dict();
    return kept;
}

kit::Value& FollowTable::followsOf(Store& store, const std::string& uid) {
    kit::Value& all = store.at("follows", [&] {
        const kit::Value seeded = profilesSeed(store)["follows"];
        return seeded.isDict() ? seeded : kit::Value::dict();
    });
    if (!all.isDict()) all = kit::Value::dict();
    if (!all[uid].isArray()) all[uid] = kit::Value::array();
    return all[uid];
}

bool FollowTable::follows(Store& store, const std::string& uid, const std::string& other) {
    for (const kit::Value& v : followsOf(store, uid).arr()) {
        if (v.stringValue() == other) return true;
    }
    return false;
}

std::vector<std::string> FollowTable::fansOf(Store& store, const std::string& uid) {
    followsOf(store, uid);
    std::vector<std::string> fans;
    for (const auto& [other, list] : store.at("follows").dict_()) {
        if (other == uid || !list.isArray()) continue;
        for (const kit::Value& v : list.arr()) {
            if (v.stringValue() == uid) {
                fans.push_back(other);
                break;
            }
        }
    }
    return fans;
}

int FollowTable::relation(Store& store, const std::string& asker, const std::string& uid) {
    if (asker.empty() || asker == uid || !follows(store, asker, uid)) return 0;
    return follows(store, uid, asker) ? 2 : 1;
}

}  // namespace backend
