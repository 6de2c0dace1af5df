#pragma once
// The favourites kept on the device, "collectionList.plist": per user id
// (empty for a visitor) the lists "article", "post", "series", "car" and
// "carAsk" of id texts, oldest first, each id once.  Each call reads the
// file; a change writes it back whole.  A file that exists but cannot be
// read is kept aside under a name of its own when the next favourite is
// added, which then starts a fresh file.

#include <string>
#include <vector>

#include "kit/foundation/Value.h"

namespace client {

class CollectionData {
public:
    static constexpr const char* kFile = "collectionList.plist";

    // Adds the id to the user's list of the kind; an empty id is ignored.
    static void writeCollectData(const std::string& id, const std::string& key, const std::string& user);
    // The signed-in user's list of the kind (an empty list when there is none).
    static kit::Value getCollectKey(const std::string& key);
    // Removes the ids from the signed-in user's list of the kind; nothing
    // is written when the user has no entry.
    static void removeCollectValue(const std::vector<std::string>& ids, const std::string& key);

    static void collectArticleID(const std::string& articleId);
    static void collectPostID(const std::string& postId);
    static void collectSeriesCarID(const std::string& seriesId);
    static void collectCarID(const std::string& carId);
    static void askPriceCarID(const std::string& carId);
    static bool hasCollectArticle(const std::string& articleId);
    static bool hasCollectPost(const std::string& postId);
    static bool hasCollectSeriesCar(const std::string& seriesId);
    static bool hasCollectCar(const std::string& carId);
    static bool hasAskCar(const std::string& carId);
    static void removeArticleCollect(const std::vector<std::string>& articleIds);
    static void removePostCollect(const std::vector<std::string>& postIds);
    static void removeSeriesCarCollect(const std::vector<std::string>& seriesIds);
    static void removeCarCollect(const std::vector<std::string>& carIds);
    static kit::Value getArticleCollect();
    static kit::Value getPostCollect();
    static kit::Value getSeriesCarCollect();
    static kit::Value getCarCollect();
    static kit::Value getCarAsk();
};

}  // namespace client
