// A series with its models priced for a city (car data, function 3,
// op_type 1): the series "biz_id" names, as the car catalogue derives it,
// each model's "dealPrice" the dealers' price in "city_id" where the
// catalogue lists one.  An id no series has is answered "车系不存在".  The
// series' car club is the one the club store keeps for "biz_id", when it
// has one.
// Model parameters (op_type 2): the model in "biz_id"; an id no model has is
// answered "车型不存在".
#include "backend/server/Registry.h"
#include "backend/server/handlers/CarCatalogue.h"
#include "backend/server/handlers/CarClubs.h"

namespace {

kit::Value refused(const char* reason) { return kit::Value{{"result", {{"status", 0}, {"reason", reason}}}}; }

const backend::HandlerRegistration seriesByCity(
    "vantrel_cardata", 3, 1, [](backend::ServiceCall& call) {
        const std::int64_t id = call.request.data["biz_id"].integerValue();
        auto page = backend::CarCatalogue(call.store)
                        .seriesPage(id, std::to_string(call.request.data["city_id"].integerValue()));
        if (!page) return refused("车系不存在");
        if (auto club = backend::clubOfSeries(call.store, id)) (*page)["carClub"] = *club;
        return kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"datas", std::move(*page)}};
    });

const backend::HandlerRegistration modelParams(
    "vantrel_cardata", 3, 2, [](backend::ServiceCall& call) {
        auto page = backend::CarCatalogue(call.store).modelPage(call.request.data["biz_id"].integerValue());
        if (!page) return refused("车型不存在");
        return kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"datas", std::move(*page)}};
    });

}  // namespace
