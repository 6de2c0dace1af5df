#include "src/cars/CarScreens.h"

#include "src/cars/CarConditionsController.h"
#include "src/cars/FilterViewController.h"
#include "src/ui/ScreenRouter.h"

namespace client {
namespace {

std::shared_ptr<kit::ViewController> makeFilterResults(const kit::Value& data) {
    auto vc = std::make_shared<FilterViewController>();
    vc->minPrice = data.has("minPrice") ? data["minPrice"].stringValue() : "0";
    vc->maxPrice = data.has("maxPrice") ? data["maxPrice"].stringValue() : "160";
    vc->condsArr = data["conds"];
    return vc;
}

}  // namespace

void registerCarScreens() {
    ScreenRouter::registerScreen("carFilterResults", makeFilterResults);
    ScreenRouter::registerScreen("carConditions", [](const kit::Value&) { return std::make_shared<CarConditionsController>(); });
}

}  // namespace client
