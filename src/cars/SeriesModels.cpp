#include "src/cars/SeriesModels.h"

namespace client {

std::optional<SeriesModels> SeriesModels::fromReply(const kit::Value& reply) {
    const kit::Value& datas = reply["datas"];
    if (!datas.isDict()) return std::nullopt;
    if (reply.get("result").has("status") && reply.get("result").get("status").intValue() < 0) return std::nullopt;
    SeriesModels s;
    s.seriesName = datas.get("seriesName").stringValue();
    s.guidePrice = datas.get("guidePrice").stringValue();
    if (datas.get("images").isArray()) {
        for (const kit::Value& url : datas.get("images").arr()) {
            if (url.isString() && !url.str().empty()) s.imgUrlArr.push_back(url.str());
        }
    }
    if (datas.get("carClub").isDict()) s.carClub = datas["carClub"];
    s.yearArr.push_back(kAllTab);
    const kit::Value& groups = datas["yearOfModels"];
    if (groups.isArray()) {
        for (const kit::Value& group : groups.arr()) {
            if (!group.isDict()) continue;
            kit::Value models = kit::Value::array();
            if (group.get("models").isArray()) {
                for (const kit::Value& m : group.get("models").arr()) {
                    if (m.isDict()) models.push(m);
                }
            }
            const std::size_t index = s.yearModelsArr.size();
            if (group.has("yearOfModel") && !group.get("yearOfModel").isNull()) {
                s.yearArr.push_back(group.get("yearOfModel").stringValue());
                s.tabGroups.push_back(index);
            }
            for (const kit::Value& m : models.arr()) s.allYearModelsArr.push(m);
            s.yearModelsArr.push_back(std::move(models));
        }
    }
    return s;
}

std::optional<std::size_t> SeriesModels::groupOfTab(std::int64_t index) const {
    if (index < 1 || std::size_t(index) > tabGroups.size()) return std::nullopt;
    return tabGroups[std::size_t(index - 1)];
}

const kit::Value& SeriesModels::modelsFor(std::optional<std::int64_t> loadIndex) const {
    if (!loadIndex) return allYearModelsArr;
    auto group = groupOfTab(*loadIndex + 1);
    if (!group) return allYearModelsArr;
    return yearModelsArr[*group];
}

}  // namespace client
