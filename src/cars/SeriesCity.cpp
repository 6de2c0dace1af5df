#include "src/cars/SeriesCity.h"

namespace client {

bool SeriesCity::takeAreaList(const kit::Value& groups) {
    if (hasAreaList() || !groups.isArray() || groups.empty()) return false;
    for (const kit::Value& group : groups.arr()) {
        if (!group.isDict()) continue;
        indexArr.push_back(group.get("prefix").stringValue());
        areaArr.push(group);
        const kit::Value& provinces = group["provinces"];
        if (!provinces.isArray()) continue;
        for (const kit::Value& province : provinces.arr()) {
            const kit::Value& cities = province["cities"];
            if (!cities.isArray()) continue;
            for (const kit::Value& city : cities.arr()) {
                if (!city.isDict()) continue;
                allCitys.push(city);
                finalAllCity.push_back(city.get("name").stringValue());
            }
        }
    }
    return hasAreaList();
}

std::optional<int> SeriesCity::cityIdNamed(const std::string& name) const {
    std::optional<int> id;
    for (const kit::Value& city : allCitys.arr()) {
        if (city.get("name").stringValue() == name) id = city.get("id").intValue();
    }
    return id;
}

std::vector<std::string> SeriesCity::search(const std::string& text) const {
    std::vector<std::string> found;
    if (text.empty()) return found;
    for (const std::string& name : finalAllCity) {
        if (name.find(text) != std::string::npos) found.push_back(name);
    }
    return found;
}

int SeriesCity::provinceCount(int section) const {
    if (section < 0 || std::size_t(section) >= areaArr.size()) return 0;
    const kit::Value& provinces = areaArr.at(std::size_t(section))["provinces"];
    return provinces.isArray() ? int(provinces.size()) : 0;
}

kit::Value SeriesCity::citiesOf(int section, int row) const {
    if (row < 0 || row >= provinceCount(section)) return kit::Value::array();
    const kit::Value& cities = areaArr.at(std::size_t(section))["provinces"].at(std::size_t(row))["cities"];
    return cities.isArray() ? cities : kit::Value::array();
}

std::string SeriesCity::withoutSuffix(const std::string& city) {
    if (city.empty()) return city;
    std::size_t end = city.size() - 1;
    // Step back over UTF-8 continuation bytes to the last character's start.
    while (end > 0 && (static_cast<unsigned char>(city[end]) & 0xC0) == 0x80) --end;
    return city.substr(0, end);
}

}  // namespace client
