#pragma once
// The forum's local store, "community.plist": the board tree offered by the
// board pickers and the composer, the boards cheered on this device today,
// each user's three unread-notice counters ("%d,%d,%d": community, system,
// news), each user's count of awarded but unclaimed achievements, and the
// community home's cached first pages (written by that screen).
// Every change writes the whole file back; reads of an unchanged file come
// from the property-list cache.  Counts saturate rather than overflow.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class CommunityFile {
public:
    // Stores the board tree (an array of group nodes, or null).  The first
    // call creates the file with the built-in tree, whatever it is given.
    static void writeCommunityPlate(const kit::Value& plates);
    // The built-in tree: the topic, car-series and area groups.
    static kit::Value returnNormalData();
    // The stored tree; null when there is none.
    static kit::Value getCommunityPlate();
    // The whole store read in place, without a copy (its "plates" is the
    // tree); null when there is none.
    static std::shared_ptr<const kit::Value> sharedStore();

    // Empties the cheered boards once a new day has begun.
    static void resetPlateActive();
    static void writeActivePlate(std::int64_t plateId);
    // The ids of the boards cheered today; null when there is no store.
    static kit::Value getActivePlates();

    // The signed-in user's counters, "0,0,0" when missing or malformed.
    static std::string getUnreadString();
    // Adds one to counter 0 (community), 1 (system) or 2 (news); any other
    // index rewrites the counters unchanged.
    static void writeUnreadMessage(int index);
    static int getCommunityUnreadMessage();
    static int getSystemUnreadMessage();
    static int getNewsUnreadMessage();
    static int getUnreadMessage();

    static void addAchievement();
    // One fewer, never below zero.
    static void catchAchievement();
    static int getUncatchedAchievementNumber();

    // The community home's cached first pages, by key.
    static constexpr const char* kRecommendKey = "recommend";  // recommended posts
    static constexpr const char* kHotKey = "hot";              // the featured posts above them
    static constexpr const char* kAllKey = "all";              // latest posts of every board
    static constexpr const char* kFocusKey = "focus";          // latest posts of the followed boards
    static constexpr const char* kHotPlatesKey = "hotPlates";  // hot boards
    static constexpr const char* kHotTopicKey = "hotTopic";    // hot topics
    // Replaces the list under the key (an empty list too) with its entries
    // cleaned of nulls: their own values, those of each "postImages" element
    // and of "postTagRecommend".  Entries that are not dictionaries are left
    // out.  Nothing happens for a value that is not a list, an empty key or
    // before the store exists.
    static void storeData(const kit::Value& list, const std::string& key);
    // The list under the key, its dictionary entries only; null when the
    // store, the key or a list is missing.
    static kit::Value getHotDataWithKey(const std::string& key);
};

}  // namespace client
