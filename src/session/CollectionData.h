#pragma once
// The favourites kept on the device, "collectionList.plist": per user id
// (empty for a visitor) the lists "series", "car" and "carAsk" of id texts.
// Each call reads the file; a change writes it back whole.

#include <string>
#include <vector>

namespace client {

class CollectionData {
public:
    static constexpr const char* kFile = "collectionList.plist";

    static void collectSeriesCarID(const std::string& seriesId);
    static void collectCarID(const std::string& carId);
    static void askPriceCarID(const std::string& carId);
    static bool hasCollectSeriesCar(const std::string& seriesId);
    static bool hasCollectCar(const std::string& carId);
    static bool hasAskCar(const std::string& carId);
    static void removeSeriesCarCollect(const std::vector<std::string>& seriesIds);
    static void removeCarCollect(const std::vector<std::string>& carIds);
};

}  // namespace client
