// A brand's series (car data, function 1, op_type 2): the maker groups of
// the brand in "biz_id", kept in the fixture under "serieses_by_brand" by
// brand id.  A brand without an entry has no series.
#include "backend/server/Registry.h"

namespace {

const backend::HandlerRegistration brandSeries(
    "vantrel_cardata", 1, 2, [](backend::ServiceCall& call) {
        kit::Value reply{{"result", {{"status", 1}, {"reason", ""}}}};
        kit::Value groups = kit::Value::array();
        if (call.fixture) {
            const kit::Value& byBrand = (*call.fixture)["serieses_by_brand"];
            const std::string brand = std::to_string(call.request.data["biz_id"].integerValue());
            if (byBrand[brand].isArray()) groups = byBrand[brand];
        }
        reply["datas"] = std::move(groups);
        return reply;
    });

}  // namespace
