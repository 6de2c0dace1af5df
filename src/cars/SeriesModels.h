#pragma once
// What a series reply holds for the series screen: name, guide price,
// pictures, club record and the model-year groups with their tabs.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"

namespace client {

class SeriesModels {
public:
    static constexpr const char* kAllTab = " 全部 ";

    // From a reply's "datas"; nullopt when the reply carries none (a server
    // error), so the screen keeps what it shows.
    static std::optional<SeriesModels> fromReply(const kit::Value& reply);

    std::string seriesName;
    std::string guidePrice;
    std::vector<std::string> imgUrlArr;
    kit::Value carClub = kit::Value::dict();
    // Tab titles: " 全部 " first, then one per group that names its year.
    std::vector<std::string> yearArr;
    // Every group's models, named or not.
    std::vector<kit::Value> yearModelsArr;
    kit::Value allYearModelsArr = kit::Value::array();
    // The group each year tab (from the second) lists: a group without its
    // year has no tab, and the tabs after it still list the group they name.
    std::vector<std::size_t> tabGroups;

    // The group tab `index` (0: all) lists; nullopt for all models or a tab
    // beyond this reply.
    std::optional<std::size_t> groupOfTab(std::int64_t index) const;
    // The models a tab choice lists: all for nothing or a stale choice.
    const kit::Value& modelsFor(std::optional<std::int64_t> loadIndex) const;
};

}  // namespace client
