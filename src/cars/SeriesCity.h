#pragma once
// The city a series is priced for: the area list of provinces and cities,
// lookups by exact name (a name listed twice gives the later city) and the
// city search.  The series screen keeps one and decides when to ask.

#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"

namespace client {

class SeriesCity {
public:
    static constexpr int kDefaultCityId = 130;
    static constexpr const char* kFallbackCity = "广州";

    // Takes the area reply's "cities" groups.  False, and nothing changes,
    // when a list is present already (a second reply must not add a second
    // copy) or the reply holds no groups.
    bool takeAreaList(const kit::Value& groups);
    bool hasAreaList() const { return !indexArr.empty(); }

    // The id of the last city with exactly this name.
    std::optional<int> cityIdNamed(const std::string& name) const;
    // Names containing the text (case-sensitive), in list order.
    std::vector<std::string> search(const std::string& text) const;
    // The cities of province `row` of group `section`; empty out of range.
    kit::Value citiesOf(int section, int row) const;
    int provinceCount(int section) const;

    // A geocoded city name without its administrative suffix (its last
    // character, which may take several bytes); empty stays empty.
    static std::string withoutSuffix(const std::string& city);

    std::vector<std::string> indexArr;
    kit::Value areaArr = kit::Value::array();
    kit::Value allCitys = kit::Value::array();
    std::vector<std::string> finalAllCity;
};

}  // namespace client
