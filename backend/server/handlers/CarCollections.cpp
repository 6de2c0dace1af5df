// The signed-in user's collected series and models (car data, function 4),
// kept for the run in the store under "car_collections" (seeded from
// "store/car_collections.json"): {"users": {"<uid>": {"series": [ids],
// "models": [ids]}}}, newest first.
//   op_type 1 / 2  collect the series / model in "biz_id"
//   op_type 3 / 4  page "pageid" (from 1) of the collected series / models, 15 a page
//   op_type 7 / 8  remove exactly the series / models whose ids are in "biz_ids"
// Series and model records are the car catalogue's; an id it lacks is
// listed with its id alone.
#include <cstdint>
#include <optional>
#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/CarCatalogue.h"

namespace backend {
namespace {

constexpr std::size_t kPageSize = 15;

const char* listName(std::int64_t op) { return op % 2 == 1 ? "series" : "models"; }

kit::Value& userLists(Store& store, const std::string& uid) {
    kit::Value& doc = store.at("car_collections");
    kit::Value& user = doc["users"][uid];
    if (!user["series"].isArray()) user["series"] = kit::Value::array();
    if (!user["models"].isArray()) user["models"] = kit::Value::array();
    return user;
}

kit::Value fixtureOr(const ServiceCall& call, int status, const std::string& message) {
    if (call.fixture) return *call.fixture;
    return AccountTable::reply(status, message);
}

kit::Value page(ServiceCall& call) {
    const std::int64_t op = call.request.opType().value_or(0);
    const char* list = listName(op);
    const kit::Value& ids = userLists(call.store, AccountTable::requestUid(call.request))[list];
    std::int64_t pageId = call.request.data["pageid"].integerValue();
    if (pageId < 1) pageId = 1;
    const bool series = std::string(list) == "series";
    const CarCatalogue catalogue(call.store);
    kit::Value datas = kit::Value::array();
    const std::size_t first = std::size_t(pageId - 1) * kPageSize;
    for (std::size_t i = first; i < ids.size() && i < first + kPageSize; ++i) {
        const std::int64_t id = ids.at(i).integerValue();
        std::optional<kit::Value> found = series ? catalogue.find(id) : catalogue.model(id);
        datas.push(found ? std::move(*found) : kit::Value{{"id", id}});
    }
    return kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"datas", std::move(datas)}};
}

kit::Value collect(ServiceCall& call) {
    const std::int64_t op = call.request.opType().value_or(0);
    const std::int64_t id = call.request.data["biz_id"].integerValue();
    if (id <= 0) return AccountTable::reply(0, "参数错误");
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    kit::Value& ids = userLists(call.store, uid)[listName(op)];
    for (const kit::Value& have : ids.arr()) {
        if (have.integerValue() == id) return fixtureOr(call, 1, "收藏成功");
    }
    auto& arr = ids.arr();
    arr.insert(arr.begin(), kit::Value(id));
    return fixtureOr(call, 1, "收藏成功");
}

kit::Value remove(ServiceCall& call) {
    const std::int64_t op = call.request.opType().value_or(0);
    const kit::Value& wanted = call.request.data["biz_ids"];
    if (!wanted.isArray()) return AccountTable::reply(0, "参数错误");
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    kit::Value& ids = userLists(call.store, uid)[listName(op)];
    kit::Value kept = kit::Value::array();
    for (const kit::Value& have : ids.arr()) {
        const std::string text = std::to_string(have.integerValue());
        bool drop = false;
        for (const kit::Value& w : wanted.arr()) drop = drop || (w.isString() ? w.str() : w.stringValue()) == text;
        if (!drop) kept.push(have);
    }
    ids = std::move(kept);
    return fixtureOr(call, 1, "已取消收藏");
}

const HandlerRegistration collectSeries("vantrel_cardata", 4, 1, collect);
const HandlerRegistration collectModel("vantrel_cardata", 4, 2, collect);
const HandlerRegistration collectedSeries("vantrel_cardata", 4, 3, page);
const HandlerRegistration collectedModels("vantrel_cardata", 4, 4, page);
const HandlerRegistration removeSeries("vantrel_cardata", 4, 7, remove);
const HandlerRegistration removeModels("vantrel_cardata", 4, 8, remove);

}  // namespace
}  // namespace backend
