// A series with its models priced for a city (car data, function 3,
// op_type 1): the series "biz_id" names, as the catalogue of series knows it
// (SeriesCatalogue.h).  The fixture holds one series in full, with each
// model's "dealPrice" taken from "dealPrices_by_city" for the "city_id" asked
// when the city is listed there; any other known series is answered with its
// own name, price range and picture and the models "models_by_series" keeps
// for it (none when it keeps nothing); an id no series has is answered
// "车系不存在".  The series' car club is the one the club store keeps for
// "biz_id", when it has one.
// Model parameters (op_type 2): the model in "biz_id" from
// "params_by_model", else from the comparison table's models; an id neither
// has is answered "车型不存在".
#include "backend/server/Registry.h"
#include "backend/server/handlers/CarClubs.h"
#include "backend/server/handlers/SeriesCatalogue.h"

namespace {

const backend::HandlerRegistration seriesByCity(
    "vantrel_cardata", 3, 1, [](backend::ServiceCall& call) {
        kit::Value reply{{"result", {{"status", 1}, {"reason", ""}}}};
        if (!call.fixture) return reply;
        reply = *call.fixture;
        const kit::Value prices = reply["dealPrices_by_city"];
        reply.erase("dealPrices_by_city");
        const kit::Value modelsBySeries = reply["models_by_series"];
        reply.erase("models_by_series");
        const std::int64_t id = call.request.data["biz_id"].integerValue();
        const auto series = backend::SeriesCatalogue(call.store).find(id);
        if (!series) return kit::Value{{"result", {{"status", 0}, {"reason", "车系不存在"}}}};
        if ((*series)["series"].stringValue() != reply["datas"]["seriesName"].stringValue()) {
            reply["datas"] = kit::Value{{"seriesName", (*series)["series"]},
                                        {"guidePrice", (*series)["priceRange"]},
                                        {"images", kit::Value::array({(*series)["image"]})},
                                        {"yearOfModels", kit::Value::array()}};
            const kit::Value own = modelsBySeries[std::to_string(id)];
            if (own["yearOfModels"].isArray()) reply["datas"]["yearOfModels"] = own["yearOfModels"];
        }
        if (auto club = backend::clubOfSeries(call.store, call.request.data["biz_id"].integerValue())) {
            reply["datas"]["carClub"] = *club;
        }
        const std::string city = std::to_string(call.request.data["city_id"].integerValue());
        if (!prices[city].isDict()) return reply;
        for (kit::Value& group : reply["datas"]["yearOfModels"].arr()) {
            for (kit::Value& model : group["models"].arr()) {
                const std::string id = std::to_string(model["id"].integerValue());
                if (prices[city].has(id)) model["dealPrice"] = prices[city][id];
            }
        }
        return reply;
    });

// The guide price a comparison record lists among its parameters.
kit::Value guidePrice(const kit::Value& model) {
    for (const kit::Value& group : model["params"].arr()) {
        for (const kit::Value& row : group["details"].arr()) {
            if (row["name"].stringValue() == "厂商指导价") return row["value"];
        }
    }
    return kit::Value("");
}

const backend::HandlerRegistration modelParams(
    "vantrel_cardata", 3, 2, [](backend::ServiceCall& call) {
        kit::Value reply{{"result", {{"status", 1}, {"reason", ""}}}};
        if (!call.fixture) return reply;
        const std::int64_t id = call.request.data["biz_id"].integerValue();
        const kit::Value& own = (*call.fixture)["params_by_model"][std::to_string(id)];
        if (own.isDict()) {
            reply["datas"] = own;
            return reply;
        }
        // A model the comparison table knows is answered with its record there.
        if (const auto compared = call.store.fixture("vantrel_cardata", 3, 6)) {
            for (const kit::Value& m : (*compared)["models"].arr()) {
                if (m["id"].integerValue() != id) continue;
                reply["datas"] = kit::Value{{"name", m["name"]},
                                            {"price", guidePrice(m)},
                                            {"image", "http://img.vantrel.test/model/" + std::to_string(id) + ".jpg"},
                                            {"params", m["params"]}};
                return reply;
            }
        }
        return kit::Value{{"result", {{"status", 0}, {"reason", "车型不存在"}}}};
    });

}  // namespace
