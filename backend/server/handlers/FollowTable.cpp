/*
 * Answers who follows whom from the rows of follows(uid, other, seq), where uid is the follower
 * and other the one followed. Lists and counts filter on the same column, uid for follows and
 * other for fans, so they agree without a stored counter. The profile adds both counts to the
 * user's record.
 */
#include "backend/server/handlers/FollowTable.h"

#include "backend/server/handlers/AccountTable.h"

namespace backend {

namespace {

std::vector<std::string> relationUids(Store& store, const std::string& sql, const std::string& uid) {
    std::vector<std::string> out;
    for (const auto& row : store.db().rows(sql, {uid})) out.push_back(row[0].stringValue());
    return out;
}

std::int64_t relationCount(Store& store, const std::string& sql, const std::string& uid) {
    auto n = store.db().one(sql, {uid});
    return n ? n->integerValue() : 0;
}

}  // namespace

kit::Value FollowTable::profile(Store& store, const std::string& uid) {
    kit::Value user = AccountTable::anyUser(store, uid);
    if (user.isNull()) return user;
    // Dropped here so that no caller receives it with the profile.
    user.erase("password");
    user["followCount"] = followCount(store, uid);
    user["fansCount"] = fansCount(store, uid);
    return user;
}

std::vector<std::string> FollowTable::followsOf(Store& store, const std::string& uid) {
    return relationUids(store, "SELECT other FROM follows WHERE uid = ? ORDER BY seq", uid);
}

std::vector<std::string> FollowTable::fansOf(Store& store, const std::string& uid) {
    return relationUids(store, "SELECT uid FROM follows WHERE other = ? ORDER BY uid", uid);
}

std::int64_t FollowTable::followCount(Store& store, const std::string& uid) {
    return relationCount(store, "SELECT count(*) FROM follows WHERE uid = ?", uid);
}

std::int64_t FollowTable::fansCount(Store& store, const std::string& uid) {
    return relationCount(store, "SELECT count(*) FROM follows WHERE other = ?", uid);
}

bool FollowTable::follows(Store& store, const std::string& uid, const std::string& other) {
    return store.db().one("SELECT 1 FROM follows WHERE uid = ? AND other = ?", {uid, other}).has_value();
}

bool FollowTable::setFollowing(Store& store, const std::string& uid, const std::string& other, bool follow) {
    if (!follow) return store.db().run("DELETE FROM follows WHERE uid = ? AND other = ?", {uid, other});
    // A repeated follow succeeds without a second row, so the count and the place in the list stay
    // as they were.
    if (follows(store, uid, other)) return true;
    // The new seq is one above the highest of the whole table, not just this user's: after 7 comes
    // 8, and coalesce gives 1 in an empty table.
    return store.db().run(
        "INSERT INTO follows(uid, other, seq) VALUES(?, ?, (SELECT coalesce(max(seq), 0) + 1 FROM follows))",
        {uid, other});
}

int FollowTable::relation(Store& store, const std::string& asker, const std::string& uid) {
    // An empty asker, or one asking about itself, gets 0 before the table is read.
    if (asker.empty() || asker == uid || !follows(store, asker, uid)) return 0;
    return follows(store, uid, asker) ? 2 : 1;
}

}  // namespace backend
