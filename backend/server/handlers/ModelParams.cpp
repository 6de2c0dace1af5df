// Model parameters for the comparison table (car data, function 3): op_type 6
// answers the models named in "biz_ids", in the order asked (unknown ids are
// left out); op_type 5 all models of the series in "biz_id".  Both are the
// car catalogue's comparison records.
#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/CarCatalogue.h"

namespace {

kit::Value answered(const char* key, kit::Value records) {
    return kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {key, std::move(records)}};
}

const backend::HandlerRegistration chosenModels(
    "vantrel_cardata", 3, 6, [](backend::ServiceCall& call) {
        const backend::CarCatalogue catalogue(call.store);
        kit::Value picked = kit::Value::array();
        for (const kit::Value& id : call.request.data["biz_ids"].arr()) {
            // An id is the whole text, "30012x" names no model.
            const std::int64_t wanted = id.integerValue();
            if (std::to_string(wanted) != id.stringValue()) continue;
            if (auto record = catalogue.compared(wanted)) picked.push(std::move(*record));
        }
        return answered("model_params", std::move(picked));
    });

const backend::HandlerRegistration seriesModels(
    "vantrel_cardata", 3, 5, [](backend::ServiceCall& call) {
        const backend::CarCatalogue catalogue(call.store);
        kit::Value picked = kit::Value::array();
        for (std::int64_t id : catalogue.modelIdsOfSeries(call.request.data["biz_id"].integerValue())) {
            if (auto record = catalogue.compared(id)) picked.push(std::move(*record));
        }
        return answered("datas", std::move(picked));
    });

}  // namespace
