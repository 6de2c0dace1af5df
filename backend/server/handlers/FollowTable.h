#pragma once
// Who follows whom: the store's "follows" rows.  The live rooms' follow
// button, a user's page, the follows and fans lists and every count of
// follows and fans read and change this one table, so a count is always the
// length of its list.

#include <cstdint>
#include <string>
#include <vector>

#include "backend/server/Store.h"
#include "kit/foundation/Value.h"

namespace backend {

class FollowTable {
public:
    // A known user's public record (account or profile), with the counts
    // "followCount" and "fansCount" of the relation rows; null for none.
    static kit::Value profile(Store& store, const std::string& uid);
    // The uids `uid` follows, in the order they were followed.
    static std::vector<std::string> followsOf(Store& store, const std::string& uid);
    static bool follows(Store& store, const std::string& uid, const std::string& other);
    // The uids that follow `uid`, in uid order.
    static std::vector<std::string> fansOf(Store& store, const std::string& uid);
    static std::int64_t followCount(Store& store, const std::string& uid);
    static std::int64_t fansCount(Store& store, const std::string& uid);
    // Starts or stops `uid` following `other`.
    static bool setFollowing(Store& store, const std::string& uid, const std::string& other, bool follow);
    // 0 `asker` does not follow `uid`, 1 follows, 2 both follow each other.
    static int relation(Store& store, const std::string& asker, const std::string& uid);
};

}  // namespace backend
