#include "src/compare/CompareScreens.h"

#include "src/compare/CarCompareController.h"
#include "src/compare/AskPriceScreen.h"
#include "src/compare/CompareListController.h"
#include "src/compare/RegulationsController.h"
#include "src/compare/ViolationBridge.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

// {"compareType": 1, "ids": [model ids]} compares those models;
// {"compareType": 0, "carSeriesID", "carSeriesName"} all models of a series.
// Without a type, model ids make a comparison of models.
std::shared_ptr<kit::ViewController> makeCompareTable(const kit::Value& data) {
    auto screen = std::make_shared<CarCompareController>();
    const kit::Value& ids = data["ids"].isArray() ? data["ids"] : data["carIDs"];
    screen->compareType = data.has("compareType") ? data["compareType"].integerValue() : ids.isArray() ? 1 : 0;
    if (screen->compareType == 0) {
        screen->carSeriesID = data["carSeriesID"].stringValue();
        screen->carSeriesName = data["carSeriesName"].stringValue();
    } else {
        for (const kit::Value& id : ids.arr()) screen->carIDs.push(id.stringValue());
    }
    return screen;
}

}  // namespace

void registerCompareScreens() {
    ScreenRouter::registerScreen("compareList", [](const kit::Value& data) {
        auto screen = std::make_shared<CompareListController>();
        const kit::Value& ids = data["carIDs"];
        if (ids.isArray()) {
            for (const kit::Value& id : ids.arr()) screen->carIDs.push(id.stringValue());
        }
        return screen;
    });
    ScreenRouter::registerScreen("landedCost", [](const kit::Value& data) { return makeAskPriceScreen(data); });
    ScreenRouter::registerScreen("priceInquiry", [](const kit::Value& data) { return makeAskPriceScreen(data); });
    ScreenRouter::registerScreen("violation", [](const kit::Value&) {
        auto screen = std::make_shared<RegulationsController>();
        screen->titleName = "违章查缴";
        screen->webUrl = ViolationBridge::lookupPageUrl();
        return screen;
    });
    ScreenRouter::registerScreen("compareTable", makeCompareTable);
}

}  // namespace client
