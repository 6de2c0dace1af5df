// The founders of a car club (main service, function 32, op_type 3): the
// users whose support opened the club of the car series "id".  Kept for the
// run in the store under "club_founders" ({"<series id>": [{"uid",
// "nickname", "icon"}]}, seeded from "store/club_founders.json"); a series
// without an entry has no founders.

#include <string>

#include "backend/server/Registry.h"

namespace backend {
namespace {

kit::Value clubFounders(ServiceCall& call) {
    const std::string series = std::to_string(call.request.data["id"].integerValue());
    const kit::Value& all = call.store.at("club_founders");
    kit::Value founders = all.isDict() && all.get(series).isArray() ? all.get(series) : kit::Value::array();
    return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"founders", std::move(founders)}};
}

const HandlerRegistration clubFoundersHandler("QA_platform", 32, 3, clubFounders);

}  // namespace
}  // namespace backend
