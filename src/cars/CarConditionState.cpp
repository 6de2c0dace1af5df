#include "src/cars/CarConditionState.h"

#include <cstdio>

namespace client {
namespace {

// Above the slider's last mark the range has no upper bound.
constexpr std::int64_t kSliderTop = 50;

}  // namespace

const std::vector<std::string>& CarConditionState::suvidsArr() {
    static const std::vector<std::string> ids{"17", "12", "13", "14", "15", "16"};
    return ids;
}
const std::vector<std::string>& CarConditionState::sedanidsArr() {
    static const std::vector<std::string> ids{"2", "3", "4", "5", "6"};
    return ids;
}
const std::string& CarConditionState::mpvcarID() {
    static const std::string id = "7";
    return id;
}
const std::string& CarConditionState::sportscarID() {
    static const std::string id = "8";
    return id;
}
const std::vector<std::string>& CarConditionState::otheridsArr() {
    static const std::vector<std::string> ids{"9", "10", "11"};
    return ids;
}
const std::vector<std::string>& CarConditionState::countryidsArr() {
    static const std::vector<std::string> ids{"1", "3", "2", "4", "5", "6", "13"};
    return ids;
}
const std::vector<std::string>& CarConditionState::madeidsArr() {
    static const std::vector<std::string> ids{"1", "2"};
    return ids;
}
const std::vector<std::string>& CarConditionState::countryNames() {
    static const std::vector<std::string> names{"中国", "日本", "德国", "美国", "韩国", "法国", "其他"};
    return names;
}
const std::vector<std::string>& CarConditionState::sedanNames() {
    static const std::vector<std::string> names{"小型", "紧凑型", "中型", "中大型", "大型"};
    return names;
}
const std::vector<std::string>& CarConditionState::otherNames() {
    static const std::vector<std::string> names{"皮卡", "微面", "轻客"};
    return names;
}

void CarConditionState::initCondsData() {
    codesArr_ = kit::Value::array({kit::Value{{"type", "1"}, {"ids", kit::Value::array()}},
                                   kit::Value{{"type", "2"}, {"ids", kit::Value::array()}},
                                   kit::Value{{"type", "3"}, {"ids", kit::Value::array()}}});
}

std::vector<std::string> CarConditionState::ids(Group g) const {
    std::vector<std::string> out;
    for (const auto& id : codesArr_.at(std::size_t(g))["ids"].arr()) out.push_back(id.stringValue());
    return out;
}

void CarConditionState::setIds(Group g, const std::vector<std::string>& ids) {
    kit::Value list = kit::Value::array();
    for (const auto& id : ids) list.push(id);
    codesArr_.at(std::size_t(g))["ids"] = std::move(list);
}

std::string CarConditionState::priceReport(const std::string& min, const std::string& max, bool final) {
    if (kit::leadingInteger(max) <= kSliderTop) {
        if (final) {
            minPrice = min;
            maxPrice = max;
        }
        return min + "-" + max;
    }
    maxPrice = "160";
    if (kit::leadingInteger(min) > 0) {
        minPrice = min;
        return min + "以上";
    }
    minPrice = "0";
    return "全部";
}

bool CarConditionState::isUntouched() const {
    for (const auto& g : codesArr_.arr()) {
        if (!g["ids"].empty()) return false;
    }
    return minPrice == "10万" && maxPrice == "15万";
}

CarConditionState::Bar CarConditionState::bar(const kit::Value& reply, bool wasEnabled) {
    if (reply["result"]["status"].integerValue() != 1) return {"筛选失败，请稍候重试", wasEnabled, false};
    const kit::Value& datas = reply["datas"];
    if (datas["seriesNum"].integerValue() > 0) {
        return {"共" + datas["seriesNum"].stringValue() + "个车系" + datas["modelNum"].stringValue() + "个车型", true,
                true};
    }
    return {"未找到符合条件的车系", false, false};
}

CarConditionState::Bar CarConditionState::barForTransportFailure(bool wasEnabled) {
    return {"网络不可用，请检查", wasEnabled, false};
}

CarConditionState::Bar CarConditionState::barWhileCounting(bool wasEnabled) {
    return {"正在筛选车型...", wasEnabled, false};
}

}  // namespace client
