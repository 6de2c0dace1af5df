/*
 * Gives the router one factory per screen name; each factory turns the data passed with an opening
 * into a configured controller. Model ids are copied as texts, so an opener may pass them as
 * numbers or strings. The two price names share one factory function and differ only in the data
 * they bring.
 */
#include "src/compare/CompareScreens.h"

#include "src/compare/CarCompareController.h"
#include "src/compare/AskPriceScreen.h"
#include "src/compare/CompareListController.h"
#include "src/compare/RegulationsController.h"
#include "src/compare/ViolationBridge.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

// {"ids": [model ids]} compares those models; {"seriesId", "seriesName"}
// without ids compares all models of a series.
std::shared_ptr<kit::ViewController> makeCompareTable(const kit::Value& data) {
    auto screen = std::make_shared<CarCompareController>();
    // An "ids" array wins over "carIDs", and an id list wins over a series: data with both "ids"
    // and "seriesId" gives compareType 1. Only a "seriesId" without an id array gives compareType
    // 0.
    const kit::Value& ids = data.get("ids").isArray() ? data["ids"] : data["carIDs"];
    if (ids.isArray() || !data.has("seriesId")) {
        screen->compareType = 1;
        for (const kit::Value& id : ids.arr()) screen->carIDs.push(id.stringValue());
    } else {
        screen->compareType = 0;
        screen->carSeriesID = data.get("seriesId").stringValue();
        screen->carSeriesName = data.get("seriesName").stringValue();
    }
    return screen;
}

}  // namespace

void registerCompareScreens() {
    ScreenRouter::registerScreen("compareList", [](const kit::Value& data) {
        auto screen = std::make_shared<CompareListController>();
        // A missing or empty "carIDs" leaves the screen's list empty, which opens it in list mode
        // instead of add mode.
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
