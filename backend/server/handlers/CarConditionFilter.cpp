// Condition counts (function 2, op_type 2) and result pages (op_type 3) of the
// car-data service, answered from the car catalogue's series by the
// conditions actually sent: the price range in 万 (160 means no upper bound)
// and the code groups "1" size class or body type, "2" country, "3" origin.

#include <algorithm>
#include <cstdint>
#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/CarCatalogue.h"

namespace backend {
namespace {

constexpr double kNoUpperBound = 160;

kit::Value okReply(kit::Value datas) {
    return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"datas", std::move(datas)}};
}

kit::Value badRequest() {
    return kit::Value{{"result", kit::Value{{"status", 0}, {"reason", "参数错误"}}}};
}

// Size class "17" is every SUV, the sizes "12" to "16" one each.
constexpr const char* kAllSuvs = "17";
bool isSuvSize(const std::string& code) {
    return code == "12" || code == "13" || code == "14" || code == "15" || code == "16";
}

bool codeMatches(const std::string& type, const std::string& sent, const std::string& code) {
    if (sent == code) return true;
    return type == "1" && sent == kAllSuvs && isSuvSize(code);
}

// The codes of one group as sent; an empty list puts no condition.
bool groupAccepts(const kit::Value& groups, const std::string& type, const std::string& code) {
    if (!groups.isArray()) return true;
    for (const auto& g : groups.arr()) {
        if (g["type"].stringValue() != type) continue;
        const kit::Value& ids = g["ids"];
        if (!ids.isArray() || ids.empty()) return true;
        return std::any_of(ids.arr().begin(), ids.arr().end(),
                           [&](const kit::Value& id) { return codeMatches(type, id.stringValue(), code); });
    }
    return true;
}

struct Match {
    kit::Value series;  // the record as the client receives it
    std::int64_t models = 0;
};

// The series that match, each with only its matching models, grouped by engine.
std::vector<Match> matches(const kit::Value& serieses, const kit::Value& conds) {
    const double minPrice = conds["minPrice"].doubleValue();
    double maxPrice = conds["maxPrice"].doubleValue();
    if (maxPrice >= kNoUpperBound) maxPrice = 1e9;
    const kit::Value& groups = conds["conds"];
    std::vector<Match> out;
    for (const auto& s : serieses.arr()) {
        if (!groupAccepts(groups, "1", s["classCode"].stringValue()) ||
            !groupAccepts(groups, "2", s["countryCode"].stringValue()) ||
            !groupAccepts(groups, "3", s["originCode"].stringValue())) {
            continue;
        }
        kit::Value engines = kit::Value::array();
        std::int64_t count = 0;
        for (const auto& m : s["models"].arr()) {
            const double price = m["priceValue"].doubleValue();
            if (price < minPrice || price > maxPrice) continue;
            ++count;
            kit::Value model{{"id", m["id"]}, {"name", m["name"]}, {"brief", m["brief"]}, {"price", m["price"]}};
            CarCatalogue::addToGroup(engines, "engine", m["engine"], std::move(model));
        }
        if (count == 0) continue;
        kit::Value record{{"id", s["id"]},         {"series", s["series"]},   {"priceRange", s["priceRange"]},
                          {"image", s["image"]},   {"carModelsNum", count},   {"carModels", std::move(engines)}};
        out.push_back({std::move(record), count});
    }
    return out;
}

kit::Value count(ServiceCall& call) {
    const kit::Value& conds = call.request.data["conds"];
    if (!conds.isDict()) return badRequest();
    auto found = matches(CarCatalogue(call.store).filterView(), conds);
    std::int64_t models = 0;
    for (const auto& m : found) models += m.models;
    return okReply(kit::Value{{"seriesNum", std::to_string(found.size())}, {"modelNum", std::to_string(models)}});
}

kit::Value page(ServiceCall& call) {
    const kit::Value& conds = call.request.data["conds"];
    const std::int64_t pageid = call.request.data["pageid"].integerValue();
    if (!conds.isDict() || pageid < 1) return badRequest();
    const CarCatalogue catalogue(call.store);
    const std::int64_t pageSize = std::max<std::int64_t>(1, catalogue.filterPageSize());
    auto found = matches(catalogue.filterView(), conds);
    kit::Value datas = kit::Value::array();
    // Pages past the end are empty; the page number is checked against the
    // count before it is multiplied, so no page number can overflow.
    const auto total = static_cast<std::int64_t>(found.size());
    const std::int64_t pages = total / pageSize + (total % pageSize != 0 ? 1 : 0);
    if (pageid - 1 >= pages) return okReply(std::move(datas));
    const std::int64_t first = (pageid - 1) * pageSize;
    const std::int64_t end = first + std::min(pageSize, total - first);
    for (std::int64_t i = first; i < end; ++i) datas.push(std::move(found[std::size_t(i)].series));
    return okReply(std::move(datas));
}

const HandlerRegistration conditionCount("vantrel_cardata", 2, 2, count);
const HandlerRegistration conditionPage("vantrel_cardata", 2, 3, page);

}  // namespace
}  // namespace backend
