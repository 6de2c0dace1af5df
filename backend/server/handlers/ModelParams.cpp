// Model parameters for the comparison table (car data, function 3): op_type 6
// answers the models named in "biz_ids", in the order asked (unknown ids are
// left out); op_type 5 all models of the series in "biz_id".  Both read the
// fixture's "models" list.
#include <algorithm>
#include <string>

#include "backend/server/Registry.h"

namespace {

kit::Value modelsWhere(const backend::ServiceCall& call, const std::function<bool(const kit::Value&)>& keep) {
    kit::Value picked = kit::Value::array();
    if (!call.fixture) return picked;
    for (const kit::Value& model : (*call.fixture)["models"].arr()) {
        if (keep(model)) picked.push(model);
    }
    return picked;
}

const backend::HandlerRegistration chosenModels(
    "vantrel_cardata", 3, 6, [](backend::ServiceCall& call) {
        kit::Value reply{{"result", {{"status", 1}, {"reason", ""}}}};
        kit::Value picked = kit::Value::array();
        const kit::Value& models = call.fixture ? (*call.fixture)["models"] : kit::Value::null();
        for (const kit::Value& id : call.request.data["biz_ids"].arr()) {
            const std::string wanted = id.stringValue();
            const auto& all = models.arr();
            auto found = std::find_if(all.begin(), all.end(),
                                      [&](const kit::Value& m) { return m["id"].stringValue() == wanted; });
            if (found != all.end()) picked.push(*found);
        }
        reply["model_params"] = std::move(picked);
        return reply;
    });

const backend::HandlerRegistration seriesModels(
    "vantrel_cardata", 3, 5, [](backend::ServiceCall& call) {
        kit::Value reply{{"result", {{"status", 1}, {"reason", ""}}}};
        const std::int64_t series = call.request.data["biz_id"].integerValue();
        reply["datas"] = modelsWhere(call, [&](const kit::Value& m) { return m["series_id"].integerValue() == series; });
        return reply;
    });

}  // namespace
