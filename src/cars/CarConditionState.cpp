/*
 * Holds the choices of a condition search and turns option positions, slider values and service
 * replies into codes and texts. The code tables and caption tables are matched by position, so an
 * entry added to or moved in one needs the same change in its partner. The static functions work
 * from their arguments and these fixed tables; the chosen ids and the two prices are the state of
 * an instance. Selected positions are meant to pass through suvCodes or bodyTypeCodes before
 * setIds stores the resulting codes in a group.
 */
#include "src/cars/CarConditionState.h"

#include <algorithm>
#include <cstdio>

namespace client {
namespace {

// Above the slider's last mark the range has no upper bound.
constexpr std::int64_t kSliderTop = 50;

}  // namespace

// Position 0 is the code for all SUVs and matches the first caption of suvNames; suvSelection
// relies on that place and on the table's length. Like the other tables it is a local static,
// built on first use, so the returned reference stays valid.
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
// The codes are not in numeric order because they follow countryNames: position 1, 日本, sends "3"
// and position 2, 德国, sends "2".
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

const std::vector<std::string>& CarConditionState::suvNames() {
    static const std::vector<std::string> names{"全部SUV", "小型SUV", "紧凑型SUV", "中型SUV", "中大型SUV", "大型SUV"};
    return names;
}
const std::vector<std::string>& CarConditionState::typeNames() {
    static const std::vector<std::string> names{"轿车", "MPV", "跑车", "其他车型"};
    return names;
}
const std::vector<std::string>& CarConditionState::imgBadgeArr() {
    static const std::vector<std::string> names{"car_amount_one", "car_amount_two", "car_amount_three",
                                                "car_amount_four", "car_amount_all"};
    return names;
}

// Keeps the all-SUVs option in step with the five sizes. From the full set, dropping size 3
// reports 0 1 2 4 5, and removing 0 leaves 1 2 4 5. With 1 2 3 4 chosen, tapping 5 reports five
// sizes without 0, so 0 is appended and all six end selected. Smaller selections pass unchanged.
std::vector<int> CarConditionState::suvSelection(std::vector<int> reported, int tapped) {
    const std::size_t all = suvidsArr().size();
    if (reported.size() == all) return reported;  // all SUVs just chosen
    // Has to come before the five-of-six test: dropping option 0 from the full set leaves 1 to 5,
    // which would look like a completed set and select everything again.
    if (tapped == 0) return {};                   // all SUVs just dropped: every size goes
    if (reported.size() == all - 1) {
        // Five of six: either one size left the full set, or the fifth size completes it.
        auto first = std::find(reported.begin(), reported.end(), 0);
        if (first != reported.end()) {
            reported.erase(first);
        } else {
            reported.push_back(0);
        }
    }
    return reported;
}

namespace {
// Keeps the order of the positions, so the codes are sent in the order of choosing and not in
// table order.
std::vector<std::string> codesAt(const std::vector<std::string>& table, const std::vector<int>& positions) {
    std::vector<std::string> out;
    for (int p : positions) {
        // A position the table does not have sends nothing rather than a wrong code.
        if (p >= 0 && std::size_t(p) < table.size()) out.push_back(table[std::size_t(p)]);
    }
    return out;
}
}  // namespace

std::vector<std::string> CarConditionState::suvCodes(const std::vector<int>& positions) {
    return codesAt(suvidsArr(), positions);
}

std::vector<std::string> CarConditionState::bodyTypeCodes(BodyType type, const std::vector<int>& positions) {
    switch (type) {
    case Car: return codesAt(sedanidsArr(), positions);
    case Mpv: return {mpvcarID()};
    case SportsCar: return {sportscarID()};
    case Others: return codesAt(otheridsArr(), positions);
    }
    // Reached only for a value outside the enum, which yields no codes.
    return {};
}

std::string CarConditionState::badgeFor(std::size_t chosen) {
    if (chosen == 0) return {};
    // Counts beyond the table share the last picture: 3 chosen gives index 2, "car_amount_three",
    // while 7 is cut to 5 and gives index 4, "car_amount_all".
    return imgBadgeArr().at(std::min(chosen, imgBadgeArr().size()) - 1);
}

// The order of the three entries must match the Group enum, because ids and setIds use its value
// as the index. Prices are left as they are.
void CarConditionState::initCondsData() {
    codesArr_ = kit::Value::array({kit::Value{{"type", "1"}, {"ids", kit::Value::array()}},
                                   kit::Value{{"type", "2"}, {"ids", kit::Value::array()}},
                                   kit::Value{{"type", "3"}, {"ids", kit::Value::array()}}});
}

std::vector<std::string> CarConditionState::ids(Group g) const {
    std::vector<std::string> out;
    for (const auto& id : codesArr_.at(std::size_t(g)).get("ids").arr()) out.push_back(id.stringValue());
    return out;
}

// Replaces the group's whole list, so an empty vector clears the group and leaves its type in
// place.
void CarConditionState::setIds(Group g, const std::vector<std::string>& ids) {
    kit::Value list = kit::Value::array();
    for (const auto& id : ids) list.push(id);
    codesArr_.at(std::size_t(g))["ids"] = std::move(list);
}

// Up to and including 50 the range is bounded: "10" and "15" give "10-15", stored only on the
// final report so that dragging does not change the prices. Above 50 the prices are stored on
// every report: "20" and "55" give "20以上" with maxPrice "160", and "0" and "55" give "全部".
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
        if (!g.get("ids").empty()) return false;
    }
    return minPrice == "10万" && maxPrice == "15万";
}

// A refused reply says nothing about the number of matches, so the bar keeps its former enabled
// state. Only a successful reply changes it: 12 series and 40 models give an enabled "共12个车系40个车型"
// with the arrow, and no series disables the bar.
CarConditionState::Bar CarConditionState::bar(const kit::Value& reply, bool wasEnabled) {
    if (reply.get("result").get("status").integerValue() != 1) return {"筛选失败，请稍候重试", wasEnabled, false};
    const kit::Value& datas = reply["datas"];
    if (datas.get("seriesNum").integerValue() > 0) {
        return {"共" + datas.get("seriesNum").stringValue() + "个车系" + datas.get("modelNum").stringValue() + "个车型", true,
                true};
    }
    return {"未找到符合条件的车系", false, false};
}

CarConditionState::Bar CarConditionState::barForTransportFailure(bool wasEnabled) {
    return {"网络不可用，请检查", wasEnabled, false};
}

// Keeps the enabled state until the count arrives, but hides the arrow, since there is no result
// to show yet.
CarConditionState::Bar CarConditionState::barWhileCounting(bool wasEnabled) {
    return {"正在筛选车型...", wasEnabled, false};
}

}  // namespace client
