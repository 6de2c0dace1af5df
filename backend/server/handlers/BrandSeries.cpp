// The brand list (car data, function 1, op_type 1) and a brand's series
// (op_type 2): the maker groups of the brand in "biz_id", from the car
// catalogue.  A brand the catalogue lacks has no series.
#include "backend/server/Registry.h"
#include "backend/server/handlers/CarCatalogue.h"

namespace {

kit::Value answered(kit::Value datas) {
    return kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"datas", std::move(datas)}};
}

const backend::HandlerRegistration brandList("vantrel_cardata", 1, 1, [](backend::ServiceCall& call) {
    return answered(backend::CarCatalogue(call.store).brands());
});

const backend::HandlerRegistration brandSeries("vantrel_cardata", 1, 2, [](backend::ServiceCall& call) {
    return answered(backend::CarCatalogue(call.store).groupsOfBrand(call.request.data["biz_id"].integerValue()));
});

}  // namespace
