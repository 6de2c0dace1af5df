#pragma once
// Who follows whom, kept for the run in the store under "follows"
// ({uid: [uids followed]}), seeded from "store/user_profiles.json".  The
// live rooms' follow button, a user's page and the follows and fans lists
// all read and change this one table.

#include <string>
#include <vector>

#include "backend/server/Store.h"
#include "kit/foundation/Value.h"

namespace backend {

class FollowTable {
public:
    // The seed of the users' profiles and follows ({} when it is missing).
    static kit::Value profilesSeed(Store& store);
    // The users' public profiles by uid, kept for the run.
    static kit::Value& profiles(Store& store);
    // The uids `uid` follows, in the order they were followed.
    static kit::Value& followsOf(Store& store, const std::string& uid);
    static bool follows(Store& store, const std::string& uid, const std::string& other);
    // The uids that follow `uid`, in uid order.
    static std::vector<std::string> fansOf(Store& store, const std::string& uid);
    // 0 `asker` does not follow `uid`, 1 follows, 2 both follow each other.
    static int relation(Store& store, const std::string& asker, const std::string& uid);
};

}  // namespace backend
